#include "gradienteditor.h"

GradientEditor::GradientEditor(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , _gradient(DefaultGradient)
{
    // The preview fits the default maps for its own first picture.
    setupUi(this);
    _allColorMaps = _gradient.allColorMaps();
    _gradientModel = std::make_unique<GradientModel>();
    tableView->setModel(_gradientModel.get());
    _gradientModel->load(_allColorMaps, _gradient);
    tableView->resizeColumnsToContents();
    connect(tableView, &QTableView::doubleClicked, this, &GradientEditor::doubleClicked);
}

GradientEditor::~GradientEditor()
{
    // The model goes before the child widgets; the view must not outlive it
    // still pointing at it.
    tableView->setModel(nullptr);
}
