/*
 * Checks that the gradient table model keeps its stops, maps and weights in step with the cells it
 * shows. The fixture loads the default gradient and then clears its spies, so signal counts in a
 * test start from zero. Stops reach the model in three ways: load brings a gradient and its maps
 * with a reset, change swaps them in place through row inserts and removals, and setData replaces
 * one stop and refits around it. Expected weights and maps mostly come from a ColorGradient
 * holding the same stops. The text colour rule is a static function and is tested without a model.
 */
#include "core/colorgradient.h"
#include "core/colormath/srgbcurve.h"
#include "app/gradientmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The model as the editor holds it: loaded with the default gradient and its
// maps, watched by Qt's model checker and by spies.
class GradientModelTest : public ::testing::Test
{
protected:
    GradientModelTest()
    {
        // The spies are members, so they are already listening when this load resets the model.
        // Without the clearing below, the reset count would start at one.
        model.load(DefaultGradient.allColorMaps(), DefaultGradient);
        reset.clear();
        changed.clear();
    }

    QVariant cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return model.data(model.index(row, column), role);
    }

    // Must stay the first member: the checker and the spies take its address when they are built,
    // and reverse destruction order lets them go before it does.
    GradientModel model;
    // In Fatal mode a broken model rule, such as a row count that disagrees with the signals, ends
    // the run at once and not as a failed expectation.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QSignalSpy changed{&model, &QAbstractItemModel::dataChanged};
    QSignalSpy reset{&model, &QAbstractItemModel::modelReset};
};

TEST(GradientModelConstruction, DefaultGradientAndWeightsButNoMaps)
{
    const GradientModel model;
    EXPECT_EQ(model.gradient()._colors.size(), 8u);
    EXPECT_TRUE(model.allColorMaps().empty()) << "construction fits nothing";
    EXPECT_EQ(model.rgbWeights(), DefaultGradient.determineWeights(GradientWeight::RGB));
}

TEST_F(GradientModelTest, LoadIsAResetWithTheCallersMaps)
{
    const ColorGradient twoStops{Color(0, 0, 0), Color(1, 1, 1)};
    std::vector<ColorMap> maps = DefaultGradient.allColorMaps();
    // A single map fitted to the default gradient does not belong to the two black and white
    // stops, so the comparison below would catch a load that refitted the maps itself.
    maps.resize(1);
    model.load(maps, twoStops);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_TRUE(model.allColorMaps() == maps) << "load takes the maps as given";
    EXPECT_EQ(model.oklabWeights(), twoStops.determineWeights(GradientWeight::Oklab));
}

TEST_F(GradientModelTest, ShowsTheDefaultStopsAndWeights)
{
    ASSERT_EQ(model.rowCount(), 8);
    ASSERT_EQ(model.columnCount(), 4);
    const auto rgb = DefaultGradient.determineWeights(GradientWeight::RGB);
    const auto oklab = DefaultGradient.determineWeights(GradientWeight::Oklab);
    for (int row = 0; row < 8; ++row) {
        const Color &stop = DefaultGradient._colors[std::size_t(row)];
        const QColor expected = QColor::fromRgbF(stop._color.r, stop._color.g, stop._color.b);
        EXPECT_EQ(cell(row, 0).value<QColor>(), expected);
        // Even weights are row / count, so they run from 0 to 7/8 and do not reach 1; row 5 gives
        // 0.625. Eighths are exact in binary, which makes comparing doubles with EXPECT_EQ sound
        // here.
        EXPECT_EQ(cell(row, 1).toDouble(), row / 8.0);
        EXPECT_EQ(cell(row, 2).toDouble(), rgb[std::size_t(row)]);
        EXPECT_EQ(cell(row, 3).toDouble(), oklab[std::size_t(row)]);
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(cell(row, column, Qt::BackgroundRole).value<QColor>(), expected) << row << column;
            // Only the two lightest stops get black text.
            const QColor text = row == 3 || row == 4 ? QColor(Qt::black) : QColor(Qt::white);
            EXPECT_EQ(cell(row, column, Qt::ForegroundRole).value<QColor>(), text) << row << column;
            // The edit role yields nothing in any column although the cells are editable; the text
            // for an editor comes from editedText instead.
            EXPECT_FALSE(cell(row, column, Qt::EditRole).isValid());
            // The Name cell's tooltip gives the stop's own values.
            EXPECT_EQ(cell(row, column, Qt::ToolTipRole).isValid(), column == 0) << row << column;
            EXPECT_TRUE(model.flags(model.index(row, column)) & Qt::ItemIsEditable);
            EXPECT_TRUE(model.flags(model.index(row, column)) & Qt::ItemIsEnabled);
        }
    }
    EXPECT_EQ(cell(0, 0).toString(), QStringLiteral("#262e42")) << "a view shows the colour's name";
    const Color &first = DefaultGradient._colors.front();
    EXPECT_EQ(cell(0, 0, Qt::ToolTipRole).toString(),
              QStringLiteral("Stop values: %1, %2, %3").arg(first._color.r).arg(first._color.g).arg(first._color.b));
}

