/*
 * Checks the readers of GIMP gradients, GIMP palettes, CSS gradients and SVG gradients, and the
 * reader that picks between them, by the stops, pins, names, blends and refusals they return for
 * literal texts. The ImportCase tables run through parameterised fixtures into one shared
 * comparison, which expects either exact stops and a name or a refusal that begins with given
 * words. Where stops can only approximate a curve, the import is drawn at thousands of points and
 * set against a second drawing computed here from the source format's rules; the largest
 * difference found is then compared with the one the import states. The last test does the same
 * with gradient files installed on the machine, and is skipped where it finds none.
 */
#include "core/formats/cssgradient.h"
#include "core/formats/gimpgradient.h"
#include "core/formats/gimppalette.h"
#include "core/formats/gradientformats.h"
#include "core/formats/svggradient.h"

#include "core/colorgradient.h"
#include "core/css/csscolor.h"

#include "casename.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using quillet::ImportedGradient;
using quillet::ImportRefusal;

// Expected stops as 0..255 components where the file gives bytes, or as
// the file's own fractions.
struct ImportCase {
    // Printed in front of each failure in expectCase(), as the row's own text would not say which
    // rule it tests.
    const char *what;
    QByteArray text;
    // Components are compared for exact equality, so a value here has to be the very float the
    // reader produces: a fraction as the file writes it, or byte(n) for a component given as 0 to
    // 255.
    std::vector<std::array<float, 3>> stops; // empty: refused
    // Looked at only when stops is empty. It is matched as a prefix, so a row may stop after the
    // part that matters, such as the line number and the first words.
    const char *refusal = "";
    // Compared on each successful read, also in rows that leave the default, so a source that
    // names its gradient has to state that name here.
    const char *name = "";
};

// Shared by the four ImportCase tables: c.stops decides which alternative of the result is
// required. The ASSERT macros leave only this function, not the test that called it, so a caller
// that goes on using the result has to test for itself which alternative it holds.
void expectCase(const ImportCase &c, const quillet::ImportResult &result)
{
    if (c.stops.empty()) {
        const auto *refused = std::get_if<ImportRefusal>(&result);
        ASSERT_NE(refused, nullptr) << c.what << ": read";
        EXPECT_TRUE(refused->why.startsWith(QString::fromUtf8(c.refusal))) << c.what << ": " << refused->why.toStdString();
        return;
    }
    const auto *read = std::get_if<ImportedGradient>(&result);
    // The streamed text is evaluated only when the assertion fails, and then the result is a
    // refusal, so std::get has its alternative to return. The same pattern is used in the other
    // tests below.
    ASSERT_NE(read, nullptr) << c.what << ": " << std::get<ImportRefusal>(result).why.toStdString();
    // Has to stop the comparison on a mismatch: the loop after it indexes read->stops by the
    // length of the expected list.
    ASSERT_EQ(read->stops.size(), c.stops.size()) << c.what;
    for (std::size_t k = 0; k < c.stops.size(); ++k)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(read->stops[k]._color[channel], c.stops[k][std::size_t(channel)]) << c.what << ": stop " << k;
    EXPECT_EQ(read->name, QString::fromUtf8(c.name)) << c.what;
}

class GimpGradients : public ::testing::TestWithParam<ImportCase> {};

TEST_P(GimpGradients, ReadAsStops)
{
    // Kept in a variable because it is looked at twice: expectCase() may have returned early, so
    // the check on droppedPositions asks again whether there is a gradient and passes over the
    // refused rows.
    const auto result = quillet::readGimpGradient(GetParam().text);
    expectCase(GetParam(), result);
    if (const auto *read = std::get_if<ImportedGradient>(&result)) {
        EXPECT_FALSE(read->droppedPositions) << "a GIMP gradient's segment ends pin its stops";
    }
}

// A band off the even grid stays where the file puts it: the segment ends
// pin the stops, and a joint of two colours is a hard edge. A midpoint off
// centre in a segment of one colour bends nothing, and a curved segment
// with its midpoint in the middle is straight: no stop is added for either.
TEST(GimpGradientPositions, SegmentEndsArePins)
{
    // Three segments: red to blue over 0 to 0.9, green to green over 0.9 to 0.95 and blue to white
    // over 0.95 to 1. The second has its midpoint at 0.92 while its centre is 0.925, which is what
    // makes the import state a difference at all; with one colour at both ends that difference is
    // exactly 0.
    const auto read = quillet::readGimpGradient("GIMP Gradient\n3\n"
                                                "0 0.45 0.9 1 0 0 1 0 0 1 1 0 0\n"
                                                "0.9 0.92 0.95 0 1 0 1 0 1 0 1 0 0\n"
                                                "0.95 0.975 1 0 0 1 1 1 1 1 1 0 0\n");
    ASSERT_TRUE(std::holds_alternative<ImportedGradient>(read));
    const ImportedGradient &gradient = std::get<ImportedGradient>(read);
    // red, blue | green, green | blue, white: each joint changes colour.
    EXPECT_EQ(gradient.stops.size(), 6u);
    // One entry for each stop. The first is unset, as stop 0 begins the gradient; each pair of
    // equal positions is a hard edge, where the colour to the left ends and the one to the right
    // begins.
    EXPECT_EQ(gradient.pins, (StopPins{std::nullopt, 0.9, 0.9, 0.95, 0.95, 1.0}));
    EXPECT_FALSE(gradient.droppedBlendModes);
    EXPECT_EQ(gradient.sampledStops, 0);
    ASSERT_TRUE(gradient.curveDifference.has_value()) << "the middle segment's midpoint is off its centre";
    EXPECT_EQ(*gradient.curveDifference, 0.0);
    const ColorGradient drawn(gradient.stops, {}, gradient.pins);
    // 0.45 is half of the first segment's 0 to 0.9, so red and blue are both 0.5. A spacing rule
    // is passed, but the pins place the stops, so naming Oklab weights must not move this point.
    const glm::vec3 at = drawn.evaluate(0.45, GradientWeight::Oklab, GradientMix::RGB)._color;
    EXPECT_NEAR(at.r, 0.5f, 1e-6f) << "halfway through the first segment, whatever the spacing rule";
    EXPECT_NEAR(at.b, 0.5f, 1e-6f);

    const auto curved = quillet::readGimpGradient("GIMP Gradient\n1\n0 0.5 1 1 0 0 1 0 0 1 1 1 0\n");
    ASSERT_TRUE(std::holds_alternative<ImportedGradient>(curved));
    EXPECT_EQ(std::get<ImportedGradient>(curved).stops.size(), 2u);
    // A missing difference becomes 1.0 and fails the check. Here one has to be present, since the
    // segment's blending function is 1, yet close to 0: with the midpoint at 0.5 the exponent is
    // ln 0.5 / ln 0.5 = 1, a straight line.
    EXPECT_LT(std::get<ImportedGradient>(curved).curveDifference.value_or(1.0), 1e-6);
    const auto straight = quillet::readGimpGradient("GIMP Gradient\n1\n0 0.5 1 1 0 0 1 0 0 1 1 0 0\n");
    ASSERT_TRUE(std::holds_alternative<ImportedGradient>(straight));
    // No value is not the same as a value of 0: it means that the file had nothing curved or off
    // centre to follow, where 0 means that something was followed without loss.
    EXPECT_FALSE(std::get<ImportedGradient>(straight).curveDifference.has_value());
}

// The first segment line has 13 fields and the second 15, with two more numbers at its end; both
// lengths have to be accepted. The segments meet in blue at 0.5, so the joint gives one stop, and
// red, blue and green remain.
const QByteArray TwoSegments = "GIMP Gradient\nName: Dusk\n2\n"
                               "0.000000 0.250000 0.500000 1 0 0 1 0 0 1 1 0 0\n"
                               "0.500000 0.750000 1.000000 0 0 1 1 0 1 0 1 0 0 0 0\n";

