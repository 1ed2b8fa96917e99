#include "gradienteditor.h"

#include "mouse.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool sameStops(const ColorGradient &a, const ColorGradient &b)
{
    if (a._colors.size() != b._colors.size())
        return false;
    for (std::size_t k = 0; k < a._colors.size(); ++k)
        if (a._colors[k]._color != b._colors[k]._color || a._colors[k]._space != b._colors[k]._space)
            return false;
    return true;
}

TEST(GradientEditor, StartsWithTheDefaultGradientInEditorAndModel)
{
    const GradientEditor editor;
    EXPECT_TRUE(sameStops(editor._gradient, DefaultGradient));
    EXPECT_TRUE(editor._allColorMaps == DefaultGradient.allColorMaps());
    ASSERT_EQ(editor.tableView->model(), editor._gradientModel.get());
    EXPECT_TRUE(sameStops(editor._gradientModel->_gradient, editor._gradient));
    EXPECT_TRUE(editor._gradientModel->_allColorMaps == editor._allColorMaps);
    EXPECT_EQ(editor._gradientModel->rowCount(), 8);
    EXPECT_EQ(editor._gradientModel->parent(), nullptr);
    // The preview drew the same maps from the start, fitted by itself.
    EXPECT_TRUE(editor.gradientPreview->_colorMaps == editor._allColorMaps);
    const QAbstractItemView &view = *editor.tableView;
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(editor.tableView->columnWidth(column),
                  std::max(view.sizeHintForColumn(column), editor.tableView->horizontalHeader()->sectionSizeHint(column)))
            << "columns fit their texts";
}

class GradientEditorClicks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Room below the eight rows, to click on nothing.
        editor.tableView->setMinimumHeight(400);
        editor.resize(420, 600);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    void doubleClickAt(QPointF position) { mouse::doubleClick(editor.tableView->viewport(), position); }

    GradientEditor editor;
    QSignalSpy clicked{&editor, &GradientEditor::doubleClicked};
};

TEST_F(GradientEditorClicks, EveryCellOfARowReportsItsOwnIndex)
{
    for (int column = 0; column < 4; ++column) {
        const QModelIndex cell = editor._gradientModel->index(5, column);
        doubleClickAt(editor.tableView->visualRect(cell).center());
        ASSERT_EQ(clicked.count(), column + 1);
        EXPECT_EQ(clicked.last().first().value<QModelIndex>(), cell);
    }
    EXPECT_EQ(editor.tableView->findChild<QLineEdit *>(), nullptr) << "the table opens no editors";
    EXPECT_TRUE(sameStops(editor._gradientModel->_gradient, DefaultGradient))
        << "the editor itself changes no stop";
}

TEST_F(GradientEditorClicks, EmptySpaceBelowTheRowsReportsNothing)
{
    const QRect last = editor.tableView->visualRect(editor._gradientModel->index(7, 1));
    const QPointF below(last.center().x(), last.bottom() + 40);
    ASSERT_LT(below.y(), editor.tableView->viewport()->height());
    doubleClickAt(below);
    EXPECT_EQ(clicked.count(), 0);
}

} // namespace
