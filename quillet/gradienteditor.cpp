#include "gradienteditor.h"

#include <QHeaderView>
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
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
        QStyledItemDelegate::paint(painter, plain, index);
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
};

} // namespace

GradientEditor::GradientEditor(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , _gradient(DefaultGradient)
{
    // The preview fits the default maps for its own first picture.
    setupUi(this);
    _allColorMaps = _gradient.allColorMaps();
    _gradientModel = std::make_unique<GradientModel>();
    tableView->setModel(_gradientModel.get());
    tableView->setItemDelegate(new StopCellDelegate(tableView));
    _gradientModel->load(_allColorMaps, _gradient);
    tableView->resizeColumnsToContents();
    // A stop change can make any weight longer than those at the start.
    connect(_gradientModel.get(), &QAbstractItemModel::dataChanged, this, &GradientEditor::_fitWeightColumns);
    connect(_gradientModel.get(), &QAbstractItemModel::modelReset, this, &GradientEditor::_fitWeightColumns);
    connect(tableView, &QTableView::doubleClicked, this, &GradientEditor::doubleClicked);
}

GradientEditor::~GradientEditor()
{
    // The model goes before the child widgets; the view must not outlive it
    // still pointing at it.
    tableView->setModel(nullptr);
}

void GradientEditor::_fitWeightColumns()
{
    for (int column = 1; column < _gradientModel->columnCount(); ++column)
        tableView->resizeColumnToContents(column);
}
