#include "gui/gradient/gradienteditor.h"

#include "mouse.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <map>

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
    EXPECT_TRUE(sameStops(editor.gradient(), DefaultGradient));
    EXPECT_TRUE(editor.allColorMaps() == DefaultGradient.allColorMaps());
    ASSERT_EQ(editor.tableView->model(), editor.gradientModel());
    EXPECT_TRUE(sameStops(editor.gradientModel()->gradient(), editor.gradient()));
    EXPECT_TRUE(editor.gradientModel()->allColorMaps() == editor.allColorMaps());
    EXPECT_EQ(editor.gradientModel()->rowCount(), 8);
    EXPECT_EQ(editor.gradientModel()->parent(), nullptr);
    // The preview drew the same maps from the start, fitted by itself.
    EXPECT_TRUE(editor.gradientPreview->colorMaps() == editor.allColorMaps());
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
        const QModelIndex cell = editor.gradientModel()->index(5, column);
        doubleClickAt(editor.tableView->visualRect(cell).center());
        ASSERT_EQ(clicked.count(), column + 1);
        EXPECT_EQ(clicked.last().first().value<QModelIndex>(), cell);
    }
    EXPECT_EQ(editor.tableView->findChild<QLineEdit *>(), nullptr) << "the table opens no editors";
    EXPECT_TRUE(sameStops(editor.gradientModel()->gradient(), DefaultGradient))
        << "the editor itself changes no stop";
}

// The colour that covers most of a cell as drawn: its background, whatever
// text or frame it holds.
QColor mostOfTheCell(QTableView &view, const QModelIndex &cell)
{
    const QImage image = view.viewport()->grab().toImage();
    const QRect rect = view.visualRect(cell);
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    return QColor(std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
                      return a.second < b.second;
                  })->first);
}

// A double-click leaves the cell current and under the pointer: it still
// shows the stop's own colour, with no tint of focus or hover.
TEST_F(GradientEditorClicks, ACellShowsExactlyItsStopsColour)
{
    GradientModel &model = *editor.gradientModel();
    ASSERT_TRUE(model.setData(model.index(2, 0), QColor(100, 100, 100), Qt::EditRole));
    for (int column = 0; column < 4; ++column) {
        const QModelIndex cell = model.index(2, column);
        const QPoint centre = editor.tableView->visualRect(cell).center();
        // The pointer stays where it clicked, as a user's does.
        QCursor::setPos(editor.tableView->viewport()->mapToGlobal(centre));
        QTest::mouseMove(editor.tableView->viewport(), centre);
        doubleClickAt(centre);
        editor.activateWindow();
        editor.tableView->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return editor.tableView->currentIndex() == cell && mostOfTheCell(*editor.tableView, cell) == QColor(100, 100, 100);
        }));
        EXPECT_EQ(editor.tableView->currentIndex(), cell);
        EXPECT_EQ(mostOfTheCell(*editor.tableView, cell), QColor(100, 100, 100)) << "column " << column;
    }
}

// Stop changes make weights of any length: the columns follow, so no weight
// is cut short.
TEST_F(GradientEditorClicks, WeightColumnsFitEveryChange)
{
    GradientModel &model = *editor.gradientModel();
    // Black and white in turn, and the second stop a step off the first:
    // its position is a tiny fraction, with many digits.
    for (int row = 0; row < 8; ++row) {
        const QColor stop = row == 1 ? QColor(1, 0, 0) : row % 2 ? QColor(Qt::white) : QColor(Qt::black);
        ASSERT_TRUE(model.setData(model.index(row, 0), stop, Qt::EditRole));
        for (int column = 1; column < 4; ++column)
            EXPECT_GE(editor.tableView->columnWidth(column),
                      static_cast<const QAbstractItemView &>(*editor.tableView).sizeHintForColumn(column))
                << "after change " << row << ", column " << column;
    }
}

TEST_F(GradientEditorClicks, EmptySpaceBelowTheRowsReportsNothing)
{
    const QRect last = editor.tableView->visualRect(editor.gradientModel()->index(7, 1));
    const QPointF below(last.center().x(), last.bottom() + 40);
    ASSERT_LT(below.y(), editor.tableView->viewport()->height());
    doubleClickAt(below);
    EXPECT_EQ(clicked.count(), 0);
}

} // namespace