// A stop beyond 0..1 (from a float picture) is painted clamped, and its
// Name cell shows the values it holds (decoded under Linear Values), its
// editor a form that holds them; the tooltip has them as they are.
TEST_F(GradientModelTest, StopsBeyondOneShowClampedWithTheirValues)
{
    std::vector<Color> stops = DefaultGradient._colors;
    // One channel above the range, one inside and one below. All three are exact as floats, so the
    // expected texts carry no rounding noise, and clamping turns them into 1, 0.5 and 0.
    stops[0] = Color(2.5f, 0.5f, -0.25f);
    const ColorGradient gradient(stops);
    model.change(gradient.allColorMaps(), gradient);
    EXPECT_EQ(cell(0, 0).toString(), QStringLiteral("2.50, 0.50, -0.25"));
    EXPECT_EQ(cell(0, 0, Qt::BackgroundRole).value<QColor>(), QColor::fromRgbF(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(cell(0, 0, Qt::ToolTipRole).toString(), QStringLiteral("Stop values: 2.5, 0.5, -0.25"));
    EXPECT_EQ(model.editedText(0), QStringLiteral("vec3(2.50, 0.50, -0.25)"));
    EXPECT_EQ(model.editedText(1), cell(1, 0).value<QColor>().name()) << "a stop within 0..1 keeps its hex";
    // Hides the fixture's spy of the same name. A fresh one leaves out whatever the change call
    // above emitted and counts the setDecimals call alone.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setDecimals(4);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(cell(0, 0).toString(), QStringLiteral("2.5000, 0.5000, -0.2500"));
    // The four decimals set above stay in force, so the decoded numbers are expected with four
    // places too. Channels outside 0..1 are decoded as well, not clamped first.
    model.setLinearValues(true);
    EXPECT_EQ(cell(0, 0).toString(), QStringLiteral("%1, %2, %3")
                                         .arg(quillet::srgbToLinear(2.5), 0, 'f', 4)
                                         .arg(quillet::srgbToLinear(0.5), 0, 'f', 4)
                                         .arg(quillet::srgbToLinear(-0.25), 0, 'f', 4));
}

TEST_F(GradientModelTest, Headers)
{
    const char *titles[] = {"Name", "wLin", "wRgb", "wOkLab"};
    for (int section = 0; section < 4; ++section)
        EXPECT_EQ(model.headerData(section, Qt::Horizontal).toString(), QString::fromLatin1(titles[section]));
    for (int section = 0; section < 8; ++section) {
        const QVariant label = model.headerData(section, Qt::Vertical);
        // toInt would also accept a numeric string, so the type is checked separately.
        EXPECT_EQ(label.metaType().id(), QMetaType::Int);
        EXPECT_EQ(label.toInt(), section) << "rows are numbered from 0";
    }
    // The weight columns say how they space the stops; the wOkLab one, that
    // Oklab is computed from the stored sRGB-encoded values.
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_TRUE(model.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().startsWith(QStringLiteral("Evenly")));
    EXPECT_TRUE(model.headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString().contains(QStringLiteral("RGB distance")));
    const QString oklab = model.headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString();
    EXPECT_TRUE(oklab.contains(QStringLiteral("Oklab distance")));
    EXPECT_TRUE(oklab.contains(QStringLiteral("sRGB-encoded")));
    EXPECT_FALSE(model.headerData(4, Qt::Horizontal, Qt::ToolTipRole).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical, Qt::ToolTipRole).isValid());
}

TEST_F(GradientModelTest, SettingAStopRefitsAndReweighsEverything)
{
    const auto linearBefore = model.unweightedWeights();
    const auto rgbBefore = model.rgbWeights();
    // The edit goes through a weight column, yet it sets the colour of stop 2 and not a weight.
    ASSERT_TRUE(model.setData(model.index(2, 3), QColor(255, 0, 0), Qt::EditRole));

    for (std::size_t k = 0; k < 8; ++k) {
        const glm::vec3 expected = k == 2 ? glm::vec3(1, 0, 0) : DefaultGradient._colors[k]._color;
        EXPECT_EQ(model.gradient()._colors[k]._color, expected) << "stop " << k;
        EXPECT_EQ(model.gradient()._colors[k]._space, ColorSpace::RGB);
    }
    // Even spacing depends on the number of stops alone, so a new colour leaves it as it was,
    // while the distance-based weights have to move.
    EXPECT_EQ(model.unweightedWeights(), linearBefore);
    EXPECT_NE(model.rgbWeights(), rgbBefore);
    EXPECT_EQ(model.rgbWeights(), model.gradient().determineWeights(GradientWeight::RGB));
    EXPECT_EQ(model.oklabWeights(), model.gradient().determineWeights(GradientWeight::Oklab));
    EXPECT_TRUE(model.allColorMaps() == model.gradient().allColorMaps());
    EXPECT_EQ(cell(2, 0).value<QColor>(), QColor(255, 0, 0));
    // Row 5 was not edited; its cell has to show the recomputed weight all the same.
    EXPECT_EQ(cell(5, 2).toDouble(), model.rgbWeights()[5]);

    // One signal spans the whole table, from cell 0,0 to cell 7,3, because a single new colour can
    // shift the weights of other rows.
    ASSERT_EQ(changed.count(), 1);
    const QList<QVariant> signal = changed.first();
    EXPECT_EQ(signal[0].value<QModelIndex>(), model.index(0, 0));
    EXPECT_EQ(signal[1].value<QModelIndex>(), model.index(7, 3));
    EXPECT_EQ(signal[2].value<QList<int>>(), QList<int>{Qt::EditRole});
    EXPECT_EQ(reset.count(), 0) << "the row count never changes";
}

TEST_F(GradientModelTest, EveryColumnOfARowSetsThatRowsStop)
{
    for (int column = 0; column < 4; ++column) {
        // Red goes 0, 10, 20, 30, so each pass writes a new colour and a column that ignored the
        // edit would still show the previous one.
        const QColor colour = QColor::fromRgb(10 * column, 20, 30);
        ASSERT_TRUE(model.setData(model.index(6, column), colour));
        EXPECT_EQ(cell(6, 0).value<QColor>(), colour);
    }
}

TEST_F(GradientModelTest, InvalidColourSetsBlack)
{
    // An invalid QColor is still a QColor inside the variant, so it is accepted and stored as
    // black. A variant with no value at all is refused, as the table of refusals below shows.
    ASSERT_TRUE(model.setData(model.index(1, 0), QColor(), Qt::EditRole));
    EXPECT_EQ(model.gradient()._colors[1]._color, glm::vec3(0, 0, 0));
    EXPECT_EQ(cell(1, 0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
}

// One setData call that the model has to turn down, with the label printed when it does not.
struct Refusal {
    const char *what;
    int row; // -1: an invalid index
    QVariant value;
    int role;
};

class GradientModelRefusals : public GradientModelTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(GradientModelRefusals, ChangeNothing)
{
    const Refusal r = GetParam();
    const QModelIndex index = r.row < 0 ? QModelIndex() : model.index(r.row, 0);
    // Plain auto makes copies here, so the later comparisons are against the state before the call
    // and not against the live model.
    const auto colors = model.gradient()._colors;
    const auto rgb = model.rgbWeights();
    const auto maps = model.allColorMaps();
    EXPECT_FALSE(model.setData(index, r.value, r.role)) << r.what;
    EXPECT_EQ(model.gradient()._colors.size(), colors.size());
    for (std::size_t k = 0; k < colors.size(); ++k)
        EXPECT_EQ(model.gradient()._colors[k]._color, colors[k]._color) << r.what;
    EXPECT_EQ(model.rgbWeights(), rgb);
    EXPECT_TRUE(model.allColorMaps() == maps);
    EXPECT_EQ(changed.count(), 0) << r.what;
}

// Apart from the invalid index, the entries aim at stop 2, which exists, so only the role or the
// value can be the cause. QVariant can convert the text "#ff0000" to a colour, so a check for
// convertibility would let it through; the held type is what counts.
INSTANTIATE_TEST_SUITE_P(
    Table, GradientModelRefusals,
    ::testing::Values(Refusal{"display role", 2, QColor(255, 0, 0), Qt::DisplayRole},
                      Refusal{"invalid index", -1, QColor(255, 0, 0), Qt::EditRole},
                      Refusal{"a text, as an in-place editor hands back", 2, QStringLiteral("#ff0000"), Qt::EditRole},
                      Refusal{"a number", 2, 3, Qt::EditRole},
                      Refusal{"no value", 2, QVariant(), Qt::EditRole}));

TEST(GradientModelIndexes, IndexOfAnotherModelIsRefused)
{
    GradientModel small;
    small.load({}, ColorGradient{Color(0, 0, 0), Color(1, 1, 1)});
    GradientModel full;
    // Row 7 is valid in the eight-row model that made the index but lies past the end of the
    // two-row one.
    EXPECT_FALSE(small.setData(full.index(7, 0), QColor(255, 0, 0)));
    EXPECT_EQ(small.rowCount(), 2);
}

// The text colour switches strictly above 186/255 of the weighted sum,
// computed in double precision from the stop's floats.
TEST(TextColor, SwitchesStrictlyAboveTheThreshold)
{
    const double threshold = 186.0 / 255.0;
    // The three factors add up to 1, so a grey's sum is about the grey itself. Rounding can still
    // push it slightly to either side, which is why the edge is searched for below and not
    // assumed.
    auto luma = [](float v) { return 0.299 * double(v) + 0.587 * double(v) + 0.114 * double(v); };
    // The lightest grey at or below the threshold and the next float up.
    float grey = 186.0f / 255.0f;
    // This loop steps down until the sum no longer exceeds the threshold, and the next one steps
    // up while the following float still fits. Together they end on the largest float that keeps
    // white text.
    while (luma(grey) > threshold)
        grey = std::nextafter(grey, 0.0f);
    while (luma(std::nextafter(grey, 1.0f)) <= threshold)
        grey = std::nextafter(grey, 1.0f);
    EXPECT_EQ(GradientModel::textColor(Color(grey, grey, grey)), QColor(Qt::white));
    // A single float step, about 0.00000006 at this size, is enough to flip the colour.
    const float above = std::nextafter(grey, 1.0f);
    EXPECT_EQ(GradientModel::textColor(Color(above, above, above)), QColor(Qt::black));

    // The float nearest 186/255 lies just above it, so a stop picked as grey
    // 186 already gets black text.
    EXPECT_EQ(GradientModel::textColor(Color(186 / 255.0f, 186 / 255.0f, 186 / 255.0f)), QColor(Qt::black));
    EXPECT_EQ(GradientModel::textColor(Color(185 / 255.0f, 185 / 255.0f, 185 / 255.0f)), QColor(Qt::white));
    // Green weighs most, blue least.
    EXPECT_EQ(GradientModel::textColor(Color(0, 1, 1)), QColor(Qt::white));
    // The sums are 0.701 for green with blue, 0.886 for red with green and 0.413 for red with
    // blue; only the second exceeds 0.729.
    EXPECT_EQ(GradientModel::textColor(Color(1, 1, 0)), QColor(Qt::black));
    EXPECT_EQ(GradientModel::textColor(Color(1, 0, 1)), QColor(Qt::white));
}

} // namespace

namespace {

// Gradients of every length the document allows, changed in place through
// inserts, removals and resets under the model checker: rows, weights and
// maps always those of a ColorGradient of the same stops.
TEST_F(GradientModelTest, ChangesOfAnyLengthKeepTheTableTrue)
{
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    std::vector<Color> stops = DefaultGradient._colors;
    // A failed ASSERT leaves only this lambda, not the test, so the later changes still run. It
    // does keep the loop from reading rows the model lacks.
    const auto changeTo = [&](const std::vector<Color> &next) {
        const ColorGradient gradient(next);
        model.change(gradient.allColorMaps(), gradient);
        ASSERT_EQ(model.rowCount(), int(next.size()));
        EXPECT_EQ(model.rgbWeights(), gradient.determineWeights(GradientWeight::RGB));
        EXPECT_EQ(model.oklabWeights(), gradient.determineWeights(GradientWeight::Oklab));
        EXPECT_TRUE(model.allColorMaps() == gradient.allColorMaps());
        for (int row = 0; row < int(next.size()); ++row) {
            const glm::vec3 c = next[std::size_t(row)]._color;
            // The cell is expected to hold a colour, which works because the stops used here stay
            // within 0..1; beyond that range it shows numbers as text.
            EXPECT_EQ(cell(row, 0).value<QColor>(), QColor::fromRgbF(c.x, c.y, c.z));
            EXPECT_EQ(cell(row, 1).toDouble(), gradient.determineWeights(GradientWeight::Unweighted)[std::size_t(row)]);
        }
    };
    stops.push_back(Color(0.2f, 0.9f, 0.1f));
    changeTo(stops);
    EXPECT_EQ(inserted.count(), 1);
    // Going from nine stops to two drops seven rows, and they have to go in a single removal
    // signal.
    stops.resize(2);
    changeTo(stops);
    EXPECT_EQ(removed.count(), 1);
    // The size is read before each push, so red runs from 2/32 to 31/32 and the added stops all
    // differ.
    while (stops.size() < 32)
        stops.push_back(Color(float(stops.size()) / 32.0f, 0.5f, 0.25f));
    changeTo(stops);
    // The length stays at 32, so this change has no rows to add or remove and must still update
    // colours, weights and maps.
    std::swap(stops[3], stops[30]);
    changeTo(stops);
    model.load(DefaultGradient.allColorMaps(), DefaultGradient);
    // A total of one also proves that none of the change calls above fell back on a reset.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 8);
}

} // namespace
