#include "gui/window/editkeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>

namespace quillet {

namespace {

class EditKeys : public QObject
{
public:
    EditKeys(QAbstractItemView *view, int column, int ownFrom)
        : QObject(view)
        , _view(view)
        , _column(column)
        , _ownFrom(ownFrom)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != _view || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool editKey = key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // While a cell is edited its editor has the keys, not the view: a
        // Return that closes an editor reaches the view too, unaccepted,
        // and must not open another (Qt says "editing failed" then).
        if (!editKey || key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (const QWidget *focus = QApplication::focusWidget(); focus && focus != _view && _view->isAncestorOf(focus))
            return false;
        const QModelIndex current = _view->currentIndex();
        if (!current.isValid())
            return false;
        const bool own = _ownFrom >= 0 && current.column() >= _ownFrom;
        const QModelIndex cell = own ? current : current.siblingAtColumn(_column);
        _view->setCurrentIndex(cell);
        _view->edit(cell);
        return true;
    }

private:
    QAbstractItemView *_view;
    int _column;
    int _ownFrom;
};

} // namespace

void editColumnOnKeys(QAbstractItemView *view, int column, int ownFrom)
{
    view->installEventFilter(new EditKeys(view, column, ownFrom));
}

} // namespace quillet
