/*
 * Checks the history of picked colours through its public calls, then the strip widget that draws
 * it and reacts to the mouse. Two tables drive the history: one feeds single picks, the other
 * mixes picks with steps under a clock the test moves by hand, and both compare the whole list,
 * newest first. The strip tests share a fixture in which the widget reads a history of three
 * colours and hands its drags to the test instead of starting them. Expected lists depend on order
 * throughout, so the order in which colours are added is part of each case.
 */
#include "app/pickhistory.h"
#include "gui/picker/pickhistorystrip.h"

#include "mouse.h"

#include <QHelpEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <memory>
#include <vector>

namespace {

// QColor::fromRgb ignores the alpha bits of a QRgb, so a plain 0xRRGGBB number gives an opaque
// colour.
QColor rgb(int value)
{
    return QColor::fromRgb(QRgb(value));
}

struct HistoryCase {
    // Becomes the suffix of the generated test's name, so it has to be unique in its table and
    // made of letters and digits.
    const char *name;
    // Oldest pick first, the reverse of the order in expected.
    std::vector<QColor> added;
    std::vector<QColor> expected;
};

class Adding : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(Adding, KeepsTheNewestFirstOnceEach)
{
    const HistoryCase &c = GetParam();
    quillet::PickHistory history;
    for (const QColor &color : c.added)
        history.add(color);
    EXPECT_EQ(history.colors(), QList<QColor>(c.expected.begin(), c.expected.end()));
}

// The range is half open: ramp(0, 17) gives seventeen colours, from 0x000000 to 0x102030. The
// channels grow by 1, 2 and 3 for each k, so no two of these colours are equal and none is merged
// as a duplicate.
std::vector<QColor> ramp(int from, int to)
{
    std::vector<QColor> colors;
    for (int k = from; k < to; ++k)
        colors.push_back(rgb(k * 0x010203));
    return colors;
}

std::vector<QColor> reversed(std::vector<QColor> colors)
{
    return {colors.rbegin(), colors.rend()};
}

INSTANTIATE_TEST_SUITE_P(
    Table, Adding,
    ::testing::Values(
        HistoryCase{"Nothing", {}, {}},
        HistoryCase{"One", {rgb(0x52ffb1)}, {rgb(0x52ffb1)}},
        HistoryCase{"NewestFirst", {rgb(0x010203), rgb(0x040506), rgb(0x070809)},
                    {rgb(0x070809), rgb(0x040506), rgb(0x010203)}},
        HistoryCase{"TheSameTwiceStandsOnce", {rgb(0x112233), rgb(0x112233)}, {rgb(0x112233)}},
        HistoryCase{"AnOlderOneMovesToTheFront", {rgb(0x111111), rgb(0x222222), rgb(0x333333), rgb(0x111111)},
                    {rgb(0x111111), rgb(0x333333), rgb(0x222222)}},
        HistoryCase{"SixteenAreKept", ramp(0, 16), reversed(ramp(0, 16))},
        HistoryCase{"TheSeventeenthPushesTheOldestOut", ramp(0, 17), reversed(ramp(1, 17))},
        HistoryCase{"AMovedColourIsNotLost",
                    [] { auto c = ramp(0, 16); c.push_back(rgb(0)); c.push_back(rgb(0x999999)); return c; }(),
                    [] {
                        // Sixteen colours, k = 0 to 15, fill the history. Adding 0 again only
                        // moves it to the front, so k = 1 is now the oldest and is what 0x999999
                        // pushes out. That leaves 0x999999, 0, then 15 down to 2: sixteen again.
                        auto c = reversed(ramp(2, 16));
                        c.insert(c.begin(), rgb(0));
                        c.insert(c.begin(), rgb(0x999999));
                        return c;
                    }()},
        // A pick outside the image gives the invalid colour, which shows as
        // black everywhere; it is black here too, and the same black.
        HistoryCase{"AnInvalidColourIsBlack", {QColor(), QColor(Qt::red), QColor(0, 0, 0)},
                    {QColor(0, 0, 0), QColor(Qt::red)}},
        // Colours of 16-bit images are kept whole: one 8-bit hex, two colours.
        HistoryCase{"SixteenBitColoursAreComparedWhole",
                    {QColor::fromRgba64(0x1234, 0x8000, 0xffff), QColor::fromRgba64(0x1235, 0x8000, 0xffff)},
                    {QColor::fromRgba64(0x1235, 0x8000, 0xffff), QColor::fromRgba64(0x1234, 0x8000, 0xffff)}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PickHistory, SignalsEachChangeAndClears)
{
    quillet::PickHistory history;
    QSignalSpy changed(&history, &quillet::PickHistory::changed);
    history.add(Qt::red);
    history.add(Qt::blue);
    EXPECT_EQ(changed.size(), 2);
    history.add(Qt::blue);
    EXPECT_EQ(changed.size(), 2) << "the front colour again changes nothing";
    // Red is already in the list, but moving it in front of blue changes the order, and that
    // counts as a change.
    history.add(Qt::red);
    EXPECT_EQ(changed.size(), 3);
    history.clear();
    EXPECT_TRUE(history.colors().isEmpty());
    EXPECT_EQ(changed.size(), 4);
    history.clear();
    EXPECT_EQ(changed.size(), 4) << "an empty history stays as it was";
}

// Runs of steps: "a" adds, "s" steps, "e" ends the run, "w" waits out the
// pause; the numbers are the colours' RGB values.
struct RunCase {
    const char *name;
    // The number beside 'e' and 'w' is not used; the rows write 0 there.
    std::vector<std::pair<char, int>> operations;
    std::vector<int> expected;
};

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, AreOneEntryEach)
{
    const RunCase &c = GetParam();
    quillet::PickHistory history;
    qint64 now = 1000;
    // The lambda holds a reference, so each later change to now is what the history reads as the
    // time, and no test has to sleep.
    history.setClock([&now] { return now; });
    for (const auto &[operation, value] : c.operations) {
        // Time passes between any two operations, but less than a pause; otherwise the rows
        // without 'w' would split into several runs.
        now += 100;
        switch (operation) {
        case 'a': history.add(rgb(value)); break;
        case 's': history.addStep(rgb(value)); break;
        case 'e': history.endRun(); break;
        // Comes on top of the 100 added above, so the next step is more than RunPause after the
        // last one.
        case 'w': now += quillet::PickHistory::RunPause; break;
        }
    }
    QList<QColor> expected;
    for (const int value : c.expected)
        expected.append(rgb(value));
    EXPECT_EQ(history.colors(), expected);
}

// The steps of one run share one entry, which each step overwrites. In AnOlderColourIsNotTakenAway
// the picks give 2, 1; the step to 1 puts it in front, and the step to 3 must leave 1 in its old
// place, giving 3, 2, 1. In AFullHistoryLosesOneToARun the step to 20 pushes out 1, and 21 then
// takes the place of 20, so 2 is still there.
INSTANTIATE_TEST_SUITE_P(
    Table, Runs,
    ::testing::Values(
        RunCase{"EightStepsAddOneColour",
                {{'a', 0x10}, {'s', 1}, {'s', 2}, {'s', 3}, {'s', 4}, {'s', 5}, {'s', 6}, {'s', 7}, {'s', 8}},
                {8, 0x10}},
        RunCase{"AnOtherPickEndsTheRun", {{'s', 1}, {'s', 2}, {'a', 0x10}, {'s', 3}, {'s', 4}}, {4, 0x10, 2}},
        RunCase{"EndRunEndsIt", {{'s', 1}, {'e', 0}, {'s', 2}}, {2, 1}},
        RunCase{"APauseEndsIt", {{'s', 1}, {'w', 0}, {'s', 2}, {'s', 3}}, {3, 1}},
        // An older colour the run passes over comes back when it moves on:
        // a run never takes away what was there before it.
        RunCase{"AnOlderColourIsNotTakenAway", {{'a', 1}, {'a', 2}, {'s', 1}, {'s', 3}}, {3, 2, 1}},
        RunCase{"ARunThatEndsOnAnOlderColourMovesIt", {{'a', 1}, {'a', 2}, {'s', 3}, {'s', 1}}, {1, 2}},
        RunCase{"AFullHistoryLosesOneToARun",
                {{'a', 1}, {'a', 2}, {'a', 3}, {'a', 4}, {'a', 5}, {'a', 6}, {'a', 7}, {'a', 8}, {'a', 9},
                 {'a', 10}, {'a', 11}, {'a', 12}, {'a', 13}, {'a', 14}, {'a', 15}, {'a', 16}, {'s', 20}, {'s', 21}},
                {21, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PickHistory, ARunSignalsOnlyRealChanges)
{
    quillet::PickHistory history;
    QSignalSpy changed(&history, &quillet::PickHistory::changed);
    history.addStep(Qt::red);
    history.addStep(Qt::red);
    EXPECT_EQ(changed.size(), 1);
    // Blue takes red's place in the same run; the list still has one entry, but its colour
    // differs, so the signal is due.
    history.addStep(Qt::blue);
    EXPECT_EQ(changed.size(), 2);
    history.clear();
    history.addStep(Qt::green);
    EXPECT_EQ(history.colors(), QList<QColor>({QColor(Qt::green)})) << "clearing ends the run";
}

// A float pick keeps its values: two picks that show the same white with
// other values are two entries, the same values again move to the front.
TEST(PickHistory, FloatPicksKeepTheirValues)
{
    quillet::PickHistory history;
    const QColor white(Qt::white);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    history.add(white, Color(4.25f, 1.5f, 1.0f));
    history.add(white, Color(40.0f, 30.0f, 18.0f));
    history.add(white);
    history.add(QColor(255, 0, 255), Color(nan, 0.0f, 0.0f));
    // NaN never equals itself, so a plain comparison of the values would take this for a new pick
    // and add a second entry.
    history.add(QColor(255, 0, 255), Color(nan, 0.0f, 0.0f));
    // Moves the first entry to the front. The order is now this white, the NaN pick, the white
    // without values and the 40, 30, 18 white, which the indexes below rely on.
    history.add(white, Color(4.25f, 1.5f, 1.0f));
    ASSERT_EQ(history.colors().size(), 4);
    const QList<std::optional<Color>> values = history.values();
    ASSERT_TRUE(values[0]);
    EXPECT_EQ(values[0]->_color, glm::vec3(4.25f, 1.5f, 1.0f));
    ASSERT_TRUE(values[1]);
    EXPECT_TRUE(std::isnan(values[1]->_color.r)) << "the same NaN pick once";
    EXPECT_FALSE(values[2]) << "an 8-bit white has no values of its own";
    EXPECT_EQ(values[3]->_color, glm::vec3(40.0f, 30.0f, 18.0f));
}

// The strip alone over a history of three colours.
class Strip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Blue goes in first and red last, so swatch 0 is red, 1 is green and 2 is blue.
        for (const QRgb color : {0x0000ffu, 0x00ff00u, 0xff0000u})
            history.add(rgb(int(color)));
        strip.resize(400, quillet::PickHistoryStrip::LargestSwatch);
        strip.setHistory(&history);
        // Takes the place of a real drag, which would wait for the user to drop. The fixture owns
        // the data from here on, so a test can look into it after the mouse move returns.
        strip.setDragStarter([this](QWidget *source, QMimeData *data) {
            EXPECT_EQ(source, &strip);
            dragged.reset(data);
        });
    }

    QPointF centreOf(int index) const { return QRectF(strip.swatchRect(index)).center(); }

    // Declared before the strip, so it is destroyed after it and the pointer given to setHistory
    // stays valid for the strip's whole life.
    quillet::PickHistory history;
    quillet::PickHistoryStrip strip;
    std::unique_ptr<QMimeData> dragged;
};

TEST_F(Strip, DrawsTheColoursNewestFirst)
{
    // Grabbing renders the widget without showing it on screen.
    const QImage drawn = strip.grab().toImage();
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(drawn.pixelColor(strip.swatchRect(index).center()), history.colors().at(index)) << index;
    EXPECT_EQ(strip.swatchAt(strip.swatchRect(2).center()), 2);
    // One swatch and one gap to the right of the last colour is where a fourth would stand.
    EXPECT_EQ(strip.swatchAt(strip.swatchRect(2).center() + QPoint(quillet::PickHistoryStrip::LargestSwatch + quillet::PickHistoryStrip::Gap, 0)), std::nullopt)
        << "nothing past the last colour";
}

TEST_F(Strip, AClickChoosesThatColour)
{
    QSignalSpy chosen(&strip, &quillet::PickHistoryStrip::chosen);
    QSignalSpy chosenAt(&strip, &quillet::PickHistoryStrip::chosenAt);
    mouse::press(&strip, centreOf(1));
    mouse::release(&strip, centreOf(1));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().first().value<QColor>(), rgb(0x00ff00));
    ASSERT_EQ(chosenAt.size(), 1);
    EXPECT_EQ(chosenAt.first().first().toInt(), 1);

    // The spies keep counting from the click above, so a size that is still 1 means that nothing
    // more was sent.
    mouse::press(&strip, centreOf(0));
    mouse::release(&strip, centreOf(2));
    EXPECT_EQ(chosen.size(), 1) << "a press and a release on different swatches choose nothing";
    mouse::press(&strip, centreOf(0), Qt::RightButton);
    mouse::release(&strip, centreOf(0), Qt::RightButton);
    EXPECT_EQ(chosen.size(), 1) << "only the left button chooses";
}

TEST_F(Strip, ADragCarriesTheColourAndItsHex)
{
    QSignalSpy chosen(&strip, &quillet::PickHistoryStrip::chosen);
    mouse::press(&strip, centreOf(2));
    // One pixel is too short a way to start a drag; the 40 pixels of the next move are enough.
    mouse::move(&strip, centreOf(2) + QPointF(1, 0), Qt::LeftButton);
    EXPECT_FALSE(dragged) << "a tremble is still a click";
    mouse::move(&strip, centreOf(2) + QPointF(0, 40), Qt::LeftButton);
    ASSERT_TRUE(dragged);
    EXPECT_TRUE(dragged->hasColor());
    EXPECT_EQ(qvariant_cast<QColor>(dragged->colorData()), rgb(0x0000ff));
    EXPECT_TRUE(dragged->hasFormat(QStringLiteral("application/x-color")));
    EXPECT_EQ(dragged->text(), QStringLiteral("#0000ff"));
    mouse::release(&strip, centreOf(2) + QPointF(0, 40));
    EXPECT_EQ(chosen.size(), 0) << "a drag is no click";
}

TEST_F(Strip, HoveringASwatchShowsItsHex)
{
    strip.show();
    const QPoint at = strip.swatchRect(1).center();
    QHelpEvent help(QEvent::ToolTip, at, strip.mapToGlobal(at));
    // Sending the help event directly saves waiting for the hover delay.
    QCoreApplication::sendEvent(&strip, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("#00ff00\nClick to pick it again; Ctrl+click to compare the current colour with it"));
    // The tooltip is shared by the whole application, so it must not stay up for later tests.
    QToolTip::hideText();
}

TEST_F(Strip, FollowsTheHistory)
{
    // The strip is not told about this; it has to notice the change in the history it was given in
    // SetUp.
    history.add(rgb(0x123456));
    EXPECT_EQ(strip.grab().toImage().pixelColor(strip.swatchRect(0).center()), rgb(0x123456));
    history.clear();
    EXPECT_EQ(strip.swatchAt(strip.swatchRect(0).center()), std::nullopt);
    EXPECT_TRUE(strip.swatchRect(0).isEmpty());
}

// A pick taken again at another sample size replaces its entry where it
// stands; a colour that then stands twice stands once; a colour no entry
// has is added.
TEST(PickHistory, ReplaceKeepsThePlace)
{
    quillet::PickHistory history;
    for (const QColor &color : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)})
        history.add(color);
    history.replace(Qt::green, Qt::yellow);
    EXPECT_EQ(history.colors(), QList<QColor>({QColor(Qt::blue), QColor(Qt::yellow), QColor(Qt::red)}));
    // The list is blue, yellow, red. Putting red in yellow's place would make it stand twice, so
    // only one red remains, behind blue.
    history.replace(Qt::yellow, Qt::red);
    EXPECT_EQ(history.colors(), QList<QColor>({QColor(Qt::blue), QColor(Qt::red)}));
    // Cyan is not in the list, so magenta goes to the front like a new pick and brings its float
    // values along.
    history.replace(Qt::cyan, Qt::magenta, Color(2.0f, 0.5f, 0.25f, ColorSpace::RGB));
    EXPECT_EQ(history.colors(), QList<QColor>({QColor(Qt::magenta), QColor(Qt::blue), QColor(Qt::red)}));
    ASSERT_TRUE(history.values().front());
    EXPECT_EQ(history.values().front()->_color.r, 2.0f);
}

} // namespace