// Each row gives either stops or the start of a refusal. Line numbers in refusals count from 1 and
// include the header and, if present, the name line. A segment line holds left end, midpoint,
// right end, the left colour with alpha, the right colour with alpha, then blending and colouring.
// In the row about the last colour, black to white and white to black would list black twice;
// since the gradient returns to its first stop anyway, two stops are expected.
INSTANTIATE_TEST_SUITE_P(
    Table, GimpGradients,
    ::testing::Values(
        ImportCase{"two segments joined", TwoSegments, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, "", "Dusk"},
        ImportCase{"a joint of two colours gives both",
                   "GIMP Gradient\n2\n0 0.25 0.5 0 0 0 1 1 1 1 1 0 0\n0.5 0.75 1 0.5 0.5 0.5 1 0.25 0 0 1 0 0\n",
                   {{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0.25f, 0, 0}}},
        ImportCase{"a last colour equal to the first is not repeated",
                   "GIMP Gradient\n2\n0 0.25 0.5 0 0 0 1 1 1 1 1 0 0\n0.5 0.75 1 1 1 1 0.5 0 0 0 0.2 0 0\n",
                   {{0, 0, 0}, {1, 1, 1}}},
        ImportCase{"Windows line endings, alpha ignored", "GIMP Gradient\r\n1\r\n0 0.5 1 0.2 0.4 0.6 0 0.8 0.6 0.4 0.5 0 0\r\n",
                   {{0.2f, 0.4f, 0.6f}, {0.8f, 0.6f, 0.4f}}},
        ImportCase{"no header", "GIMP Palette\n1\n", {}, "line 1: not a GIMP gradient"},
        ImportCase{"no count", "GIMP Gradient\nName: x\nmany\n", {}, "line 3: expected the number of segments"},
        ImportCase{"a short line", "GIMP Gradient\n2\n0 0.5 1 0 0 0 1 1 1 1 1 0 0\n0 0.5 1 0 0 0 1 1 1 1 1\n", {},
                   "line 4: expected 15 numbers"},
        ImportCase{"a bad number", "GIMP Gradient\n1\n0 0.5 1 0 zero 0 1 1 1 1 1 0 0\n", {}, "line 3: \"zero\" is no number"},
        // Found by the fuzzer: finite as a double, infinite as a stop.
        ImportCase{"a number beyond a float", "GIMP Gradient\n1\n0 0.5 1 0 1e300 0 1 1 1 1 1 0 0\n", {},
                   "line 3: \"1e300\" is no number"},
        // GIMP's "Full saturation spectrum" gradients: one red-to-red
        // segment turning round the hue, straight between its sixths.
        ImportCase{"hue increasing (CCW)", "GIMP Gradient\n1\n0 0.5 1 1 0 0 1 1 0 0 1 0 1\n",
                   {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}, {1, 0, 1}}},
        ImportCase{"hue decreasing (CW)", "GIMP Gradient\n1\n0 0.5 1 1 0 0 1 1 0 0 1 0 2\n",
                   {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0}}},
        // Found by the fuzzer: a function's number beyond an int's range.
        ImportCase{"an unknown blending or colouring is linear RGB",
                   "GIMP Gradient\n1\n0 0.5 1 1 0 0 1 0 0 1 1 3e20 28888888888888888888\n", {{1, 0, 0}, {0, 0, 1}}},
        ImportCase{"segments missing", "GIMP Gradient\n3\n0 0.5 1 0 0 0 1 1 1 1 1 0 0\n", {}, "line 4: expected 3 segments, found 1"},
        ImportCase{"one colour only", "GIMP Gradient\n1\n0 0.5 1 0.5 0.5 0.5 1 0.5 0.5 0.5 1 0 0\n", {},
                   "1 colour: a gradient needs 2 at least"},
        ImportCase{"33 colours", [] {
                       // Each of the 32 segments ends with green at 0.5 while the next begins with
                       // green at 0, so no joint can be merged: 2 colours for each segment make
                       // the 64 of the message, twice what a gradient holds.
                       QByteArray text = "GIMP Gradient\n32\n";
                       for (int k = 0; k < 32; ++k)
                           text += "0 0.5 1 " + QByteArray::number(k / 64.0) + " 0 0 1 " + QByteArray::number((k + 1) / 64.0)
                                   + " 0.5 0 1 0 0\n";
                       return text;
                   }(),
                   {}, "64 colours: a gradient has at most 32"}),
    CaseName());

class GimpPalettes : public ::testing::TestWithParam<ImportCase> {};

TEST_P(GimpPalettes, ReadAsStops)
{
    // Same comparison as for gradients, but a palette is a plain list of colours: the rows below
    // expect repeated colours to stay, even a last one equal to the first.
    expectCase(GetParam(), quillet::readGimpPalette(GetParam().text));
}

// Divides in double and rounds to float once. expectCase() compares exactly, so dividing in
// another precision or order could miss the reader's result by one last bit. Example: 136 gives
// 136 / 255 = 0.5333.
constexpr float byte(int value)
{
    return float(value / 255.0);
}

// Red 255, 0, 0 twice is accepted here as two stops, where a CSS gradient of red and red is
// refused as one colour: the minimum of 2 counts listed entries in a palette. Text after the three
// numbers is a colour's name and does not count, and the line with 256 shows that a component out
// of range is refused and not clamped.
INSTANTIATE_TEST_SUITE_P(
    Table, GimpPalettes,
    ::testing::Values(
        ImportCase{"three named colours", "GIMP Palette\nName: Warm\nColumns: 3\n#\n255 136   0\tOrange\n 18 52 86 Navy blue\n1 2 3\n",
                   {{1, byte(136), 0}, {byte(18), byte(52), byte(86)}, {byte(1), byte(2), byte(3)}}, "", "Warm"},
        ImportCase{"comments and blank lines", "GIMP Palette\n# made by hand\n\n0 0 0\n# between\n255 255 255\n",
                   {{0, 0, 0}, {1, 1, 1}}},
        // As Export writes them: no closing rule for a palette.
        ImportCase{"a last colour equal to the first is kept", "GIMP Palette\n255 0 0\n0 0 255\n255 0 0\n",
                   {{1, 0, 0}, {0, 0, 1}, {1, 0, 0}}},
        ImportCase{"two equal colours", "GIMP Palette\n255 0 0\n255 0 0\n", {{1, 0, 0}, {1, 0, 0}}},
        ImportCase{"no header", "GIMP Gradient\n0 0 0\n", {}, "line 1: not a GIMP palette"},
        ImportCase{"out of range", "GIMP Palette\n0 0 0\n256 0 0\n", {}, "line 3: 256 is outside 0 to 255"},
        ImportCase{"a short line", "GIMP Palette\n0 0\n", {}, "line 2: expected red, green and blue"},
        ImportCase{"a bad number", "GIMP Palette\n0 0 x\n", {}, "line 2: \"x\" is no whole number"},
        ImportCase{"empty", "GIMP Palette\nName: none\n", {}, "0 colours: a gradient needs 2 at least"},
        ImportCase{"33 colours", [] {
                       QByteArray text = "GIMP Palette\n";
                       // Runs from 0 to 32, so it writes 33 lines, one more than the limit.
                       for (int k = 0; k < 33; ++k)
                           text += QByteArray::number(k) + " 0 0\n";
                       return text;
                   }(),
                   {}, "33 colours: a gradient has at most 32"}),
    CaseName());

class CssGradients : public ::testing::TestWithParam<ImportCase> {};

TEST_P(CssGradients, ReadAsStops)
{
    expectCase(GetParam(), quillet::readCssGradient(GetParam().text));
}

