/*
 * Connects the stop actions, the stop table and the gradient strip to the document. The handlers
 * ask the document for a change and, where the current row has to follow, move it only when the
 * document reports success; a refusal of a new, typed or dropped colour is told to the user
 * through the callbacks. Changes of the stops or of the current row lead to updateActions, which
 * decides what is enabled. The document and the editor are not owned and must outlive this object.
 */
#include "gui/gradient/stopcommands.h"

#include "gui/gradient/gradientstrip.h"

#include "intake/imagesample.h"
#include "app/gradientdocument.h"
#include "core/limits.h"
#include "gui/gradient/gradienteditor.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeySequence>

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

// How long the status bar says why a stop was refused.
constexpr int RefusedStopNoticeTime = 8000;

} // namespace

StopCommands::StopCommands(GradientDocument &document, GradientEditor *editor, const Actions &actions,
                           CurrentStop stopColour, Refused refused, Notify notify, QObject *parent)
    : QObject(parent)
    , _document(document)
    , _editor(editor)
    , _actions(actions)
    , _currentStop(std::move(stopColour))
    , _refused(std::move(refused))
{
    // In the table they have their keys and its context menu.
    QTableView *stops = editor->tableView;
    actions.remove->setShortcut(QKeySequence::Delete);
    actions.moveUp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    actions.moveDown->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down));
    // Adding the actions to the table gives it both their shortcuts, which this context limits to
    // when the table or a child of it has the focus, and the entries of its context menu.
    for (QAction *action : {actions.insertBefore, actions.insertAfter, actions.remove, actions.moveUp, actions.moveDown,
                            actions.reverse}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        stops->addAction(action);
    }
    stops->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(actions.insertBefore, &QAction::triggered, this, [this] {
        // With no current row the new stop goes in front of all others. _currentStop() is the
        // callback giving the colour, currentStop() the table's row.
        const int row = std::max(currentStop(), 0);
        if (_document.insertStop(row, _currentStop()))
            _setCurrentStop(row);
        else
            _refused();
    });
    connect(actions.insertAfter, &QAction::triggered, this, [this] {
        const int current = currentStop();
        // With no current row the new stop goes to the end: with 5 stops, row 5.
        const int row = current < 0 ? int(_document.stops().size()) : current + 1;
        if (_document.insertStop(row, _currentStop()))
            _setCurrentStop(row);
        else
            _refused();
    });
    connect(actions.remove, &QAction::triggered, this, [this] {
        const int row = currentStop();
        // The row now names the stop that followed the deleted one; after the last was deleted it
        // steps back. Deleting row 4 of 5 leaves 4 stops, and min(4, 3) selects row 3.
        if (_document.deleteStop(row))
            _setCurrentStop(std::min(row, int(_document.stops().size()) - 1));
    });
    connect(actions.moveUp, &QAction::triggered, this, [this] {
        const int row = currentStop();
        if (_document.moveStop(row, row - 1))
            _setCurrentStop(row - 1);
    });
    connect(actions.moveDown, &QAction::triggered, this, [this] {
        const int row = currentStop();
        if (_document.moveStop(row, row + 1))
            _setCurrentStop(row + 1);
    });
    connect(actions.reverse, &QAction::triggered, this, [this] { _document.reverseStops(); });
    // A view gets a new selection model with each setModel, so the table must have its model
    // before this and keep it.
    connect(stops->selectionModel(), &QItemSelectionModel::currentChanged, this, &StopCommands::updateActions);
    connect(&document, &GradientDocument::stopsChanged, this, &StopCommands::updateActions);

    // Typed, dropped and dragged stops are changes like any other.
    const auto replaceStop = [this, notify](int row, const QColor &color) {
        const Color stop = stopColorOf(color);
        if (!_document.replaceStop(row, stop))
            notify(QStringLiteral("That colour cannot be a stop: %1").arg(whyNoStop(stop).value_or(QStringLiteral("it is refused"))),
                   RefusedStopNoticeTime);
    };
    connect(editor, &GradientEditor::stopTyped, this, replaceStop);
    connect(editor->gradientModel(), &GradientModel::colorDropped, this, replaceStop);
    // The target is the row the stop has after the move, so it can be selected as it is.
    connect(editor->gradientModel(), &GradientModel::moveRequested, this, [this](int from, int to) {
        if (_document.moveStop(from, to))
            _setCurrentStop(to);
    });
    connect(editor, &GradientEditor::stopTextRefused, this, [notify](const QString &text) {
        notify(QStringLiteral("Not a colour in any code form: %1").arg(text.left(80)), RefusedStopNoticeTime);
    });
    // After the editor has closed: a pin may move rows, which the view
    // would otherwise meet with its editor still open.
    connect(editor, &GradientEditor::positionTyped, this, [this, notify](int row, double position) {
        if (row == 0) {
            notify(QStringLiteral("Stop 0 is always at 0"), RefusedStopNoticeTime);
            return;
        }
        // The stop may move past a pinned neighbour: it stays the current one.
        if (const std::optional<int> now = _document.pinStop(row, position))
            _setCurrentStop(*now);
    }, Qt::QueuedConnection);
    // Queued for the same reason as the pin above: unpinning too may change the order of rows.
    connect(editor, &GradientEditor::positionCleared, this, [this](int row) { _document.unpinStop(row); },
            Qt::QueuedConnection);
    // Where a dragged mark would pin its stop, while it is dragged.
    connect(editor->gradientStrip, &GradientStrip::dragging, this, [notify](const QString &text) {
        // The empty text that ends a drag is not passed on, so the last position stays readable
        // until its time is up.
        if (!text.isEmpty())
            notify(text, RefusedStopNoticeTime);
    });
    connect(editor, &GradientEditor::positionTextRefused, this, [notify](const QString &text) {
        notify(QStringLiteral("Not a position from 0 to 1 or 0 % to 100 %: %1").arg(text.left(80)), RefusedStopNoticeTime);
    });
    // Neither signal has come yet, so the first state is set here.
    updateActions();
}

int StopCommands::currentStop() const
{
    const QModelIndex current = _editor->tableView->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void StopCommands::_setCurrentStop(int row)
{
    QTableView *stops = _editor->tableView;
    // Keeps the current column, or takes column 0 when nothing is current. The row is counted
    // after the document's change, so this must follow that change.
    stops->setCurrentIndex(stops->model()->index(row, stops->currentIndex().isValid() ? stops->currentIndex().column() : 0));
}

void StopCommands::updateActions()
{
    const int count = int(_document.stops().size());
    const int row = currentStop();
    _actions.insertBefore->setEnabled(count < MaximumStops);
    _actions.insertAfter->setEnabled(count < MaximumStops);
    // A row of -1 disables deleting and both moves, while inserting needs only room for another
    // stop. With 5 stops, row 4 can move up but not down, as 4 + 1 < 5 is false.
    _actions.remove->setEnabled(row >= 0 && count > MinimumStops);
    _actions.moveUp->setEnabled(row > 0);
    _actions.moveDown->setEnabled(row >= 0 && row + 1 < count);
}

} // namespace quillet
