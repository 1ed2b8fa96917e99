#include "gui/gradient/gradienteditor.h"

#include "core/stopposition.h"
#include "gui/gradient/gradientstrip.h"

#include <QVBoxLayout>

#include "gui/gradient/diagnosticspanel.h"

#include "app/codemodel.h"
#include "gui/window/editkeys.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QStyledItemDelegate>

namespace {

// Draws each cell in exactly its stop's colour. The style would tint the
// current cell and the one under the pointer, and a stop set to grey would
// show bluish right after the double-click that set it. Keyboard focus shows
// as a dashed frame in the cell's text colour, which reads on the stop.
class StopCellDelegate : public QStyledItemDelegate
{
public:
    explicit StopCellDelegate(GradientEditor *editor)
        : QStyledItemDelegate(editor->tableView)
        , _editor(editor)
    {
    }

    // The stop's colour as text, to type over.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return new QLineEdit(parent);
    }

    // A stop beyond 0..1 opens with a form that holds its values; a
    // position cell with the position it shows.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(_editedText(index));
    }

    // The model is not told: the typed colour or position goes to whoever
    // keeps the gradient, as one change.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const QString text = static_cast<QLineEdit *>(editor)->text();
        if (index.column() > 0) {
            if (text == _editedText(index))
                return;
            const std::optional<quillet::TypedPosition> typed = quillet::readStopPosition(text);
            if (!typed)
                Q_EMIT _editor->positionTextRefused(text);
            else if (typed->unpinned)
                Q_EMIT _editor->positionCleared(index.row());
            else
                Q_EMIT _editor->positionTyped(index.row(), typed->position);
            return;
        }
        if (text == _editor->gradientModel()->editedText(index.row()))
            return;
        if (const std::optional<QColor> color = readAnyRepresentation(text))
            Q_EMIT _editor->stopTyped(index.row(), *color);
        else
            Q_EMIT _editor->stopTextRefused(text);
    }

private:
    QString _editedText(const QModelIndex &index) const
    {
        if (index.column() == 0)
            return _editor->gradientModel()->editedText(index.row());
        return QString::number(index.data().toDouble(), 'g', 6);
    }

public:
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
        // The current stop's row is marked on any stop colour: a band of
        // the cell's text colour (black or white, whichever reads on it)
        // inside its top and bottom edges.
        const QAbstractItemView *view = _editor->tableView;
        if (view->currentIndex().isValid() && view->currentIndex().row() == index.row()) {
            painter->save();
            const QColor text = index.data(Qt::ForegroundRole).value<QColor>();
            const QRect cell = option.rect;
            painter->fillRect(QRect(cell.left(), cell.top(), cell.width(), 3), text);
            painter->fillRect(QRect(cell.left(), cell.bottom() - 2, cell.width(), 3), text);
            painter->restore();
        }
        if (!(option.state & QStyle::State_HasFocus))
            return;
        painter->save();
        QPen pen(index.data(Qt::ForegroundRole).value<QColor>());
        pen.setStyle(Qt::DashLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        painter->restore();
    }

private:
    GradientEditor *_editor;
};

} // namespace

GradientEditor::GradientEditor(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , _document(std::make_unique<quillet::GradientDocument>(DefaultGradient._colors))
{
    // The preview fits the default maps for its own first picture.
    setupUi(this);
    _gradientModel = std::make_unique<GradientModel>();
    tableView->setModel(_gradientModel.get());
    tableView->setItemDelegate(new StopCellDelegate(this));
    quillet::editColumnOnKeys(tableView, 0, 1);
    // A row dragged moves its stop; colours from the history strip and
    // other programs drop on rows. The selection is only the drag's: cells
    // are drawn in their stop's colour regardless.
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab goes on to the next widget; the arrow keys walk the rows.
    tableView->setTabKeyNavigation(false);
    // The mark of the current stop spans its whole row.
    connect(tableView->selectionModel(), &QItemSelectionModel::currentChanged, tableView->viewport(),
            qOverload<>(&QWidget::update));
    tableView->setDragEnabled(true);
    tableView->setAcceptDrops(true);
    tableView->setDragDropMode(QAbstractItemView::DragDrop);
    tableView->setDefaultDropAction(Qt::CopyAction);
    tableView->setDropIndicatorShown(true);
    _gradientModel->load(allColorMaps(), gradient());
    tableView->resizeColumnsToContents();
    // A stop change can make any weight longer than those at the start.
    connect(_gradientModel.get(), &QAbstractItemModel::dataChanged, this, &GradientEditor::_fitWeightColumns);
    connect(_gradientModel.get(), &QAbstractItemModel::modelReset, this, &GradientEditor::_fitWeightColumns);
    connect(tableView, &QTableView::doubleClicked, this, &GradientEditor::doubleClicked);
    connect(_document.get(), &quillet::GradientDocument::shownChanged, this, &GradientEditor::_showDocument);

    // The gradient itself above its fitted bands, in one pane with them.
    auto *bands = new QWidget(this);
    auto *bandsLayout = new QVBoxLayout(bands);
    bandsLayout->setContentsMargins(0, 0, 0, 0);
    // The strip takes what the bands gave up of their least height: the
    // window needs no more room than before.
    bandsLayout->setSpacing(0);
    gradientStrip = new quillet::GradientStrip(bands);
    gradientStrip->setObjectName(QStringLiteral("gradientStrip"));
    editorSplitter->replaceWidget(editorSplitter->indexOf(gradientPreview), bands);
    bandsLayout->addWidget(gradientStrip);
    bandsLayout->addWidget(gradientPreview, 1);
    gradientStrip->followDocument(*_document);

    _diagnosticsPanel = new quillet::DiagnosticsPanel(this);
    editorSplitter->addWidget(_diagnosticsPanel);
    _diagnosticsPanel->hide();
    _diagnosticsPanel->followDocument(*_document);
    // A simulation shows wherever the stops' colours do.
    connect(_diagnosticsPanel, &quillet::DiagnosticsPanel::simulationChanged, this,
            [this](quillet::VisionDeficiency type, double severity) {
                gradientPreview->setSimulation(type, severity);
                _gradientModel->setSimulation(type, severity);
            });
}

void GradientEditor::_showDocument()
{
    _gradientModel->change(allColorMaps(), gradient());
    gradientPreview->changeColorMaps(allColorMaps());
    gradientPreview->setGradient(_document->gradient());
    gradientPreview->changeCyclicMaps(_document->cyclicMaps());
    gradientPreview->setBlend(_document->gradient().blend());
}

GradientEditor::~GradientEditor()
{
    // The model goes before the child widgets; the view must not outlive it
    // still pointing at it.
    tableView->setModel(nullptr);
    _document->disconnect(this);
}

void GradientEditor::_fitWeightColumns()
{
    for (int column = 1; column < _gradientModel->columnCount(); ++column)
        tableView->resizeColumnToContents(column);
    // A bright stop's values are wider than a hex name: the Name column
    // grows to show them whole, and never shrinks below where it began.
    const int before = tableView->columnWidth(0);
    tableView->resizeColumnToContents(0);
    if (tableView->columnWidth(0) < before)
        tableView->setColumnWidth(0, before);
}