// In the row with direction, positions and hints, the last stop sits at calc(100% - 4px), which
// depends on the box drawn. No positions are kept then: the 30% hint adds no stop and the blue
// given 50% and 70% is expected once, leaving three stops. A last colour equal to the first is
// left out, as the repeating conic row shows, and so red, red counts as 1 colour. Refusals name
// the line of the offending stop, not that of the function.
INSTANTIATE_TEST_SUITE_P(
    Table, CssGradients,
    ::testing::Values(
        ImportCase{"plain stops", "background: linear-gradient(red, #00f, rgb(0 255 0));", {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        ImportCase{"direction, positions and hints dropped",
                   ".a { background-image: linear-gradient(to right in oklab, #ff0000 0%, 30%, hsl(240 100% 50%) 50% 70%,\n"
                   "  rgba(0, 255, 0, 0.5) calc(100% - 4px)) }",
                   {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
        ImportCase{"the first gradient of several", "x: radial-gradient(circle at 10% 20%, white, black), linear-gradient(red, blue)",
                   {{1, 1, 1}, {0, 0, 0}}},
        ImportCase{"repeating conic, closing stop not repeated", "REPEATING-CONIC-GRADIENT(from 90deg, #123456, #abcdef 25%, #123456)",
                   {{byte(0x12), byte(0x34), byte(0x56)}, {byte(0xab), byte(0xcd), byte(0xef)}}},
        ImportCase{"comments are spaces", "linear-gradient(/* a, b */ red /* 0% */, blue)", {{1, 0, 0}, {0, 0, 1}}},
        ImportCase{"oklab stops", "linear-gradient(oklab(1 0 0), oklch(0 0 0))", {{1, 1, 1}, {0, 0, 0}}},
        ImportCase{"no gradient", "color: red;", {}, "line 1: no linear-gradient()"},
        ImportCase{"not closed", "\nlinear-gradient(red, blue", {}, "line 2: the gradient's parenthesis is never closed"},
        ImportCase{"no colours", "linear-gradient(to right, 10%, 20%)", {}, "line 1: the gradient has no colours"},
        ImportCase{"a stop that is no colour", "linear-gradient(red,\n  bleu 20%)", {}, "line 2: \"bleu 20%\" is no colour stop"},
        ImportCase{"a stop with two colours", "linear-gradient(red blue, green)", {}, "line 1: \"red blue\" holds two colours"},
        ImportCase{"a bad position", "linear-gradient(red far, green)", {}, "line 1: \"far\" is no position"},
        ImportCase{"one colour", "linear-gradient(red, red)", {}, "1 colour: a gradient needs 2 at least"},
        // A first argument that is no setting is a colour stop, read or
        // refused by name.
        ImportCase{"currentcolor first", "linear-gradient(currentcolor, red, blue)", {},
                   "line 1: \"currentcolor\" is the colour of the element"},
        ImportCase{"a system colour", "linear-gradient(red, Canvas)", {}, "line 1: \"Canvas\" is a system colour"},
        ImportCase{"an unknown first word", "linear-gradient(foo, red, blue)", {},
                   "line 1: \"foo\" is neither a direction, shape or position nor a colour"},
        // Flat before its position: lime at 0 and again at 10 %.
        ImportCase{"a colour first with a position", "linear-gradient(lime 10%, red, blue)",
                   {{0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},
        ImportCase{"settings of every kind", "radial-gradient(farthest-corner ellipse at 20px 30% in oklch longer hue, red, blue)",
                   {{1, 0, 0}, {0, 0, 1}}},
        ImportCase{"a url is passed over", "background: url(\"linear-gradient(lime, yellow).png\"), linear-gradient(red, blue)",
                   {{1, 0, 0}, {0, 0, 1}}},
        ImportCase{"an unquoted url is passed over", "url(linear-gradient(lime,yellow).png), linear-gradient(red, blue)",
                   {{1, 0, 0}, {0, 0, 1}}},
        ImportCase{"a string is passed over", "content: 'linear-gradient(lime, yellow)'; background: linear-gradient(red, blue)",
                   {{1, 0, 0}, {0, 0, 1}}},
        ImportCase{"webkit prefix", "background: -webkit-linear-gradient(left, red, blue);", {{1, 0, 0}, {0, 0, 1}}},
        ImportCase{"webkit repeating radial", "-WEBKIT-REPEATING-RADIAL-GRADIENT(center, red, lime, blue)",
                   {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        ImportCase{"a name ending in the function is not it", "my-linear-gradient(lime, yellow); linear-gradient(red, blue)",
                   {{1, 0, 0}, {0, 0, 1}}},
        ImportCase{"colours of CSS Color 4", "linear-gradient(lab(0 0 0), color(srgb 1 0 0), hwb(240 0% 0%))",
                   {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
        ImportCase{"five dots is no position", "linear-gradient(red 5., blue)", {}, "line 1: \"5.\" is no position"}),
    CaseName());

// A megabyte of digits where a position or a colour's number goes is
// refused at once, as a browser refuses it (not after a search that grows
// as the square of the run).
TEST(CssGradients, LongRunsOfDigitsAreRefusedAtOnce)
{
    // 1,048,576 digits. No time is measured; a search that restarts at each digit would need about
    // 10 to the power 12 steps, and the run would visibly stall here.
    const QByteArray digits(1 << 20, '1');
    // The characters after the digits spoil the number only at its very end, so a matcher has to
    // walk the whole run before it can fail, which is the costly case for one that backtracks.
    const auto position = quillet::readCssGradient("linear-gradient(red " + digits + "x!, blue)");
    ASSERT_TRUE(std::holds_alternative<ImportRefusal>(position));
    EXPECT_TRUE(std::get<ImportRefusal>(position).why.contains(QStringLiteral("is no position"))) << std::get<ImportRefusal>(position).why.toStdString();
    const auto colour = quillet::readCssGradient("linear-gradient(rgb(" + digits + "! 0 0), blue)");
    EXPECT_TRUE(std::holds_alternative<ImportRefusal>(colour));
    // The same colour text through the SVG reader, since a stop-color attribute holds a CSS colour
    // as well and has to be refused just as quickly.
    const auto stop = quillet::readSvgGradient("<svg><linearGradient><stop stop-color=\"rgb(" + digits
                                               + "! 0 0)\"/><stop/></linearGradient></svg>");
    EXPECT_TRUE(std::holds_alternative<ImportRefusal>(stop));
}

// The space a CSS gradient blends in becomes the gradient's where Quillet
// blends so; another space is read past and named.
TEST(CssGradients, KeepTheBlendSpaceTheyName)
{
    using quillet::Blend;
    using quillet::BlendSpace;
    using quillet::HuePath;
    struct Case {
        const char *css;
        // Unset both when the CSS names no space and when it names one that is not kept; unkept
        // tells the two apart. A named srgb gives a set value equal to the default blend, so the
        // comparison of optionals below tells in srgb from no words at all.
        std::optional<Blend> blend;
        const char *unkept;
    };
    // Both srgb-linear and oklab expect a linear blend with no hue path: the Blend alone does not
    // tell them apart, as the mix is chosen when the gradient is drawn. For oklch the path is
    // always set, and is Shorter where the CSS leaves it out.
    const Case cases[] = {
        {"linear-gradient(red, blue)", std::nullopt, ""},
        {"linear-gradient(in srgb, red, blue)", Blend{}, ""},
        {"linear-gradient(to right in srgb-linear, red, blue)", Blend{BlendSpace::Linear, HuePath::None}, ""},
        {"linear-gradient(90deg in OKLab, red, blue)", Blend{BlendSpace::Linear, HuePath::None}, ""},
        {"linear-gradient(in oklch, red, blue)", Blend{BlendSpace::Linear, HuePath::Shorter}, ""},
        {"linear-gradient(in oklch longer hue, red, blue)", Blend{BlendSpace::Linear, HuePath::Longer}, ""},
        {"conic-gradient(from 0deg in oklch decreasing hue, red, blue)", Blend{BlendSpace::Linear, HuePath::Decreasing}, ""},
        {"linear-gradient(in display-p3, red, blue)", std::nullopt, "display-p3"},
        {"linear-gradient(in hsl longer hue, red, blue)", std::nullopt, "hsl"},
    };
    for (const Case &c : cases) {
        const auto read = quillet::readCssGradient(QByteArray(c.css));
        const auto *gradient = std::get_if<quillet::ImportedGradient>(&read);
        ASSERT_NE(gradient, nullptr) << c.css;
        EXPECT_EQ(gradient->stops.size(), 2u) << c.css;
        EXPECT_EQ(gradient->blend, c.blend) << c.css;
        EXPECT_EQ(gradient->unkeptSpace, QString::fromLatin1(c.unkept)) << c.css;
    }
}

// A CSS gradient in OKLCH blends as the browser draws it: hues written half
// a turn apart go the way CSS's comparison takes them (not the other way,
// by a float's rounding), a missing component takes the other stop's, and
// a hue written with a chroma above 0 is kept however small the chroma.
TEST(CssGradients, BlendInOklchAsCssDoes)
{
    struct Case {
        const char *css;
        // Lightness, chroma and hue in degrees, turned into a colour by cssOklchColor() before the
        // comparison.
        std::array<double, 3> middle; // oklch at the first segment's middle
    };
    // In the first two rows the hues 30 and 210 are exactly half a turn apart, so the shorter and
    // the longer path must both pass 120. In the oklab row the mix is a straight line between two
    // points of chroma 0.1 whose hues are 100 degrees apart: its middle has hue 150 and chroma 0.1
    // * cos(50 degrees) = 0.064. In the last row the hue 200 counts despite a chroma of 0.00005:
    // halfway to 60 is 130.
    const Case cases[] = {
        {"linear-gradient(in oklch, oklch(0.7 0.15 30), oklch(0.7 0.15 210))", {0.7, 0.15, 120}},
        {"linear-gradient(in oklch longer hue, oklch(0.7 0.15 30), oklch(0.7 0.15 210))", {0.7, 0.15, 120}},
        {"linear-gradient(in oklch, oklch(0.6 0.15 none), oklch(0.8 0.15 200))", {0.7, 0.15, 200}},
        {"linear-gradient(in oklch, oklch(none 0.1 100), oklch(0.5 0.1 200))", {0.5, 0.1, 150}},
        {"linear-gradient(in oklch, oklch(0.5 none 100), oklch(0.7 0.12 100))", {0.6, 0.12, 100}},
        {"linear-gradient(in oklab, oklch(none 0.1 200), oklch(0.5 0.1 100))", {0.5, 0.1 * std::cos(50.0 * std::numbers::pi / 180.0), 150}},
        {"linear-gradient(in oklch, oklch(0.7 0.00005 200), oklch(0.7 0.15 60))", {0.7, 0.075, 130}},
    };
    for (const Case &c : cases) {
        const auto read = quillet::readCssGradient(QByteArray(c.css));
        const auto *gradient = std::get_if<ImportedGradient>(&read);
        ASSERT_TRUE(gradient && gradient->blend) << c.css;
        const ColorGradient blended(gradient->stops, *gradient->blend);
        // The imported pins are not passed on, so the two stops are spaced evenly round the cycle:
        // stop 0 at 0, stop 1 at 0.5 and stop 0 again at 1. The middle of the first segment is
        // therefore 0.25, not 0.5.
        const Color middle = blended.evaluate(0.25, GradientWeight::Unweighted, GradientMix::Oklab);
        const Color expected = quillet::cssOklchColor(c.middle[0], c.middle[1], c.middle[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(middle._color[k], expected._color[k], 2e-3) << c.css << " channel " << k;
    }
}

// Percentages pin the stops where CSS draws them; a length that depends on
// the box drawn (pixels) keeps none and says so, as does a hint.
TEST(CssGradients, KeepPositionsOrSayWhyNot)
{
    // The ASSERT macros need a function returning void, so this lambda uses EXPECT and returns an
    // empty gradient after a refusal. The checks that follow then fail one by one instead of
    // ending in an exception from std::get.
    const auto read = [](const char *css) {
        const auto result = quillet::readCssGradient(css);
        EXPECT_TRUE(std::holds_alternative<ImportedGradient>(result)) << css;
        return std::holds_alternative<ImportedGradient>(result) ? std::get<ImportedGradient>(result) : ImportedGradient{};
    };
    // With no position written there is nothing to keep: the pins stay empty, and droppedPositions
    // stays false, since it reports a loss.
    const ImportedGradient plain = read("linear-gradient(to right, red, blue)");
    EXPECT_FALSE(plain.droppedPositions);
    EXPECT_TRUE(plain.pins.empty());
    const ImportedGradient placed = read("linear-gradient(red 10%, blue)");
    EXPECT_FALSE(placed.droppedPositions);
    EXPECT_EQ(placed.stops.size(), 3u) << "red flat up to 10 %";
    // CSS draws red flat from 0 to 10 %, which takes a red stop at the start and a second one
    // pinned at 0.1. Blue has no position and, being last, goes to 1.
    EXPECT_EQ(placed.pins, (StopPins{std::nullopt, 0.1, 1.0}));
    // Two positions, and one before an earlier one moved up to it.
    const ImportedGradient twice = read("linear-gradient(red 0% 30%, lime 20%, blue 100%)");
    // Red gives stops at 0 and 0.3. Lime asks for 0.2, behind red's 0.3, and is moved up to it, so
    // the two share 0.3 as a hard edge.
    EXPECT_EQ(twice.pins, (StopPins{std::nullopt, 0.3, 0.3, 1.0}));
    const ImportedGradient pixels = read("linear-gradient(red 10px, blue)");
    EXPECT_TRUE(pixels.droppedPositions);
    EXPECT_TRUE(pixels.pins.empty());
    // The hint bends the blend, so extra stops are sampled along the curve; sampledStops counts
    // those and not the two written in the CSS.
    const ImportedGradient hinted = read("linear-gradient(red, 30%, blue)");
    EXPECT_FALSE(hinted.droppedHints);
    EXPECT_GT(hinted.sampledStops, 0) << "a hint is followed by stops";
    // Only the hint depends on the box drawn here, so the loss is reported as a hint and not as a
    // position. The reader has to keep the two flags apart.
    const ImportedGradient hintInPixels = read("linear-gradient(red, 30px, blue)");
    EXPECT_TRUE(hintInPixels.droppedHints);
    EXPECT_FALSE(hintInPixels.droppedPositions);
    EXPECT_TRUE(hintInPixels.pins.empty());
}

// CSS's drawing of a gradient with colour hints, written from its rule apart
// from the reader, over stops and hints placed by hand as CSS places them:
// between the stops around t (the later of two at one position taking
// over), P = (t - a) / (b - a); with a hint at h, H = (h - a) / (b - a) and
// the blend is P^(ln 0.5 / ln H); the colours mixed in the space named.
struct HintedStop {
    // Components from 0 to 1 as CSS writes them, that is, still gamma-encoded; cssDrawing()
    // decodes them where the space asks for it.
    std::array<double, 3> colour;
    // A fraction of the whole gradient line. Positions must not fall along the list, as
    // cssDrawing() searches it from the front.
    double position;
};
struct HintCase {
    const char *what;
    const char *css;
    std::vector<HintedStop> stops;
    // The position is on the whole gradient line too, not relative to the segment; cssDrawing()
    // makes it relative.
    std::vector<std::pair<std::size_t, double>> hints; // after stop k, at
    // Selects how cssDrawing() mixes the two colours. DrawnAsCssDraws knows the first three values
    // only; OklchLonger belongs to the separate test on longer hue paths.
    enum { Srgb, SrgbLinear, Oklab, OklchLonger } space = Srgb;
};

// The sRGB transfer function from an encoded component to linear light, for example 0.5 to about
// 0.214. encoded() is its inverse: its threshold 0.0031308 is this one's 0.04045 divided by 12.92,
// so the two branches change over at the same colour.
double decoded(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double encoded(double c)
{
    return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

// The reference drawing at t: finds the segment, turns t into a share of its right colour, bends
// the share by the segment's hint and mixes by it. It needs at least two stops; the cases write
// out the flat parts before and after the given positions as stops at 0 and 1.
std::array<double, 3> cssDrawing(const HintCase &c, double t)
{
    std::size_t k = 0;
    // Stops with k + 1 as the last index at most, so there is a right neighbour to read. The
    // comparison with <= passes over a stop exactly at t, which gives the later of two stops at
    // one position its say.
    while (k + 2 < c.stops.size() && c.stops[k + 1].position <= t)
        ++k;
    const HintedStop &a = c.stops[k];
    const HintedStop &b = c.stops[k + 1];
    // Two stops at one position would divide by zero; the share 1 takes the later one instead. The
    // clamp holds the end colours outside the segment.
    double share = b.position > a.position ? std::clamp((t - a.position) / (b.position - a.position), 0.0, 1.0) : 1.0;
    // For a hint at 0.3 between stops at 0 and 1 the exponent is ln 0.5 / ln 0.3 = 0.576, and 0.3
    // to that power is 0.5: the colours are mixed half and half exactly at the hint.
    for (const auto &[after, at] : c.hints)
        if (after == k) {
            // On a stop, a hint is a step there.
            const double halfway = (at - a.position) / (b.position - a.position);
            // The power has no use at the ends: ln 1 is 0, a division by zero, and ln 0 is
            // infinite. A hint on the left stop shows the right colour at once beyond it, and a
            // hint on the right stop keeps the left colour until that stop.
            if (halfway <= 0.0 || halfway >= 1.0)
                share = halfway <= 0.0 ? (share > 0.0 ? 1.0 : 0.0) : (share >= 1.0 ? 1.0 : 0.0);
            else
                share = std::pow(share, std::log(0.5) / std::log(halfway));
        }
    if (c.space == HintCase::Oklab || c.space == HintCase::OklchLonger) {
        const quillet::HuePath hue = c.space == HintCase::Oklab ? quillet::HuePath::None : quillet::HuePath::Longer;
        // The two Oklab spaces are mixed by a gradient of just these two stops, the second pinned
        // at 1, so that a position in it is the share itself. These cases therefore check the
        // hints and positions, not the Oklab arithmetic, which comes from ColorGradient on both
        // sides.
        const ColorGradient pair({Color(float(a.colour[0]), float(a.colour[1]), float(a.colour[2])),
                                  Color(float(b.colour[0]), float(b.colour[1]), float(b.colour[2]))},
                                 quillet::Blend{quillet::BlendSpace::Linear, hue}, StopPins{std::nullopt, 1.0});
        // Kept just short of 1, where the pair's only segment ends; the colour is off by a
        // millionth of the way at most.
        const glm::vec3 mixed =
            pair.evaluate(std::min(share, 0.999999), GradientWeight::Unweighted, GradientMix::Oklab)._color;
        return {mixed.r, mixed.g, mixed.b};
    }
    std::array<double, 3> mixed{};
    // Linear light decodes both ends, mixes them and encodes the result again; mixing the encoded
    // values, as the other branch does, gives darker middles.
    for (std::size_t ch = 0; ch < 3; ++ch) {
        if (c.space == HintCase::SrgbLinear)
            mixed[ch] = encoded(decoded(a.colour[ch]) + (decoded(b.colour[ch]) - decoded(a.colour[ch])) * share);
        else
            mixed[ch] = a.colour[ch] + (b.colour[ch] - a.colour[ch]) * share;
    }
    return mixed;
}

class CssHints : public ::testing::TestWithParam<HintCase> {};

// Hints kept: the import draws as CSS does within one 8-bit step, a hint
// on a stop as a hard edge, and the difference it states is the drawn one.
TEST_P(CssHints, DrawnAsCssDraws)
{
    // Needs the hand-placed stops and hints of the row to describe the same gradient as its CSS
    // text: one feeds cssDrawing(), the other the reader.
    const HintCase &c = GetParam();
    const auto result = quillet::readCssGradient(c.css);
    const auto *imported = std::get_if<ImportedGradient>(&result);
    ASSERT_NE(imported, nullptr) << std::get<ImportRefusal>(result).why.toStdString();
    EXPECT_FALSE(imported->droppedHints);
    const ColorGradient drawn(imported->stops, imported->blend.value_or(quillet::Blend{}), imported->pins);
    // The blend read is linear for srgb-linear and for oklab alike, so the mix has to be chosen
    // from the row: RGB mixes in linear light, Oklab in Oklab.
    const GradientMix mix = c.space == HintCase::Oklab ? GradientMix::Oklab : GradientMix::RGB;
    double most = 0.0;
    for (int i = 0; i < 8192; ++i) {
        // Samples lie in the middle of 8192 equal steps. A stop at 0, 0.5 or 1 falls between two
        // samples, so the comparison does not hang on which side of a hard edge is drawn at the
        // edge itself.
        const double t = (i + 0.5) / 8192;
        const glm::vec3 ours = drawn.evaluate(t, GradientWeight::Oklab, mix)._color;
        const std::array<double, 3> theirs = cssDrawing(c, t);
        for (int ch = 0; ch < 3; ++ch)
            most = std::max(most, std::abs(double(ours[ch]) - theirs[std::size_t(ch)]));
    }
    // Within a step, unless the 32 stops ran out first; then as stated.
    if (imported->stops.size() < 32) {
        EXPECT_LE(most, 1.0 / 255.0);
    } else {
        // The small allowance is for the sampling: these points need not be the ones where the
        // import measured its own largest difference.
        EXPECT_LE(most, imported->curveDifference.value_or(0.0) + 0.05 / 255.0);
    }
    if (imported->curveDifference) {
        EXPECT_NEAR(*imported->curveDifference, most, 0.05 / 255.0) << "the stated difference is the drawn one";
    }
}

// Along a longer hue path every segment takes the long way round, so stops
// sampled along a hint's curve would each turn a whole circle: none is
// kept, and the import states how far its straight drawing is off.
TEST(CssHintsAlongALongerHue, StatedNotFollowed)
{
    // The same gradient written twice, as CSS text and as hand-placed stops with a hint at 0.3
    // after stop 0. The description is left blank, as nothing here prints it.
    const HintCase c{"", "linear-gradient(in oklch longer hue, red, 30%, blue)", {{{1, 0, 0}, 0}, {{0, 0, 1}, 1}}, {{0, 0.3}},
                     HintCase::OklchLonger};
    const auto result = quillet::readCssGradient(c.css);
    const auto *imported = std::get_if<ImportedGradient>(&result);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->sampledStops, 0);
    ASSERT_TRUE(imported->curveDifference.has_value());
    const ColorGradient drawn(imported->stops, *imported->blend, imported->pins);
    double most = 0.0;
    for (int i = 0; i < 8192; ++i) {
        const double t = (i + 0.5) / 8192;
        const glm::vec3 ours = drawn.evaluate(t, GradientWeight::Oklab, GradientMix::Oklab)._color;
        const std::array<double, 3> theirs = cssDrawing(c, t);
        for (int ch = 0; ch < 3; ++ch)
            most = std::max(most, std::abs(double(ours[ch]) - theirs[std::size_t(ch)]));
    }
    // Makes sure that there is a visible difference to state. Without it the comparison below
    // could also pass for an import that follows the hint and states next to nothing.
    EXPECT_GT(most, 1.0 / 255.0);
    EXPECT_NEAR(*imported->curveDifference, most, 0.01 * most) << "the stated difference is the drawn one";
}

constexpr std::array<double, 3> Red{1, 0, 0}, Lime{0, 1, 0}, Blue{0, 0, 1}, Yellow{1, 1, 0}, Black{0, 0, 0},
    White{1, 1, 1};

// In the row with a moved stop, white asks for 0.6 behind the hint at 0.8 and goes to 0.8.
// Measured from black at 0.1 the hint is then at (0.8 - 0.1) / (0.8 - 0.1) = 1, so black holds up
// to 0.8 and white starts there. In the row without a position, yellow is spread to 0.5 between
// red and blue without counting the hint, which then lies (0.6 - 0.5) / 0.5 = 0.2 into the second
// segment.
INSTANTIATE_TEST_SUITE_P(
    Table, CssHints,
    ::testing::Values(
        HintCase{"a hint early", "linear-gradient(red, 30%, blue)", {{Red, 0}, {Blue, 1}}, {{0, 0.3}}},
        HintCase{"in linear light", "linear-gradient(to right in srgb-linear, red 0%, 20%, lime 50%, blue 100%)",
                 {{Red, 0}, {Lime, 0.5}, {Blue, 1}}, {{0, 0.2}}, HintCase::SrgbLinear},
        HintCase{"two hints, more than the stops can follow within a step",
                 "linear-gradient(to right in srgb-linear, red 0%, 20%, lime 50%, 90%, blue 100%)",
                 {{Red, 0}, {Lime, 0.5}, {Blue, 1}}, {{0, 0.2}, {1, 0.9}}, HintCase::SrgbLinear},
        HintCase{"a stop before the hint moves up to it, the hint then on it",
                 "linear-gradient(#000 10%, 80%, #fff 60%)", {{Black, 0}, {Black, 0.1}, {White, 0.8}, {White, 1}},
                 {{1, 0.8}}},
        HintCase{"a hint on the stop before it", "linear-gradient(red, lime 40%, 40%, blue)",
                 {{Red, 0}, {Lime, 0.4}, {Blue, 1}}, {{1, 0.4}}},
        HintCase{"a stop without a position spread as CSS spreads it", "linear-gradient(red, yellow, 60%, blue)",
                 {{Red, 0}, {Yellow, 0.5}, {Blue, 1}}, {{1, 0.6}}},
        HintCase{"in Oklab", "linear-gradient(in oklab, red, 25%, blue)", {{Red, 0}, {Blue, 1}}, {{0, 0.25}},
                 HintCase::Oklab}),
    CaseName());

// SVG offsets pin the stops where every stop has one; stops without any are
// a list of colours.
TEST(SvgGradientPositions, OffsetsArePins)
{
    // Offsets come as plain fractions and as percentages, and both have to land on the same scale.
    // The last is 0.9, so a fourth stop, blue again, is expected at 1 to hold the colour to the
    // end.
    const auto offsets = quillet::readSvgGradient(
        "<svg><linearGradient><stop offset=\"0\" stop-color=\"red\"/><stop offset=\"40%\" stop-color=\"lime\"/>"
        "<stop offset=\"0.9\" stop-color=\"blue\"/></linearGradient></svg>");
    ASSERT_TRUE(std::holds_alternative<ImportedGradient>(offsets));
    EXPECT_EQ(std::get<ImportedGradient>(offsets).pins, (StopPins{std::nullopt, 0.4, 0.9, 1.0}));
    EXPECT_EQ(std::get<ImportedGradient>(offsets).stops.size(), 4u) << "blue flat from 0.9 to the end";
    const auto none = quillet::readSvgGradient(
        "<svg><linearGradient><stop stop-color=\"red\"/><stop stop-color=\"blue\"/></linearGradient></svg>");
    ASSERT_TRUE(std::holds_alternative<ImportedGradient>(none));
    EXPECT_TRUE(std::get<ImportedGradient>(none).pins.empty());
}

// An HSV segment's end whose channels differ by 1e-4 at most has hue 0, as
// in GIMP: from (0.5, 0.50005, 0.5) increasing to green, the segment turns
// through yellow (hue 60 halfway), not a whole turn from green.
TEST(GimpGradientHues, NearGreyEndsHaveHueZero)
{
    // The left colour's channels differ by 0.00005, below the limit, so its hue is 0 and not
    // green's 1/3. Halfway to green, increasing, the hue is 1/6, which is yellow. Saturation is
    // then about 0.5 and value (0.50005 + 0.7) / 2 = 0.600025, so red and green equal the value
    // and blue is 0.600025 * 0.5 = 0.3.
    const auto read = quillet::readGimpGradient("GIMP Gradient\n1\n0 0.5 1 0.5 0.50005 0.5 1 0 0.7 0 1 0 1\n");
    const auto *gradient = std::get_if<ImportedGradient>(&read);
    ASSERT_NE(gradient, nullptr);
    const ColorGradient drawn(gradient->stops, {}, gradient->pins);
    const glm::vec3 middle = drawn.evaluate(0.5, GradientWeight::Oklab, GradientMix::RGB)._color;
    EXPECT_NEAR(middle.r, 0.600025f, 1.0f / 255.0f);
    EXPECT_NEAR(middle.g, 0.600025f, 1.0f / 255.0f);
    EXPECT_NEAR(middle.b, 0.3f, 1.0f / 255.0f);
}

class SvgGradients : public ::testing::TestWithParam<ImportCase> {};

TEST_P(SvgGradients, ReadAsStops)
{
    expectCase(GetParam(), quillet::readSvgGradient(GetParam().text));
}

const QByteArray SvgHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";

// In the row on precedence a rule beats the stop-color attribute, stop.b beats .a by its element
// name, an id beats a class, the style attribute beats a rule, and an !important rule beats the
// style attribute. A stop with no colour from any of these is black, which is why several rows add
// a bare second stop: it makes up the minimum of two. The row on nesting turns 900 letters into
// 300 open g elements, above the limit of 256.
INSTANTIATE_TEST_SUITE_P(
    Table, SvgGradients,
    ::testing::Values(
        ImportCase{"attributes and style", SvgHead + "<defs><linearGradient id=\"g\">\n<stop offset=\"0\" stop-color=\"#ff0000\"/>\n"
                                                     "<stop offset=\"0.5\" style=\"stop-opacity: 1; stop-color: rgb(0, 0, 255)\"/>\n"
                                                     "<stop offset=\"1\"/></linearGradient></defs></svg>",
                   {{1, 0, 0}, {0, 0, 1}, {0, 0, 0}}, "", "g"},
        ImportCase{"the first with stops, through links",
                   SvgHead + "<radialGradient id=\"a\" xlink:href=\"#b\"/>\n<linearGradient id=\"c\"><stop stop-color=\"white\"/>"
                             "<stop stop-color=\"black\"/></linearGradient>\n<linearGradient id=\"b\" href=\"#c\"/></svg>",
                   {{1, 1, 1}, {0, 0, 0}}, "", "a"},
        ImportCase{"a link outside is not followed",
                   SvgHead + "<linearGradient id=\"a\" href=\"http://127.0.0.1:9/g.svg#x\"/><linearGradient id=\"d\">"
                             "<stop stop-color=\"lime\"/><stop stop-color=\"blue\"/></linearGradient></svg>",
                   {{0, 1, 0}, {0, 0, 1}}, "", "d"},
        ImportCase{"a circle of links", SvgHead + "<linearGradient id=\"a\" href=\"#b\"/><linearGradient id=\"b\" href=\"#a\"/></svg>", {},
                   "the gradients' links go round in a circle"},
        ImportCase{"too many links", [] {
                       QByteArray text = SvgHead;
                       // Builds g0 to g9, each linking to the next; g10 then links back to g0. The
                       // ring is 11 long, so the limit of 8 links is reached before any gradient
                       // comes round again, and the refusal names the limit and not the circle.
                       for (int k = 0; k < 10; ++k)
                           text += "<linearGradient id=\"g" + QByteArray::number(k) + "\" href=\"#g" + QByteArray::number(k + 1) + "\"/>";
                       return text + "<linearGradient id=\"g10\" href=\"#g0\"/></svg>";
                   }(),
                   {}, "more than 8 links"},
        // Gradients whose links go wrong do not block one that reads.
        ImportCase{"a circle before a gradient that reads",
                   SvgHead + "<linearGradient id=\"a\" href=\"#b\"/><linearGradient id=\"b\" href=\"#a\"/>"
                             "<linearGradient id=\"used\"><stop stop-color=\"red\"/><stop stop-color=\"blue\"/></linearGradient></svg>",
                   {{1, 0, 0}, {0, 0, 1}}, "", "used"},
        // style as CSS declarations: the last of a property wins, comments,
        // !important, any case; one that does not read falls back.
        ImportCase{"the last declaration wins",
                   SvgHead + "<linearGradient><stop style=\"stop-color:#ff0000; stop-color:#0000ff\"/>"
                             "<stop style=\"/* a; b */ STOP-COLOR: lime\"/></linearGradient></svg>",
                   {{0, 0, 1}, {0, 1, 0}}},
        ImportCase{"important and fallbacks",
                   SvgHead + "<linearGradient><stop style=\"stop-color: red !important; stop-color: blue\"/>"
                             "<stop stop-color=\"lime\" style=\"stop-color: nonsense\"/><stop style=\"stop-color: blue; stop-color: bleu\"/>"
                             "</linearGradient></svg>",
                   {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        ImportCase{"style rules by precedence",
                   SvgHead + "<style>/* tools */ .a { stop-color: red } stop.b { stop-color: lime } #c { stop-color: blue }\n"
                             "stop { stop-color: yellow } .d { stop-color: white !important } svg .e { stop-color: cyan }</style>"
                             "<linearGradient><stop class=\"a\" stop-color=\"black\"/><stop class=\"a b\"/><stop id=\"c\" class=\"b\"/>"
                             "<stop/><stop class=\"d\" style=\"stop-color: black\"/><stop class=\"a\" style=\"stop-color: #0000ff\"/>"
                             "<stop class=\"e\"/></linearGradient></svg>",
                   {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 1, 1}, {0, 0, 1}, {0, 1, 1}}},
        ImportCase{"descendant, child and attribute selectors and :first-child",
                   SvgHead + "<style>#g stop { stop-color: red } svg > stop { stop-color: white }\n"
                             "#g stop[offset=\"1\"] { stop-color: yellow } #g stop:first-child { stop-color: #0ff }\n"
                             "#g [data-k~=b i] { stop-color: #f0f }</style>"
                             "<linearGradient id=\"g\"><stop/><stop/><stop offset=\"1\"/><stop data-k=\"a B\"/></linearGradient></svg>",
                   {{0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}}, "", "g"},
        ImportCase{"a child selector and a descendant selector above it",
                   SvgHead + "<style>g > linearGradient > stop { stop-color: red } #h > stop { stop-color: lime } svg g #h stop { stop-color: blue }</style>"
                             "<g><g><linearGradient id=\"h\"><stop/><stop style=\"stop-color: white\"/></linearGradient></g></g></svg>",
                   {{0, 0, 1}, {1, 1, 1}}, "", "h"},
        ImportCase{"a child selector that needs the parent",
                   SvgHead + "<style>g > stop { stop-color: red } defs stop { stop-color: lime }</style>"
                             "<defs><linearGradient><stop stop-color=\"blue\"/><stop style=\"stop-color: white\"/></linearGradient></defs></svg>",
                   {{0, 1, 0}, {1, 1, 1}}},
        ImportCase{"rules after @charset, @import and @media",
                   SvgHead + "<style>@charset \"utf-8\"; @import url(a.css); .a { stop-color: red }\n"
                             "@media print { .a { stop-color: blue } } .b { stop-color: lime }</style>"
                             "<linearGradient><stop class=\"a\"/><stop class=\"b\"/></linearGradient></svg>",
                   {{1, 0, 0}, {0, 1, 0}}},
        ImportCase{"a selector list with one selector it cannot read drops the rule",
                   SvgHead + "<style>.a { stop-color: red } .a, .b::after { stop-color: blue } .a, stop + stop { stop-color: lime }</style>"
                             "<linearGradient><stop class=\"a\"/><stop/></linearGradient></svg>",
                   {{1, 0, 0}, {0, 0, 0}}},
        ImportCase{"specificity is a tuple: 101 classes do not outrank an id",
                   [] {
                       // One compound selector of 101 classes against a single id. Adding up
                       // weights such as 10 for a class and 100 for an id would let the classes
                       // win with 1010. The id's rule also comes first in the sheet, so it cannot
                       // win by order either.
                       QByteArray classes, selector;
                       for (int k = 0; k < 101; ++k)
                           classes += " c" + QByteArray::number(k), selector += ".c" + QByteArray::number(k);
                       return SvgHead + "<style>#s { stop-color: lime } " + selector + " { stop-color: red }</style>"
                              + "<linearGradient><stop id=\"s\" class=\"" + classes + "\"/><stop/></linearGradient></svg>";
                   }(),
                   {{0, 1, 0}, {0, 0, 0}}},
        ImportCase{"!important in the attribute makes it no value, as renderers draw it",
                   SvgHead + "<linearGradient><stop stop-color=\"red !important\"/><stop stop-color=\"blue\"/></linearGradient></svg>",
                   {{0, 0, 0}, {0, 0, 1}}},
        ImportCase{"more selectors than are read",
                   [] {
                       // The list starts with one selector and the loop adds 19999, twice the
                       // limit and all in one rule, so the count must include the members of a
                       // list and not just the rules.
                       QByteArray list = ".a";
                       for (int k = 1; k < 20000; ++k)
                           list += ",.a";
                       return SvgHead + "<style>\n" + list + " { stop-color: red }</style></svg>";
                   }(),
                   {}, "line 2: the style sheets have more than 10000 selectors (20000 and more)"},
        ImportCase{"more declarations than are read",
                   [] {
                       QByteArray block;
                       // 10001 declarations in a single block, one more than the limit, so
                       // counting rules or selectors would not notice them.
                       for (int k = 0; k < 10001; ++k)
                           block += "stop-color: red;";
                       return SvgHead + "<style>.a {" + block + "}</style></svg>";
                   }(),
                   {}, "line 2: the style sheets have more than 10000 declarations (10001 and more)"},
        ImportCase{"more stops than a gradient holds, counted before any rule is matched",
                   [] {
                       // The stops carry no colour of their own and would all turn red by the
                       // rule. The refusal still says 40 colours, so the count is that of the
                       // elements.
                       QByteArray stops;
                       for (int k = 0; k < 40; ++k)
                           stops += "<stop/>";
                       return SvgHead + "<style>stop { stop-color: red }</style><linearGradient>" + stops + "</linearGradient></svg>";
                   }(),
                   {}, "40 colours: a gradient has at most 32"},
        ImportCase{"elements nested deeper than are read",
                   SvgHead + QByteArray(300 * 3, 'x').replace("xxx", "<g>") + "</svg>", {}, "line 2: elements are nested more than 256 deep"},
        ImportCase{"a style sheet after the stops",
                   SvgHead + "<linearGradient><stop class=\"x\"/><stop/></linearGradient>"
                             "<style><![CDATA[ .x { stop-color: #00f } ]]></style></svg>",
                   {{0, 0, 1}, {0, 0, 0}}},
        ImportCase{"an element of too many attributes", [] {
                       QByteArray text = SvgHead + "<g";
                       // Each attribute gets its own name, a0 to a299: XML does not allow a name
                       // twice in one element, and the document would be refused as malformed
                       // before the limit is tested.
                       for (int k = 0; k < 300; ++k)
                           text += " a" + QByteArray::number(k) + "=\"1\"";
                       return text + "/></svg>";
                   }(),
                   {}, "line 2: an element has 300 attributes, more than the 256 read"},
        ImportCase{"a start tag over 64 KiB", SvgHead + "<g a=\"" + QByteArray(70000, 'x') + "\"/></svg>", {},
                   "line 2: an element's start tag is longer than 64 KiB"},
        ImportCase{"a DTD with entities", "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY a \"#ff0000\"><!ENTITY b \"&a;&a;&a;\">]>\n" + SvgHead
                                              + "<linearGradient><stop stop-color=\"&b;\"/><stop/></linearGradient></svg>",
                   {}, "line 2: the document has a DTD"},
        ImportCase{"a stop colour that is no colour", SvgHead + "<linearGradient>\n<stop stop-color=\"currentColor\"/></linearGradient></svg>",
                   {}, "line 3: \"currentColor\" is the colour of the element"},
        ImportCase{"a stop colour that does not read", SvgHead + "<linearGradient>\n<stop stop-color=\"bleu\"/></linearGradient></svg>",
                   {}, "line 3: \"bleu\" is no colour"},
        ImportCase{"no stops", SvgHead + "<linearGradient id=\"a\"/></svg>", {}, "no linearGradient or radialGradient with stops"},
        ImportCase{"broken XML", SvgHead + "<linearGradient>\n<stop stop-color=\"red\">\n</svg>", {}, "line 4: Opening and ending tag mismatch"}),
    CaseName());

// Told apart by content first, by the extension only where the content
// says nothing.
TEST(AnyGradient, ToldByContentThenExtension)
{
    struct Case {
        QByteArray text;
        // Only the name is passed to the reader, together with the text; no file of that name is
        // opened.
        const char *file;
        std::size_t stops;
    };
    // The first and third rows carry the extension of another format, .ggr on a palette and .css
    // on an SVG, so a reader that trusted the extension would refuse them or misread them. Only
    // the number of stops is checked, as the colours are covered by the tables above.
    const Case cases[] = {
        {"GIMP Palette\n0 0 0\n255 255 255\n", "looks.ggr", 2},
        {"linear-gradient(red, green, blue)", "", 3},
        {SvgHead + "<linearGradient><stop/><stop stop-color=\"red\"/></linearGradient></svg>", "x.css", 2},
        {"<div style=\"background: linear-gradient(red, blue)\"></div>", "", 2},
        {"{\"format\": \"quillet-gradient\", \"version\": 1, \"stops\": [[0, 0, 0], [1, 1, 1]]}", "", 2},
        // Markup that is no SVG document: its CSS, or its inline <svg>.
        {"<p class=\"x\" style=\"background: linear-gradient(red, lime, blue)\">Hello</p>", "", 3},
        {"<!DOCTYPE html><html><body><p>Hi<br></p><SVG width=\"10\"><linearGradient id=\"g\"><stop stop-color=\"red\"/>"
         "<stop stop-color=\"blue\"/><stop offset=\"1\" xlink:href=\"#x\" stop-color=\"lime\"/></linearGradient></SVG></body></html>",
         "page.html", 3},
        {"<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"><svg:linearGradient>"
         "<svg:stop stop-color=\"red\"/><svg:stop/></svg:linearGradient></svg:svg>",
         "", 2},
    };
    for (const Case &c : cases) {
        const auto result = quillet::readAnyGradient(c.text, QString::fromLatin1(c.file));
        ASSERT_TRUE(std::holds_alternative<ImportedGradient>(result))
            << c.text.toStdString() << ": " << std::get<ImportRefusal>(result).why.toStdString();
        EXPECT_EQ(std::get<ImportedGradient>(result).stops.size(), c.stops) << c.text.toStdString();
    }
    // Neither the text nor .txt points to a format. The refusal has to say that it is no gradient,
    // rather than pass on the complaint of whichever reader was tried last.
    const auto unknown = quillet::readAnyGradient("red, blue", QStringLiteral("colours.txt"));
    ASSERT_TRUE(std::holds_alternative<ImportRefusal>(unknown));
    EXPECT_TRUE(std::get<ImportRefusal>(unknown).why.startsWith(QStringLiteral("not a gradient")));
}

// The colours a palette lists, read line by line apart from the reader: its
// "R G B" lines as fractions of 255.
std::vector<std::array<float, 3>> listedColours(const QByteArray &text)
{
    // Needs no knowledge of the header's fields: a line counts as a colour if it has three fields
    // or more and the first is a whole number, which drops the name, the column count and the
    // comments.
    std::vector<std::array<float, 3>> colours;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const QList<QByteArray> fields = lines[k].simplified().split(' ');
        bool ok = false;
        // The comma runs toInt() for its effect on ok and then uses ok as the condition; the
        // number alone would not do, since 0 is both a valid red and the result of a failed
        // conversion. The size is tested first, so fields[0] to fields[2] exist.
        if (fields.size() >= 3 && (fields[0].toInt(&ok), ok))
            colours.push_back({byte(fields[0].toInt()), byte(fields[1].toInt()), byte(fields[2].toInt())});
    }
    return colours;
}

// GIMP's drawing of a gradient file, written from the format's definition
// apart from the reader: each segment's share of its right colour by its
// blending function (of the point and the midpoint, both relative to the
// segment), the colours mixed by it in RGB or in HSV round the hue. At a
// joint the later segment's colour is taken, as Quillet draws a hard edge.
class GimpDrawing
{
public:
    // Takes each line of 13 fields or more as a segment and passes over shorter ones, so the
    // header, name and count are not needed and bare segment lines work as well. Nothing is
    // validated; a file has to be one the reader accepted, and at() needs at least one segment.
    explicit GimpDrawing(const QByteArray &text)
    {
        const QList<QByteArray> lines = text.split('\n');
        for (const QByteArray &line : lines) {
            const QList<QByteArray> f = line.simplified().split(' ');
            if (f.size() < 13)
                continue;
            Segment s;
            s.from = f[0].toDouble(), s.middle = f[1].toDouble(), s.to = f[2].toDouble();
            // Fields 6 and 10, the alphas, are left out, as the import ignores them too.
            s.left = {f[3].toDouble(), f[4].toDouble(), f[5].toDouble()};
            s.right = {f[7].toDouble(), f[8].toDouble(), f[9].toDouble()};
            s.blend = f[11].toInt(), s.coloring = f[12].toInt();
            _segments.push_back(s);
        }
    }

    // Finds the segment, makes t and the midpoint relative to it, turns them into a share of the
    // right colour, and mixes by that share in RGB or in HSV.
    std::array<double, 3> at(double t) const
    {
        // Begins with the last segment, so a t at or beyond the final end still has one. The test
        // t < s.to leaves a joint to the segment on its right.
        const Segment *found = &_segments.back();
        for (const Segment &s : _segments)
            if (t < s.to) {
                found = &s;
                break;
            }
        const Segment &s = *found;
        const double width = s.to - s.from;
        // A segment of almost no width would divide by zero; both its midpoint and its point are
        // put at 0.5 instead.
        const double middle = width < 1e-10 ? 0.5 : (s.middle - s.from) / width;
        const double pos = width < 1e-10 ? 0.5 : (t - s.from) / width;
        const double f = share(s.blend, middle, pos);
        if (s.coloring == 0)
            return {s.left[0] + (s.right[0] - s.left[0]) * f, s.left[1] + (s.right[1] - s.left[1]) * f,
                    s.left[2] + (s.right[2] - s.left[2]) * f};
        const std::array<double, 3> a = hsv(s.left);
        const std::array<double, 3> b = hsv(s.right);
        double hue = 0.0;
        // Going up from blue (2/3) to red (0) has to pass through 1, so the way is 1 - 2/3 = 1/3.
        // Two equal hues take the same branch and give a whole turn, which is what makes a
        // red-to-red segment a full spectrum. The other branch mirrors this downwards.
        if (s.coloring == 1)
            hue = a[0] + (a[0] < b[0] ? b[0] - a[0] : 1.0 - (a[0] - b[0])) * f;
        else
            hue = a[0] - (b[0] < a[0] ? a[0] - b[0] : 1.0 - (b[0] - a[0])) * f;
        // Brings the hue back into one turn from either side: 1.2 becomes 0.2 and -0.1 becomes
        // 0.9.
        hue -= std::floor(hue);
        return rgb({hue, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f});
    }

    bool anyCurved() const
    {
        // Asks about the numbers in the file, not about what is visible: a segment of one colour
        // with its midpoint off centre counts. The tolerance covers positions rounded to six
        // decimals, for example 0.166667 in a segment from 0 to 0.333333, whose centre is
        // 0.1666665.
        for (const Segment &s : _segments)
            if (s.blend != 0 || s.coloring != 0 || std::abs(s.middle - 0.5 * (s.from + s.to)) > 1e-6)
                return true;
        return false;
    }

    // Whether some joint is off the grid of equal segments.
    bool offTheEvenGrid() const
    {
        // Segment k of n would start at k / n on an even grid. Starts at 0, 0.9 and 0.95 are off
        // it, as 1/3 and 2/3 were due; the tolerance of 1e-4 forgives rounded thirds.
        for (std::size_t k = 0; k < _segments.size(); ++k)
            if (std::abs(_segments[k].from - double(k) / _segments.size()) > 1e-4)
                return true;
        return false;
    }

private:
    struct Segment {
        // Positions on the whole gradient, in rising order; at() makes them relative to the
        // segment.
        double from, middle, to;
        std::array<double, 3> left, right;
        // blend selects the curve in share(): 0 and unknown values are linear, 5 is a step.
        // coloring 0 mixes in RGB, 1 turns the hue upwards, and any other value turns it
        // downwards.
        int blend, coloring;
    };

    // Two straight lines that meet at the midpoint with the value 0.5. With the midpoint at 0.2,
    // the point 0.1 gives 0.25 and 0.6 gives 0.5 + 0.5 * 0.4 / 0.8 = 0.75. The limits of 1e-10
    // avoid dividing by zero when the midpoint lies on an end.
    static double linear(double middle, double pos)
    {
        if (pos <= middle)
            return middle < 1e-10 ? 0.0 : 0.5 * pos / middle;
        return 1.0 - middle < 1e-10 ? 1.0 : 0.5 + 0.5 * (pos - middle) / (1.0 - middle);
    }

    static double share(int blend, double middle, double pos)
    {
        switch (blend) {
        case 1:
            // log 0.5 / log 1 at a midpoint on the right end: its limit.
            if (middle >= 1.0 - 1e-10)
                return pos >= 1.0 ? 1.0 : 0.0;
            // Gives 0.5 exactly at the midpoint, whatever its place. The lower bound of 1e-10
            // keeps log() away from 0.
            return std::pow(pos, std::log(0.5) / std::log(std::max(middle, 1e-10)));
        case 2:
            // Turns the linear share into half a sine wave, flat at both ends: 0.25 becomes
            // (sin(-45 degrees) + 1) / 2 = 0.146, and 0.5 stays 0.5.
            return (std::sin(-std::numbers::pi / 2 + std::numbers::pi * linear(middle, pos)) + 1.0) / 2.0;
        case 3:
            // A quarter circle that rises steeply at the start: a linear share of 0.5 becomes
            // 0.866. Case 4 is its counterpart, slow at first, with 0.134. Near the steep end
            // stops can follow the curve only if they lie close together.
            return std::sqrt(1.0 - std::pow(linear(middle, pos) - 1.0, 2));
        case 4:
            return 1.0 - std::sqrt(1.0 - std::pow(linear(middle, pos), 2));
        case 5:
            // The midpoint itself already takes the right colour, in line with the rule that the
            // later colour holds at a joint.
            return pos >= middle ? 1.0 : 0.0;
        default:
            return linear(middle, pos);
        }
    }

    // Hue in turns; a colour whose channels differ by 1e-4 at most is grey,
    // of hue 0.
    static std::array<double, 3> hsv(const std::array<double, 3> &c)
    {
        const double most = std::max({c[0], c[1], c[2]});
        const double least = std::min({c[0], c[1], c[2]});
        const double range = most - least;
        double hue = 0.0;
        // Leaves the hue at 0 for near-greys and, with that, keeps the divisions by range below
        // away from 0.
        if (range > 1e-4) {
            if (most == c[0])
                hue = (c[1] - c[2]) / range;
            else if (most == c[1])
                hue = 2.0 + (c[2] - c[0]) / range;
            else
                hue = 4.0 + (c[0] - c[1]) / range;
            hue /= 6.0;
            // A red-dominant colour with more blue than green comes out negative: magenta gives
            // -1/6, which is wrapped to 5/6. at() compares hues by size and needs them in one
            // turn.
            hue -= std::floor(hue);
        }
        // Black has no largest channel to divide by, so its saturation is set to 0.
        return {hue, most > 0.0 ? range / most : 0.0, most};
    }

    static std::array<double, 3> rgb(const std::array<double, 3> &h)
    {
        const double sector = h[0] * 6.0;
        // The remainder is needed because a tiny negative hue wrapped by at() can round to exactly
        // 1, which gives sector 6; it is folded back to sector 0, red. For hue 1/6 the sector is 1
        // with f = 0, so the result is v, v, p: yellow at full saturation.
        const int i = int(std::floor(sector)) % 6;
        const double f = sector - std::floor(sector);
        const double v = h[2], p = v * (1 - h[1]), q = v * (1 - h[1] * f), t = v * (1 - h[1] * (1 - f));
        switch (i) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
        }
    }

    std::vector<Segment> _segments;
};

// The largest difference in any channel between an imported gradient,
// drawn by Quillet's RGB mix, and GIMP's drawing of its file.
double largestDifference(const ImportedGradient &imported, const GimpDrawing &gimp, int samples = 8192)
{
    const ColorGradient drawn(imported.stops, {}, imported.pins);
    // Worked out once and handed to evaluate() for each sample, as the loop may run over more than
    // 250,000 points.
    const std::vector<double> weights = drawn.determineWeights(GradientWeight::Oklab);
    double most = 0.0;
    for (int i = 0; i < samples; ++i) {
        // The middles of equal steps, so the result is the largest difference seen at these points
        // and may lie slightly below the true one. That is why callers compare it with the stated
        // difference under a tolerance.
        const double t = (i + 0.5) / samples;
        const glm::vec3 ours = drawn.evaluate(t, weights, GradientMix::RGB)._color;
        const std::array<double, 3> theirs = gimp.at(t);
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(double(ours[c]) - theirs[std::size_t(c)]));
    }
    return most;
}

// Each blending function and colouring, midpoints in the middle and off it:
// followed by stops within one 8-bit step of GIMP's drawing, and the
// difference the import states is the one drawn.
struct CurveCase {
    const char *what;
    // Segment lines only, each with its line break; the test puts the header and the count in
    // front.
    QByteArray segments;
    // Has to equal the number of lines in segments, since the reader refuses a file whose count
    // does not match.
    int count = 1;
};

class GimpCurves : public ::testing::TestWithParam<CurveCase> {};

TEST_P(GimpCurves, FollowedWithinAStep)
{
    const QByteArray text = "GIMP Gradient\n" + QByteArray::number(GetParam().count) + "\n" + GetParam().segments;
    const auto result = quillet::readGimpGradient(text);
    const auto *imported = std::get_if<ImportedGradient>(&result);
    ASSERT_NE(imported, nullptr) << std::get<ImportRefusal>(result).why.toStdString();
    // Must be present even for a curve followed closely, since it says that stops stand in for a
    // curve.
    ASSERT_TRUE(imported->curveDifference.has_value());
    const double drawn = largestDifference(*imported, GimpDrawing(text));
    EXPECT_LE(drawn, 1.0 / 255.0);
    EXPECT_LE(*imported->curveDifference, 1.0 / 255.0);
    EXPECT_NEAR(*imported->curveDifference, drawn, 0.05 / 255.0) << "the stated difference is the drawn one";
    EXPECT_GT(imported->sampledStops, 0);
    // Sampled stops lie where the curve needs them, so an import with any of them has to list a
    // pin entry for each stop; an unpinned tail would be spread evenly and miss the curve.
    EXPECT_EQ(int(imported->stops.size()), int(imported->pins.size()));
    EXPECT_FALSE(imported->droppedBlendModes);
}

// The rows with colouring 1 and 2 turn the hue: red up to a half-bright green is a third of the
// circle with the value falling from 1 to 0.5, and blue at 2/3 down to yellow at 1/6 is half of
// it. In the last row only the middle segment is curved; the first and third have centred
// midpoints and need no stops between their ends.
INSTANTIATE_TEST_SUITE_P(
    Table, GimpCurves,
    ::testing::Values(
        CurveCase{"linear, midpoint off centre", "0 0.2 1 1 0 0 1 0 0 1 1 0 0\n"},
        CurveCase{"curved", "0 0.3 1 1 1 0 1 0 0 1 1 1 0\n"},
        CurveCase{"sine", "0 0.5 1 0 0 0 1 1 1 1 1 2 0\n"},
        CurveCase{"sine, midpoint off centre", "0 0.7 1 0 0 0 1 1 0.5 0 1 2 0\n"},
        CurveCase{"sphere increasing", "0 0.5 1 0 0 0 1 1 1 1 1 3 0\n"},
        CurveCase{"sphere decreasing", "0 0.5 1 0 0 0 1 1 1 1 1 4 0\n"},
        CurveCase{"a third of the hue circle, value falling", "0 0.5 1 1 0 0 1 0 0.5 0 1 0 1\n"},
        CurveCase{"hue decreasing, curved", "0 0.4 1 0 0 1 1 1 1 0 1 1 2\n"},
        CurveCase{"beside straight segments", "0 0.125 0.25 1 0 0 1 0 1 0 1 0 0\n0.25 0.3 0.6 0 1 0 1 0 0 1 1 3 0\n"
                                              "0.6 0.8 1 0 0 1 1 1 0 0 1 0 0\n", 3}),
    CaseName());

// A step (GIMP's blending function 5) is a hard edge at its midpoint.
TEST(GimpCurves, AStepIsAHardEdge)
{
    const auto result = quillet::readGimpGradient("GIMP Gradient\n1\n0 0.3 1 1 0 0 1 0 0 1 1 5 0\n");
    const auto *imported = std::get_if<ImportedGradient>(&result);
    ASSERT_NE(imported, nullptr);
    // Red at 0 and at 0.3, blue at 0.3 and at 1: two flat parts that meet in a hard edge. This is
    // exact with pins alone, so no difference is stated.
    EXPECT_EQ(imported->pins, (StopPins{std::nullopt, 0.3, 0.3, 1.0}));
    EXPECT_FALSE(imported->curveDifference.has_value());
    // Can ask for exactly 0, as both drawings hold pure red or pure blue at every sample. The
    // drawing is built from the segment line alone, without a header.
    EXPECT_EQ(largestDifference(*imported, GimpDrawing("0 0.3 1 1 0 0 1 0 0 1 1 5 0")), 0.0);
}

// Where the 32 stops cannot follow every curve within a step, the stops go
// where the drawing is furthest off and the import says by how much.
TEST(GimpCurves, WhereStopsRunOutTheDifferenceIsStated)
{
    QByteArray text = "GIMP Gradient\n12\n";
    // Twelve segments alternate between black to white and white to black along the steep quarter
    // circle. Neighbours meet in one colour, so the joints themselves are single stops and the
    // rest of the 32 go into the curves, too few for twelve of them. The 17 digits let each
    // position read back as the same double.
    for (int k = 0; k < 12; ++k)
        text += QByteArray::number(k / 12.0, 'g', 17) + ' ' + QByteArray::number((k + 0.5) / 12.0, 'g', 17) + ' '
                + QByteArray::number((k + 1) / 12.0, 'g', 17) + (k % 2 ? " 1 1 1 1 0 0 0 1 3 0\n" : " 0 0 0 1 1 1 1 1 3 0\n");
    const auto result = quillet::readGimpGradient(text);
    const auto *imported = std::get_if<ImportedGradient>(&result);
    ASSERT_NE(imported, nullptr) << std::get<ImportRefusal>(result).why.toStdString();
    EXPECT_EQ(imported->stops.size(), 32u);
    ASSERT_TRUE(imported->curveDifference.has_value());
    const double drawn = largestDifference(*imported, GimpDrawing(text));
    EXPECT_GT(*imported->curveDifference, 1.0 / 255.0);
    // The tolerance is relative and wide, since the curve's steepest part begins right at a
    // segment's end, where 8192 samples can easily pass by the exact peak.
    EXPECT_NEAR(*imported->curveDifference, drawn, 0.05 * drawn) << "the stated difference is the drawn one";
}

// Files other programs ship, where the machine has them (Debian's
// gimp-data). A palette's colours are its stops, one each, in order. A
// gradient is drawn by its pinned stops as GIMP draws it (its joints off
// the even grid, its curved and HSV segments followed) within one 8-bit
// step, or within the difference its import states where 32 stops do not
// allow that; the stated difference is the drawn one. A refusal is only
// for more colours than a gradient holds.
TEST(OtherProgramsFiles, ReadWhereInstalled)
{
    int read = 0;
    int offTheGrid = 0;
    int followed = 0;
    // A folder that does not exist lists no files, so the loop simply passes over it.
    for (const char *folder : {"/usr/share/gimp/2.0/gradients", "/usr/share/gimp/2.0/palettes"}) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString &name : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.read(1 << 20);
            const bool palette = name.endsWith(QLatin1String(".gpl"));
            const auto result = palette ? quillet::readGimpPalette(text) : quillet::readGimpGradient(text);
            // Counted before the result is looked at, so refused files also keep the test from
            // being skipped.
            ++read;
            if (const auto *refused = std::get_if<ImportRefusal>(&result)) {
                EXPECT_TRUE(refused->why.contains(QStringLiteral("at most 32")) || refused->why.contains(QStringLiteral("needs 2")))
                    << name.toStdString() << ": " << refused->why.toStdString();
                continue;
            }
            const ImportedGradient &imported = std::get<ImportedGradient>(result);
            if (palette) {
                const std::vector<std::array<float, 3>> listed = listedColours(text);
                ASSERT_EQ(imported.stops.size(), listed.size()) << name.toStdString();
                for (std::size_t k = 0; k < listed.size(); ++k)
                    EXPECT_EQ((std::array<float, 3>{imported.stops[k]._color.r, imported.stops[k]._color.g,
                                                    imported.stops[k]._color.b}),
                              listed[k])
                        << name.toStdString() << ": colour " << k;
                continue;
            }
            const GimpDrawing gimp(text);
            const double drawn = largestDifference(imported, gimp);
            const double stated = imported.curveDifference.value_or(0.0);
            EXPECT_EQ(imported.curveDifference.has_value(), gimp.anyCurved()) << name.toStdString();
            // One 8-bit step is allowed in any case; beyond it only as much as the import itself
            // states, with a little room for the sampling.
            EXPECT_LE(drawn, std::max(1.0 / 255.0, stated + 0.05 / 255.0)) << name.toStdString();
            // A stated difference above one step is excused only by having used up the 32 stops.
            // It is then measured again at 262,144 points, because the sharpest curves peak
            // between the samples of the coarser run, and has to agree within 1 %.
            if (stated > 1.0 / 255.0) {
                EXPECT_EQ(imported.stops.size(), 32u) << name.toStdString() << ": only where the stops ran out";
                // Drawn finely, for the sharpest curves' largest differences.
                EXPECT_NEAR(stated, largestDifference(imported, gimp, 1 << 18), 0.01 * stated)
                    << name.toStdString() << ": the stated difference is the drawn one";
            }
            // Adds the bool as 0 or 1, so both counters end as numbers of gradients.
            offTheGrid += gimp.offTheEvenGrid();
            followed += imported.sampledStops > 0;
        }
    }
    if (read == 0)
        GTEST_SKIP() << "no gradients or palettes of other programs here (gimp-data)";
    // Once any file has been read, these two demand that the set really exercised pinned joints
    // and curves; otherwise the loop could pass on straight, evenly spaced gradients without
    // testing either.
    EXPECT_GT(offTheGrid, 10) << "GIMP's gradients put their joints where their bands are";
    EXPECT_GT(followed, 10) << "GIMP's gradients curve, and turn round the hue";
}

} // namespace
