/*
 * Checks what gradient exports hold by reading them back with code kept apart from the writers. A
 * reader turns a file's text into keys, drawnByRule blends those keys as the target program would,
 * and measuredDifference compares the result with the gradient's own band. Colours pass between
 * these helpers as stored, sRGB-encoded values, so a reader of linear values has to encode them
 * first. Further tests read ramp images texel by texel, run exported scripts under python3, import
 * tables and presets, and walk a binary swatch file block by block. The tests share constant
 * stops, blends and pins and no mutable state.
 */
#include "core/formats/gradientformats.h"
#include "core/formats/targetkeys.h"

#include "core/colorgradient.h"

#include "casename.h"

#include "core/formats/ramptexture.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using quillet::Blend;
using quillet::BlendSpace;
using quillet::HuePath;
using quillet::TargetDrawing;
using quillet::TargetKeys;

using Rgb = std::array<double, 3>;

// The drawing rules of the targets, written from their documentation apart
// from the writers: keys blended straight between neighbours in the stored
// values, in linear light (each decoded by the sRGB curve, blended, encoded
// again), or in Oklab of linear light (Ottosson's published matrices); the
// end keys held beyond 0 and 1.
double decode(double c)
{
    // The curve is mirrored about 0: the size is converted and the sign put back. Blends can leave
    // 0..1 on the low side, and pow of a negative base with the exponent 2.4 would be NaN.
    const double a = std::abs(c);
    return std::copysign(a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4), c);
}
double encode(double c)
{
    // Inverse of decode, with the same mirroring. The two thresholds belong together: 0.04045 /
    // 12.92 is about 0.0031308, so a value takes the straight piece in both directions or in
    // neither.
    const double a = std::abs(c);
    return std::copysign(a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1.0 / 2.4) - 0.055, c);
}

Rgb oklabOfLinear(const Rgb &c)
{
    // Each row of weights sums to 1, so a grey of linear value g gives l = m = s = cbrt(g), a
    // lightness of about cbrt(g) and two colour axes of about 0. cbrt takes negative input, so
    // out-of-range colours need no special case.
    const double l = std::cbrt(0.4122214708 * c[0] + 0.5363325363 * c[1] + 0.0514459929 * c[2]);
    const double m = std::cbrt(0.2119034982 * c[0] + 0.6806995451 * c[1] + 0.1073969566 * c[2]);
    const double s = std::cbrt(0.0883024619 * c[0] + 0.2817188376 * c[1] + 0.6299787005 * c[2]);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s, 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Rgb linearOfOklab(const Rgb &lab)
{
    // Cubing undoes the cbrt in oklabOfLinear and keeps the sign, since pow with the whole
    // exponent 3 is defined for a negative base.
    const double l = std::pow(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2], 3);
    const double m = std::pow(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2], 3);
    const double s = std::pow(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2], 3);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s, -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

// One key as a target draws it. Lists of keys are kept in order of position, and two keys may
// share a position to make a hard edge.
struct Key {
    double position;
    Rgb colour; // stored (sRGB-encoded)
};

// Expects at least two keys, positions never decreasing. It finds the pair of keys around t, then
// blends the pair in the target's space and returns a stored value whichever space that was.
Rgb drawnByRule(const std::vector<Key> &keys, TargetDrawing::Space space, double t)
{
    if (t <= keys.front().position)
        return keys.front().colour;
    std::size_t k = 0;
    // The bound k + 2 < size keeps keys[k + 1] valid in the lines below. Because the comparison is
    // <=, the later of two keys at one position takes over: with keys at 0, 0.5, 0.5, 1 and t =
    // 0.5, k goes from 0 to 2 and the blend starts from the third key.
    while (k + 2 < keys.size() && keys[k + 1].position <= t)
        ++k;
    const Key &a = keys[k];
    const Key &b = keys[k + 1];
    // Holds the last colour, and also keeps the division below from being by zero: past this point
    // a.position <= t < b.position, so the two positions differ.
    if (t >= b.position)
        return b.colour;
    const double u = (t - a.position) / (b.position - a.position);
    Rgb mixed{};
    // A stored target blends the encoded numbers directly, so there is nothing to decode or
    // encode. Halfway between 0 and 1 this gives 0.5, where a linear target gives encode(0.5),
    // about 0.735.
    if (space == TargetDrawing::Space::Stored) {
        for (std::size_t c = 0; c < 3; ++c)
            mixed[c] = a.colour[c] + (b.colour[c] - a.colour[c]) * u;
        return mixed;
    }
    Rgb from{decode(a.colour[0]), decode(a.colour[1]), decode(a.colour[2])};
    Rgb to{decode(b.colour[0]), decode(b.colour[1]), decode(b.colour[2])};
    // The comma joins both conversions into one statement under the if, so that the two ends
    // always change space together.
    if (space == TargetDrawing::Space::Oklab)
        from = oklabOfLinear(from), to = oklabOfLinear(to);
    for (std::size_t c = 0; c < 3; ++c)
        mixed[c] = from[c] + (to[c] - from[c]) * u;
    // The steps back run in reverse order: out of Oklab to linear light first, then through the
    // sRGB curve, since encode expects linear values.
    if (space == TargetDrawing::Space::Oklab)
        mixed = linearOfOklab(mixed);
    return {encode(mixed[0]), encode(mixed[1]), encode(mixed[2])};
}

// Reduces the exporter's knots to plain keys. The colours are copied with no conversion, so they
// are taken to be stored values already, as drawnByRule needs.
std::vector<Key> keysOf(const TargetKeys &keys)
{
    std::vector<Key> out;
    for (const quillet::GradientKnot &knot : keys.keys)
        out.push_back({knot.position, {knot.color._color.r, knot.color._color.g, knot.color._color.b}});
    return out;
}

// The largest difference in any channel between a target's drawing of its
// keys, by its rule, and the gradient's own band (clamped for a target that
// clamps).
double measuredDifference(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, const TargetDrawing &target,
                          const std::vector<Key> &keys, int samples = 8192)
{
    double most = 0.0;
    for (int i = 0; i < samples; ++i) {
        // Samples lie at the middle of equal steps, so none falls on 0, on 1 or, with the 8192
        // steps used here, on a hard edge at 0.5; the nearest are 1/16384 to either side. Which
        // key wins exactly at an edge therefore does not enter the measure.
        const double t = (i + 0.5) / samples;
        glm::vec3 exact = gradient.evaluate(t, weight, mix)._color;
        // Only the band is limited to 0..1; the keys are drawn as they came. A key left outside
        // the range for a clamping target would thus show up as a difference.
        if (target.clamps)
            exact = glm::clamp(exact, 0.0f, 1.0f);
        const Rgb drawn = drawnByRule(keys, target.space, t);
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(double(exact[c]) - drawn[std::size_t(c)]));
    }
    return most;
}

// One row of the table below: a gradient, the weight and mix that place and blend its stops, and
// the target to reduce it for. Empty pins mean that no stop is pinned.
struct KeysCase {
    const char *what;
    std::vector<Color> stops;
    Blend blend;
    StopPins pins;
    GradientWeight weight;
    GradientMix mix;
    TargetDrawing target;
    bool exact; // the target blends as the band does
};

// Has no state of its own; each test gets its row through GetParam().
class TargetKeysFollow : public ::testing::TestWithParam<KeysCase> {};

// Keys within one 8-bit step of the band where the target's key limit
// allows, the stated difference the drawn one, and the stops as they are
// where the target blends as the band does.
TEST_P(TargetKeysFollow, WithinAStepOrAsStated)
{
    const KeysCase &c = GetParam();
    const ColorGradient gradient(c.stops, c.blend, c.pins);
    const TargetKeys keys = quillet::targetKeys(gradient, c.weight, c.mix, c.target);
    const std::vector<Key> drawn = keysOf(keys);
    // Stops the test here on a shorter list, because drawnByRule reads keys in pairs and front()
    // and back() need an element.
    ASSERT_GE(drawn.size(), 2u);
    // The ends must be exactly 0 and 1, not merely close, since a target holds its end colours
    // beyond the outermost keys.
    EXPECT_EQ(drawn.front().position, 0.0);
    EXPECT_EQ(drawn.back().position, 1.0);
    // Equal neighbours pass, because a hard edge is two keys at one position.
    for (std::size_t k = 1; k < drawn.size(); ++k)
        EXPECT_GE(drawn[k].position, drawn[k - 1].position);
    // A mostKeys of 0 means that the target has no limit.
    if (c.target.mostKeys > 0) {
        EXPECT_LE(int(drawn.size()), c.target.mostKeys);
    }
    EXPECT_EQ(keys.exact, c.exact);
    const double measured = measuredDifference(gradient, c.weight, c.mix, c.target, drawn);
    // The allowance is a twentieth of an 8-bit step, or 2 % of the measured value once that is
    // larger, which happens above 2.5/255. It leaves room for the export and this test finding the
    // maximum at different sample points.
    EXPECT_NEAR(keys.largestDifference, measured, std::max(0.05 / 255.0, 0.02 * measured)) << "stated as drawn";
    if (c.exact) {
        // Without a stop pinned at 1, the gradient runs back to stop 0, which needs one more key:
        // Four gives 5 keys unpinned, but 4 with HardEdgeAndEnd. An empty optional compares
        // unequal to 1.0, and the test for empty comes first so that back() is not called on an
        // empty list.
        EXPECT_EQ(drawn.size(), c.stops.size() + (c.pins.empty() || c.pins.back() != 1.0 ? 1 : 0));
        // Not zero, because the band is computed in floats and the rule above in doubles.
        EXPECT_LT(measured, 1e-5);
    } else if (c.target.mostKeys == 0 || int(drawn.size()) < c.target.mostKeys) {
        // Checked only while keys are left over: with a limit of 8, a result of 7 keys has to be
        // within 1/255, while one of 8 keys is held only to the difference it states.
        EXPECT_LE(measured, 1.0 / 255.0) << "within a step where the keys did not run out";
    }
}

// Every component lies within 0..1, so clamping must leave these stops alone.
const std::vector<Color> Four{Color(0.1f, 0.14f, 0.5f), Color(1.0f, 0.92f, 0.23f), Color(0.91f, 0.12f, 0.39f),
                              Color(0.0f, 0.3f, 0.25f)};
// The middle stop exceeds 1 in red and green, which tells targets that clamp from those that keep
// the values.
const std::vector<Color> Bright{Color(0.1f, 0.14f, 0.5f), Color(4.0f, 2.0f, 0.5f), Color(0.91f, 0.12f, 0.39f)};
// Unpinned, these need 13 keys, the twelve stops and stop 0 again at 1, which is more than a limit
// of 8 allows.
const std::vector<Color> Twelve{Color(0.08f, 0.07f, 0.2f), Color(0.2f, 0.1f, 0.36f), Color(0.42f, 0.13f, 0.45f),
                                Color(0.65f, 0.2f, 0.45f), Color(0.85f, 0.33f, 0.38f), Color(0.96f, 0.5f, 0.3f),
                                Color(0.99f, 0.7f, 0.35f), Color(1.0f, 0.86f, 0.55f), Color(0.8f, 0.85f, 0.75f),
                                Color(0.5f, 0.7f, 0.8f), Color(0.28f, 0.45f, 0.68f), Color(0.15f, 0.22f, 0.42f)};
const Blend Linear{BlendSpace::Linear, HuePath::None};
const Blend Longer{BlendSpace::Linear, HuePath::Longer};
// Fits only gradients of exactly four stops, as pins must match the stops in number. Stop 0 stays
// unpinned because it is fixed at 0; the second and third stops share 0.5, and the last one ends
// the gradient at 1 instead of letting it return to stop 0.
const StopPins HardEdgeAndEnd{std::nullopt, 0.5, 0.5, 1.0};

using Space = TargetDrawing::Space;

// A row is exact when the band's blending matches the target's space and the stops fit as they
// are. Matching spaces alone are not enough: twelve stops into eight keys run out of keys, and the
// clamped HDR row has to change colours, so both expect false. When adding a row, work out the
// last field from these conditions.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetKeysFollow,
    ::testing::Values(
        KeysCase{"stored RGB into a stored target", Four, {}, {}, GradientWeight::Oklab, GradientMix::RGB, {Space::Stored}, true},
        KeysCase{"linear RGB into a linear target", Four, Linear, {}, GradientWeight::RGB, GradientMix::RGB, {Space::Linear}, true},
        KeysCase{"linear Oklab into an Oklab target", Four, Linear, {}, GradientWeight::Unweighted, GradientMix::Oklab,
                 {Space::Oklab}, true},
        KeysCase{"pinned, a hard edge and an end at 1, exact", Four, {}, HardEdgeAndEnd, GradientWeight::Oklab, GradientMix::RGB,
                 {Space::Stored}, true},
        KeysCase{"stored Oklab mix into a stored target", Four, {}, {}, GradientWeight::Oklab, GradientMix::Oklab,
                 {Space::Stored}, false},
        KeysCase{"linear light into a stored target", Four, Linear, HardEdgeAndEnd, GradientWeight::RGB, GradientMix::RGB,
                 {Space::Stored}, false},
        KeysCase{"a longer hue into a linear target of 32 keys", Four, Longer, {}, GradientWeight::Oklab, GradientMix::Oklab,
                 {Space::Linear, 32}, false},
        KeysCase{"stored into a linear target", Four, {}, {}, GradientWeight::Oklab, GradientMix::RGB, {Space::Linear, 32}, false},
        KeysCase{"twelve stops into eight keys", Twelve, {}, {}, GradientWeight::Oklab, GradientMix::RGB, {Space::Stored, 8},
                 false},
        KeysCase{"four stops into eight keys, in Oklab", Four, {}, {}, GradientWeight::Oklab, GradientMix::Oklab,
                 {Space::Stored, 8}, false},
        KeysCase{"HDR kept", Bright, Linear, {}, GradientWeight::Oklab, GradientMix::RGB, {Space::Linear}, true},
        KeysCase{"HDR clamped", Bright, {}, {}, GradientWeight::Oklab, GradientMix::RGB, {Space::Stored, 0, true}, false}),
    CaseName());

// Clamping is said where a component leaves 0..1, and only there.
TEST(TargetKeys, ClampingIsSaid)
{
    // The fields are the space, the key limit (0 for none) and whether the target clamps.
    const TargetDrawing clamps{Space::Stored, 0, true};
    EXPECT_TRUE(quillet::targetKeys(ColorGradient(Bright), GradientWeight::Oklab, GradientMix::RGB, clamps).clamped);
    EXPECT_FALSE(quillet::targetKeys(ColorGradient(Four), GradientWeight::Oklab, GradientMix::RGB, clamps).clamped);
    // The same bright stops into a target that does not clamp: it takes both an out-of-range
    // component and a clamping target to set the flag.
    EXPECT_FALSE(quillet::targetKeys(ColorGradient(Bright), GradientWeight::Oklab, GradientMix::RGB, {Space::Linear}).clamped);
    const TargetKeys exact = quillet::targetKeys(ColorGradient(Four), GradientWeight::Oklab, GradientMix::RGB, {Space::Stored});
    EXPECT_EQ(quillet::targetKeysText(exact), QStringLiteral("exact"));
    const TargetKeys clamped = quillet::targetKeys(ColorGradient(Bright), GradientWeight::Oklab, GradientMix::RGB, clamps);
    // Only the ending is compared, so the wording of the difference before it may change without
    // breaking this test.
    EXPECT_TRUE(quillet::targetKeysText(clamped).endsWith(QStringLiteral(", clamped to 0..1")))
        << quillet::targetKeysText(clamped).toStdString();
}


// The keys a file gives its program, read from its text apart from the
// writers, with the space the program blends them in; colours as stored
// (a program's linear values encoded again).
struct ReadKeys {
    // In file order, which the readers keep and drawnByRule depends on; nothing here sorts them.
    std::vector<Key> keys;
    TargetDrawing::Space space = TargetDrawing::Space::Stored;
    bool clamps = false;
};

// Reads a comma-separated list such as "0.5f, 1.0f" into 0.5 and 1.0. Empty parts are dropped, so
// a trailing comma adds no number, while a part that does not parse counts as 0.
std::vector<double> numbersIn(const QString &list)
{
    std::vector<double> numbers;
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts))
        numbers.push_back(part.trimmed().remove(u'f').toDouble());
    return numbers;
}

// Pairs offset k with the colour that starts at k * stride in the flat list. A stride of 4 skips
// an alpha: key 2 reads numbers 8, 9 and 10 and passes over 11. The colour list must be long
// enough for every offset, as it is indexed without a check.
std::vector<Key> keysFrom(const std::vector<double> &offsets, const std::vector<double> &colours, int stride, bool linear)
{
    std::vector<Key> keys;
    for (std::size_t k = 0; k < offsets.size(); ++k) {
        Rgb colour{colours[k * std::size_t(stride)], colours[k * std::size_t(stride) + 1], colours[k * std::size_t(stride) + 2]};
        if (linear)
            colour = {encode(colour[0]), encode(colour[1]), encode(colour[2])};
        keys.push_back({offsets[k], colour});
    }
    return keys;
}

// Handles both text layouts, which differ in the names of their array types; four selects the
// newer names.
ReadKeys readGodot(const QString &text, bool four)
{
    const QString floats = four ? QStringLiteral("PackedFloat32Array\\(([^)]*)\\)") : QStringLiteral("PoolRealArray\\(([^)]*)\\)");
    const QString colours = four ? QStringLiteral("PackedColorArray\\(([^)]*)\\)") : QStringLiteral("PoolColorArray\\(([^)]*)\\)");
    ReadKeys read;
    // When the file has no such line, the capture is empty and toInt() gives 0, which the next
    // line turns into the stored space.
    const int space = QRegularExpression(QStringLiteral("interpolation_color_space = (\\d)")).match(text).captured(1).toInt();
    read.space = space == 1 ? TargetDrawing::Space::Linear : space == 2 ? TargetDrawing::Space::Oklab : TargetDrawing::Space::Stored;
    read.keys = keysFrom(numbersIn(QRegularExpression(floats).match(text).captured(1)),
                         numbersIn(QRegularExpression(colours).match(text).captured(1)), 4, false);
    return read;
}

// Every line that is not empty is one key: the offset, then four colour components, which gives
// the stride of 4 below. There is no skipping of headers, so a line of any other kind would be
// read as a key.
ReadKeys readUnreal(const QString &text)
{
    std::vector<double> offsets;
    std::vector<double> colours;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const std::vector<double> row = numbersIn(line);
        offsets.push_back(row.at(0));
        colours.insert(colours.end(), row.begin() + 1, row.end());
    }
    // The values in the file are linear light, so keysFrom encodes them, while the space tells
    // drawnByRule to decode them again for blending.
    return {keysFrom(offsets, colours, 4, true), TargetDrawing::Space::Linear};
}

ReadKeys readUnity(const QString &text)
{
    std::vector<double> offsets;
    std::vector<double> colours;
    // The first group holds the three components and the second the key's time; both may carry an
    // f suffix, which is removed before the number is parsed.
    const QRegularExpression key(QStringLiteral("GradientColorKey\\(new Color\\(([^)]*)\\), ([^)]*)\\)"));
    for (auto match = key.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const std::vector<double> rgb = numbersIn(found.captured(1));
        colours.insert(colours.end(), rgb.begin(), rgb.end());
        offsets.push_back(found.captured(2).remove(u'f').toDouble());
    }
    return {keysFrom(offsets, colours, 3, false), TargetDrawing::Space::Stored};
}

// Takes the first preset of the outer array, whose points form one flat list of x, r, g, b. The x
// values are used as they stand and not rescaled, so a written preset has to span 0..1 to agree
// with the band.
ReadKeys readParaview(const QByteArray &text)
{
    const QJsonArray points = QJsonDocument::fromJson(text).array().at(0).toObject().value(QStringLiteral("RGBPoints")).toArray();
    std::vector<double> offsets;
    std::vector<double> colours;
    for (qsizetype k = 0; k < points.size(); k += 4) {
        offsets.push_back(points[k].toDouble());
        for (int c = 1; c <= 3; ++c)
            colours.push_back(points[k + c].toDouble());
    }
    return {keysFrom(offsets, colours, 3, false), TargetDrawing::Space::Stored};
}

ReadKeys readBlender(const QString &text)
{
    std::vector<double> offsets;
    std::vector<double> colours;
    // Matches tuples of the form (position, (r, g, b, a)). The position may have a sign or an
    // exponent, so a very small offset written as 1e-05 is still found.
    const QRegularExpression key(QStringLiteral("\\(([-0-9.e+]+), \\(([^)]*)\\)\\)"));
    for (auto match = key.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        offsets.push_back(found.captured(1).toDouble());
        const std::vector<double> rgba = numbersIn(found.captured(2));
        // Keeps r, g and b and drops the alpha, hence the stride of 3 below.
        colours.insert(colours.end(), rgba.begin(), rgba.begin() + 3);
    }
    return {keysFrom(offsets, colours, 3, true), TargetDrawing::Space::Linear};
}

// Borrows readBlender for the tuples. That reader encodes what it takes for linear values, so the
// loop decodes each component to get the written number back: a stored 0.5 comes out of it as
// about 0.735 and returns to 0.5.
ReadKeys readMatplotlib(const QString &text)
{
    ReadKeys read = readBlender(text);
    // The same tuples, of stored values, clipped by matplotlib.
    for (Key &key : read.keys)
        key.colour = {decode(key.colour[0]), decode(key.colour[1]), decode(key.colour[2])};
    read.space = TargetDrawing::Space::Stored;
    read.clamps = true;
    return read;
}

// A GMT table's slices, "z0 r/g/b z1 r/g/b" (0..255): each slice's ends as
// keys, blended on the stored values, clipped.
ReadKeys readGmt(const QString &text)
{
    // A table of n slices gives 2n keys. Where two slices meet, both ends are kept at the same
    // position, which drawnByRule handles as a hard edge, or as no visible step when the colours
    // agree.
    ReadKeys read;
    read.clamps = true;
    const auto colour = [](const QString &rgb) {
        const QStringList parts = rgb.split(u'/');
        return Rgb{parts[0].toDouble() / 255.0, parts[1].toDouble() / 255.0, parts[2].toDouble() / 255.0};
    };
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.simplified().split(u' ');
        // Besides comments this skips short lines such as "B 255/0/0", which has two fields where
        // a slice has at least four.
        if (line.startsWith(u'#') || fields.size() < 4)
            continue;
        read.keys.push_back({fields[0].toDouble(), colour(fields[1])});
        read.keys.push_back({fields[2].toDouble(), colour(fields[3])});
    }
    return read;
}

// Picks the reader by format id. Any id not named above the last line is read as Blender's tuples,
// so a new format with another layout needs its own branch.
ReadKeys readKeys(const QString &id, const QByteArray &text)
{
    const QString string = QString::fromUtf8(text);
    if (id == QLatin1String("cpt"))
        return readGmt(string);
    if (id == QLatin1String("matplotlib"))
        return readMatplotlib(string);
    if (id == QLatin1String("godot") || id == QLatin1String("godot3"))
        return readGodot(string, id == QLatin1String("godot"));
    if (id == QLatin1String("unreal"))
        return readUnreal(string);
    if (id == QLatin1String("unity"))
        return readUnity(string);
    if (id == QLatin1String("paraview"))
        return readParaview(text);
    return readBlender(string);
}

// Like KeysCase but without a weight, a target or an expected exactness: the test uses the Oklab
// weight throughout and takes the target's rule from the file itself.
struct FileCase {
    const char *what;
    std::vector<Color> stops;
    Blend blend;
    StopPins pins;
    GradientMix mix;
};

// Every program's file, its keys drawn by that program's documented rule:
// within one step of the band, or within the difference the export states
// where the program's key limit does not allow that; the stated difference
// is the drawn one. HDR stops go as they are (none of these clamps).
TEST(TargetFiles, DrawnByTheirProgramsRules)
{
    const FileCase cases[] = {
        {"stored, pinned, a hard edge and an end at 1", Four, {}, HardEdgeAndEnd, GradientMix::RGB},
        {"stored, Oklab mix", Four, {}, {}, GradientMix::Oklab},
        {"linear light", Four, Linear, {}, GradientMix::RGB},
        {"linear light, Oklab", Four, Linear, {}, GradientMix::Oklab},
        {"longer hue", Four, Longer, {}, GradientMix::Oklab},
        {"HDR in linear light", Bright, Linear, {}, GradientMix::RGB},
        {"twelve stops", Twelve, {}, {}, GradientMix::RGB},
    };
    // Each format is tried with each case, 56 files in total, so failures carry both names in the
    // message.
    for (const char *id : {"godot", "godot3", "unreal", "unity", "paraview", "blender", "matplotlib", "cpt"}) {
        const quillet::GradientFormat &format = quillet::gradientFormat(QString::fromLatin1(id));
        for (const FileCase &c : cases) {
            const std::string what = std::string(id) + ": " + c.what;
            const ColorGradient gradient(c.stops, c.blend, c.pins);
            const QByteArray text = quillet::writeGradient(gradient, GradientWeight::Oklab, c.mix, format, QStringLiteral("trial"));
            const ReadKeys read = readKeys(QString::fromLatin1(id), text);
            ASSERT_GE(read.keys.size(), 2u) << what << "\n" << text.toStdString();
            // Asks the exporter for the keys it claims to have used, to be set against those found
            // in the text. For each of these formats a missing answer is a failure.
            const std::optional<TargetKeys> stated = quillet::exportedKeys(gradient, GradientWeight::Oklab, c.mix, format);
            ASSERT_TRUE(stated.has_value()) << what;
            // A GMT table gives each slice both its ends.
            if (std::string(id) != "cpt") {
                EXPECT_EQ(read.keys.size(), stated->keys.size()) << what;
            }
            TargetDrawing target;
            // Space and clamping come from what was read, not from the exporter's own description,
            // so a file that names the wrong space is drawn wrongly here and fails.
            target.space = read.space;
            target.clamps = read.clamps;
            const double measured = measuredDifference(gradient, GradientWeight::Oklab, c.mix, target, read.keys);
            // Float text of linear values, encoded again, is a little off
            // the stored values near black.
            EXPECT_NEAR(stated->largestDifference, measured, std::max(0.1 / 255.0, 0.02 * measured)) << what;
            // The numbers are the key counts below which a step is demanded: 8, 32, or 1024 for
            // the rest. For cpt the count is of slice ends, so it reaches 1024 at 512 slices. One
            // side of each comparison is a std::string, which makes it compare text and not
            // pointers.
            if (read.keys.size() < (id == std::string("unity") ? 8u : id == std::string("blender") ? 32u : 1024u)) {
                EXPECT_LE(measured, 1.0 / 255.0 + 1e-5) << what;
            }
        }
    }
}

// Unity holds 8 colour keys, Blender 32 elements; Godot 4 writes the stops
// as they are where it blends as the band does, naming the space.
TEST(TargetFiles, LimitsAndSpaces)
{
    // The limit is expected to be used up: the stops and the closing key would take 13, so exactly
    // 8 must come out.
    const ColorGradient twelve(Twelve);
    EXPECT_EQ(readUnity(QString::fromUtf8(quillet::writeGradient(twelve, GradientWeight::Oklab, GradientMix::Oklab,
                                                                   quillet::gradientFormat(QStringLiteral("unity")))))
                  .keys.size(),
              8u);
    // The longer way round the hue bends far from a straight blend between the stops and calls for
    // extra keys, which still have to stay within 32.
    const ColorGradient longer(Four, Longer);
    EXPECT_LE(readBlender(QString::fromUtf8(quillet::writeGradient(longer, GradientWeight::Oklab, GradientMix::Oklab,
                                                                     quillet::gradientFormat(QStringLiteral("blender")))))
                  .keys.size(),
              32u);
    const ColorGradient linear(Four, Linear);
    const QByteArray oklab = quillet::writeGradient(linear, GradientWeight::Oklab, GradientMix::Oklab,
                                                    quillet::gradientFormat(QStringLiteral("godot")));
    EXPECT_TRUE(oklab.contains("interpolation_color_space = 2\n")) << oklab.toStdString();
    EXPECT_EQ(readGodot(QString::fromUtf8(oklab), true).keys.size(), Four.size() + 1) << "the stops, and stop 0 again at 1";
    const QByteArray stored = quillet::writeGradient(ColorGradient(Four), GradientWeight::Oklab, GradientMix::RGB,
                                                     quillet::gradientFormat(QStringLiteral("godot")));
    EXPECT_FALSE(stored.contains("interpolation_color_space")) << "sRGB is Godot's default";
}

// ParaView presets read back: the points' x, whatever their range, as
// pinned positions from 0 to 1; a space other than RGB said not kept.
TEST(TargetFiles, ParaviewPresetsReadBack)
{
    // Every stop after the first is pinned, so the positions do not depend on the weight and can
    // be compared exactly after the round trip.
    const ColorGradient gradient(Four, {}, HardEdgeAndEnd);
    const QByteArray text = quillet::writeGradient(gradient, GradientWeight::Oklab, GradientMix::RGB,
                                                   quillet::gradientFormat(QStringLiteral("paraview")), QStringLiteral("Dusk"));
    // The file name and the name inside differ in case, so the check for "Dusk" shows that the
    // name in the preset is the one used.
    const auto read = quillet::readAnyGradient(text, QStringLiteral("dusk.json"));
    // The message is evaluated only when the assertion fails, that is, when the result holds a
    // refusal; otherwise std::get would throw.
    ASSERT_TRUE(std::holds_alternative<quillet::ImportedGradient>(read)) << std::get<quillet::ImportRefusal>(read).why.toStdString();
    const auto &imported = std::get<quillet::ImportedGradient>(read);
    EXPECT_EQ(imported.name, QStringLiteral("Dusk"));
    EXPECT_EQ(imported.pins, HardEdgeAndEnd);
    // The x values run from -10 to 30, a span of 40, so the middle point lands at (0 + 10) / 40 =
    // 0.25 and the last at 1. The first becomes stop 0 and has no pin.
    const auto scaled = quillet::readAnyGradient(
        "[{\"Name\": \"s\", \"ColorSpace\": \"Lab\", \"RGBPoints\": [-10, 0, 0, 0, 0, 1, 0, 0, 30, 0, 0, 1]}]");
    ASSERT_TRUE(std::holds_alternative<quillet::ImportedGradient>(scaled));
    EXPECT_EQ(std::get<quillet::ImportedGradient>(scaled).pins, (StopPins{std::nullopt, 0.25, 1.0}));
    EXPECT_EQ(std::get<quillet::ImportedGradient>(scaled).unkeptSpace, QStringLiteral("Lab"));
    // Seven numbers do not divide into groups of four, so the preset is refused as a whole.
    const auto odd = quillet::readAnyGradient("[{\"RGBPoints\": [0, 1, 0, 0, 1, 0, 0]}]");
    ASSERT_TRUE(std::holds_alternative<quillet::ImportRefusal>(odd));
    EXPECT_TRUE(std::get<quillet::ImportRefusal>(odd).why.startsWith(QStringLiteral("RGBPoints holds 7 numbers")));
}

// The Blender script runs in Python with a stand-in for Blender's module
// that records what it is asked: one material named as the gradient (any
// text, quotes and line breaks too, stays a string), one Color Ramp whose
// elements are the keys, in order.
TEST(TargetFiles, TheBlenderScriptRunsAndNamesSafely)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Python searches the directory of the running script first, so the exported script's import
    // of bpy finds this file beside it.
    QFile stub(dir.filePath(QStringLiteral("bpy.py")));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    // The ramp begins with two elements, at 0 and 1, so the script has to reuse or remove them to
    // end with just its keys. Adding an element sorts the list; Python's sort is stable, so
    // elements at one position stay in the order they were added and a hard edge keeps its
    // direction. Going past 32 elements raises an error and fails the run.
    stub.write(R"PY(
class Element:
    def __init__(self, position):
        self.position = position
        self.color = (0.0, 0.0, 0.0, 1.0)
class Elements(list):
    def new(self, position):
        if len(self) >= 32:
            raise RuntimeError("Unable to add element to colorband (limit 32)")
        element = Element(position)
        self.append(element)
        self.sort(key=lambda e: e.position)
        return element
    def remove(self, element):
        list.remove(self, element)
class Ramp:
    def __init__(self):
        self.elements = Elements([Element(0.0), Element(1.0)])
        self.interpolation = "LINEAR"
class Node:
    def __init__(self, kind):
        self.type = kind
        self.label = ""
        self.color_ramp = Ramp()
class Nodes(list):
    def new(self, kind):
        node = Node(kind)
        self.append(node)
        return node
class Tree:
    def __init__(self):
        self.nodes = Nodes()
class Material:
    def __init__(self, name):
        self.name = name
        self.use_nodes = False
        self.node_tree = Tree()
class Materials(list):
    def new(self, name):
        material = Material(name)
        self.append(material)
        return material
class Data:
    materials = Materials()
data = Data()
)PY");
    stub.close();
    // Mixes both kinds of quote, a backslash followed by n, text that would close a call and begin
    // a statement, a real line break and a letter outside ASCII. Poor quoting would show as a
    // syntax error or a changed name.
    const QString name = QStringLiteral("dusk \"at\" 5\\n'); import os #\nline two \u00e9");
    const ColorGradient gradient(Four, Linear, HardEdgeAndEnd);
    const QByteArray script = quillet::writeGradient(gradient, GradientWeight::Oklab, GradientMix::Oklab,
                                                     quillet::gradientFormat(QStringLiteral("blender")), name);
    QFile file(dir.filePath(QStringLiteral("ramp.py")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The appended lines run in the same module, after the export, and print what was recorded as
    // JSON. Standard output must hold nothing else, or it will not parse below.
    file.write(script + "\nimport json, sys\nm = bpy.data.materials[0]\nband = m.node_tree.nodes[0].color_ramp\n"
                        "json.dump({'name': m.name, 'count': len(bpy.data.materials), 'type': m.node_tree.nodes[0].type,"
                        " 'elements': [[e.position] + list(e.color) for e in band.elements]}, sys.stdout)\n");
    file.close();
    QProcess python;
    python.setWorkingDirectory(dir.path());
    python.start(QStringLiteral("python3"), {QStringLiteral("ramp.py")});
    // Waits up to a minute; it also returns false when python3 cannot be started.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject run = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    // simplified() turns the line break into a space. The backslash and n are ordinary characters
    // and must survive as they are.
    EXPECT_EQ(run.value(QStringLiteral("name")).toString(), name.simplified()) << "the name on one line, as every export names";
    EXPECT_EQ(run.value(QStringLiteral("count")).toInt(), 1);
    EXPECT_EQ(run.value(QStringLiteral("type")).toString(), QStringLiteral("ShaderNodeValToRGB"));
    // Compares the text of the script with the effect of running it, so the count also shows that
    // neither of the ramp's two first elements was left over.
    const ReadKeys written = readBlender(QString::fromUtf8(script));
    const QJsonArray elements = run.value(QStringLiteral("elements")).toArray();
    ASSERT_EQ(std::size_t(elements.size()), written.keys.size());
    for (qsizetype k = 0; k < elements.size(); ++k) {
        const QJsonArray element = elements[k].toArray();
        EXPECT_NEAR(element[0].toDouble(), written.keys[std::size_t(k)].position, 1e-12) << k;
        // An element is the position followed by r, g, b and alpha, hence c + 1. readBlender has
        // encoded its colours, so the recorded linear value is encoded as well before comparing.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(encode(element[c + 1].toDouble()), written.keys[std::size_t(k)].colour[std::size_t(c)], 1e-6) << k;
    }
}


// The second stop goes well beyond 1, so the PNG test sees it clamped and the OpenEXR test sees it
// kept. There are four stops to suit HardEdgeAndEnd.
const std::vector<Color> RampStops{Color(0.1f, 0.14f, 0.5f), Color(3.0f, 1.5f, 0.2f), Color(0.91f, 0.12f, 0.39f),
                                   Color(0.0f, 0.3f, 0.25f)};

// PNG texels hold the band at their centres, clamped and rounded to their
// depth, every row alike, with PNG's sRGB chunk (rendering intent 0) after
// the header.
TEST(RampTextures, PngTexelsAtTheirCentres)
{
    const ColorGradient gradient(RampStops, Linear, HardEdgeAndEnd);
    const quillet::GradientFormat &png = quillet::gradientFormat(QStringLiteral("png"));
    for (const int bits : {8, 16}) {
        quillet::ExportOptions options;
        options.size = 64;
        options.height = 3;
        options.bits = bits;
        const QByteArray bytes = quillet::writeGradient(gradient, GradientWeight::Oklab, GradientMix::Oklab, png, {}, options);
        // The header ends at byte 33: 8 bytes of signature, then a chunk of 4 for the length, 4
        // for the type, 13 of data and 4 of checksum. The chunk compared here has one byte of
        // data, so it takes 4 + 4 + 1 + 4 = 13 bytes.
        EXPECT_EQ(bytes.mid(33, 13), QByteArray::fromHex("00000001735247420" "0aece1ce9")) << bits;
        const QImage image = QImage::fromData(bytes, "PNG");
        ASSERT_EQ(image.size(), QSize(64, 3)) << bits;
        // Byte 24 follows the signature (8), the chunk's length and type (4 + 4) and the width and
        // height (4 + 4); the colour type is the byte after it.
        EXPECT_EQ(int(quint8(bytes[24])), bits) << "IHDR's bit depth";
        EXPECT_EQ(int(quint8(bytes[25])), 2) << "IHDR's colour type: RGB";
        // Despite its name this is the number of steps from 0 to 1 at the given depth, so 0.5 /
        // step below is the largest error that rounding to the nearest level can cause.
        const double step = bits == 8 ? 255.0 : 65535.0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 64; ++x) {
                const glm::vec3 exact = glm::clamp(gradient.evaluate((x + 0.5) / 64, GradientWeight::Oklab, GradientMix::Oklab)._color,
                                                   0.0f, 1.0f);
                // Widens both depths to 16 bits, an 8-bit level v becoming 257 * v. As 257 * 255
                // is 65535, dividing by 65535 is right for either.
                const QRgba64 texel = image.pixelColor(x, y).rgba64();
                EXPECT_NEAR(texel.red() / 65535.0, exact.r, 0.5 / step + 1e-6) << bits << " texel " << x;
                EXPECT_NEAR(texel.green() / 65535.0, exact.g, 0.5 / step + 1e-6) << bits << " texel " << x;
                EXPECT_NEAR(texel.blue() / 65535.0, exact.b, 0.5 / step + 1e-6) << bits << " texel " << x;
            }
    }
}

// An in-memory stream for OpenEXR's reader.
class MemoryStream : public Imf::IStream
{
public:
    // The name given to the base class is only a label; no file of that name is opened.
    explicit MemoryStream(const QByteArray &bytes)
        : Imf::IStream("ramp.exr")
        , _bytes(bytes)
    {
    }
    // Copies n bytes and moves on, returning false once the last byte has been consumed.
    bool read(char c[], int n) override
    {
        // Tested before the copy, so a request for too much throws and leaves the position where
        // it was.
        if (_at + n > quint64(_bytes.size()))
            throw std::runtime_error("read past the end");
        std::memcpy(c, _bytes.constData() + _at, std::size_t(n));
        _at += quint64(n);
        return _at < quint64(_bytes.size());
    }
    uint64_t tellg() override { return _at; }
    // Takes any position; one past the end is caught by the next read.
    void seekg(uint64_t position) override { _at = position; }

private:
    // Held by value, because the test passes in a temporary that is gone by the time the reader
    // asks for bytes.
    QByteArray _bytes;
    quint64 _at = 0;
};

// OpenEXR texels, read by OpenEXR's own library, hold linear light: the
// band decoded by the sRGB curve at their centres, values beyond 1 kept, in
// half or single floats.
TEST(RampTextures, ExrHoldsLinearLightReadByOpenExr)
{
    const ColorGradient gradient(RampStops, Linear, HardEdgeAndEnd);
    const quillet::GradientFormat &exr = quillet::gradientFormat(QStringLiteral("exr"));
    for (const int bits : {16, 32}) {
        quillet::ExportOptions options;
        options.size = 50;
        options.height = 2;
        options.bits = bits;
        // Has to be declared before the file below, which reads from it for as long as it exists.
        MemoryStream stream(quillet::writeGradient(gradient, GradientWeight::RGB, GradientMix::RGB, exr, {}, options));
        Imf::InputFile file(stream);
        // Both corners of the window belong to it, so a width of 50 runs from 0 to 49 and the size
        // is the difference plus 1.
        const Imath::Box2i window = file.header().dataWindow();
        ASSERT_EQ(window.max.x - window.min.x + 1, 50);
        ASSERT_EQ(window.max.y - window.min.y + 1, 2);
        EXPECT_EQ(file.header().channels().findChannel("R")->type, bits == 16 ? Imf::HALF : Imf::FLOAT);
        // Interleaved r, g, b for 50 by 2 texels, 300 floats in total.
        std::vector<float> pixels(50 * 2 * 3);
        Imf::FrameBuffer buffer;
        // Each channel starts at its own float and steps 3 floats per texel and 150 per row. The
        // base addresses are those of texel (0, 0), so this relies on the window starting there,
        // as readPixels below does. Asking for FLOAT makes the library widen half values, and one
        // buffer serves both depths.
        for (int c = 0; c < 3; ++c)
            buffer.insert(std::string(1, "RGB"[c]), Imf::Slice(Imf::FLOAT, reinterpret_cast<char *>(pixels.data() + c),
                                                             3 * sizeof(float), 3 * 50 * sizeof(float)));
        file.setFrameBuffer(buffer);
        file.readPixels(0, 1);
        double brightest = 0.0;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 50; ++x) {
                const glm::vec3 stored = gradient.evaluate((x + 0.5) / 50, GradientWeight::RGB, GradientMix::RGB)._color;
                for (int c = 0; c < 3; ++c) {
                    const double light = decode(stored[c]);
                    // Row, texel and channel in the interleaved buffer: y = 1, x = 2, c = 1 is (50
                    // + 2) * 3 + 1 = 157.
                    const double read = pixels[std::size_t((y * 50 + x) * 3 + c)];
                    // The allowance grows with the value above 1 and is fixed below it. A half
                    // float has 11 significant bits, a rounding error of up to about 0.0005 of the
                    // value, which 1e-3 covers.
                    EXPECT_NEAR(read, light, (bits == 16 ? 1e-3 : 1e-6) * std::max(1.0, std::abs(light)) + 1e-6)
                        << bits << " texel " << x << " channel " << c;
                    brightest = std::max(brightest, read);
                }
            }
        // Guards against a clamp that the comparison above might share with evaluate. A stored 3.0
        // decodes to about 12.8, so even a texel a little off the stop is far above 1.5.
        EXPECT_GT(brightest, 1.5) << "the bright stop kept beyond 1";
    }
}


// The matplotlib file runs in Python with a stand-in for matplotlib that
// records the colour map made and registered: named as the gradient (any
// text stays a string), its colours the keys, 0 to 1.
TEST(TargetFiles, TheMatplotlibFileRunsAndRegistersItsMap)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A directory with an __init__.py is a package, which lets the script import both matplotlib
    // and matplotlib.colors from beside itself.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("matplotlib")));
    QFile package(dir.filePath(QStringLiteral("matplotlib/__init__.py")));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write("class Registry(dict):\n    def register(self, cmap):\n        self[cmap.name] = cmap\ncolormaps = Registry()\n");
    package.close();
    QFile colors(dir.filePath(QStringLiteral("matplotlib/colors.py")));
    ASSERT_TRUE(colors.open(QIODevice::WriteOnly));
    // from_list only keeps its arguments, so the test can look at exactly what the script passed.
    // N defaults to 256, which shows whether the script gives its own value.
    colors.write("class LinearSegmentedColormap:\n    @staticmethod\n    def from_list(name, colors, N=256):\n"
                 "        m = LinearSegmentedColormap()\n        m.name, m.colors, m.N = name, colors, N\n        return m\n");
    colors.close();
    // Without line breaks or doubled spaces, unlike the Blender test's name, so it has to come
    // back unchanged and is compared without simplified().
    const QString name = QStringLiteral("dusk \"x\"\\ ')\u00e9");
    const QByteArray script = quillet::writeGradient(ColorGradient(Four, Linear), GradientWeight::Oklab, GradientMix::RGB,
                                                     quillet::gradientFormat(QStringLiteral("matplotlib")), name);
    QFile file(dir.filePath(QStringLiteral("cmap.py")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Looks the registry up through the name matplotlib, so the exported script must import the
    // package under that name. JSON turns the recorded tuples into arrays.
    file.write(script + "\nimport json, sys\nm = list(matplotlib.colormaps.values())[0]\n"
                        "json.dump({'name': m.name, 'n': m.N, 'count': len(matplotlib.colormaps), 'colors': m.colors}, sys.stdout)\n");
    file.close();
    QProcess python;
    python.setWorkingDirectory(dir.path());
    python.start(QStringLiteral("python3"), {QStringLiteral("cmap.py")});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject run = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(run.value(QStringLiteral("name")).toString(), name);
    EXPECT_EQ(run.value(QStringLiteral("count")).toInt(), 1);
    EXPECT_EQ(run.value(QStringLiteral("n")).toInt(), 4096);
    const QJsonArray listed = run.value(QStringLiteral("colors")).toArray();
    ASSERT_GE(listed.size(), 2);
    // Each entry is a position with its colour. matplotlib needs such a list to begin at 0 and end
    // at 1 exactly.
    EXPECT_EQ(listed.first().toArray().at(0).toDouble(), 0.0);
    EXPECT_EQ(listed.last().toArray().at(0).toDouble(), 1.0);
}


// GMT tables read back as GMT writes them: slices' ends as pinned stops in
// the table's range taken as 0 to 1, a joint of two colours a hard edge,
// colours as r/g/b, #rrggbb, names, h-s-v, c/m/y/k or grey, the older
// layout of spaced numbers, an HSV table's "h s v"; a line that is no slice
// is refused with its number.
TEST(TargetFiles, GmtTablesReadBack)
{
    // Reports a refusal with its reason and hands back an empty gradient, so the test can go on.
    // The callers that index stops assert their number first.
    const auto read = [](const char *text) {
        const auto result = quillet::readAnyGradient(text, QStringLiteral("t.cpt"));
        EXPECT_TRUE(std::holds_alternative<quillet::ImportedGradient>(result))
            << text << ": " << (std::holds_alternative<quillet::ImportRefusal>(result) ? std::get<quillet::ImportRefusal>(result).why.toStdString() : "");
        return std::holds_alternative<quillet::ImportedGradient>(result) ? std::get<quillet::ImportedGradient>(result)
                                                                          : quillet::ImportedGradient{};
    };
    // Three slices have six ends, but the colours agree at both joints (#0000ff and blue, 0-1-1
    // twice), leaving four stops. Over the range -100 to 100 the value 0 lands at 0.5 and 50 at
    // 0.75. The B, F and N lines add no stops.
    const quillet::ImportedGradient mixed = read("# COLOR_MODEL = RGB\n-100 255/0/0 0 #0000ff\n0 blue 50 0-1-1\n"
                                                 "50 0-1-1 100 50\nB 255/0/0\nF 128\nN 128/128/128\n");
    ASSERT_EQ(mixed.stops.size(), 4u);
    EXPECT_EQ(mixed.pins, (StopPins{std::nullopt, 0.5, 0.75, 1.0}));
    EXPECT_EQ(mixed.stops[2]._color, glm::vec3(1, 0, 0)) << "h-s-v: hue 0 is red";
    EXPECT_NEAR(mixed.stops[3]._color.r, 50.0f / 255.0f, 1e-6f) << "a grey level";
    // The range is 0 to 2, so the joint at 1 lands at 0.5. Its two colours differ, and both are
    // kept there.
    const quillet::ImportedGradient edge = read("0 0/0/0 1 0/0/0\n1 255/255/255 2 255/255/255\n");
    EXPECT_EQ(edge.pins, (StopPins{std::nullopt, 0.5, 0.5, 1.0})) << "black to 0.5, then white";
    // Eight bare numbers are two groups of z, r, g, b, not a slice followed by extra fields.
    const quillet::ImportedGradient old = read("0 255 0 0 1 0 0 255\n");
    EXPECT_EQ(old.stops.size(), 2u);
    // The comment line decides how the spaced triples are read: under HSV, 240 1 1 is pure blue.
    const quillet::ImportedGradient hsv = read("# COLOR_MODEL = HSV\n0 240 1 1 1 120 1 1\n");
    ASSERT_EQ(hsv.stops.size(), 2u);
    EXPECT_EQ(hsv.stops[0]._color, glm::vec3(0, 0, 1));
    // One bad line refuses the whole table although the line before it is good; lines are counted
    // from 1.
    const auto refused = quillet::readAnyGradient("0 red 1 blue\n2 nocolour 3 red\n", QStringLiteral("t.cpt"));
    ASSERT_TRUE(std::holds_alternative<quillet::ImportRefusal>(refused));
    EXPECT_EQ(std::get<quillet::ImportRefusal>(refused).why, QStringLiteral("line 2: \"2 nocolour 3 red\" is no slice (z0 colour z1 colour)"));
}


// An Adobe Swatch Exchange file, read as its layout says: "ASEF", version
// 1.0, one block a stop, each a colour entry named by its hex (UTF-16 with
// its NUL), model "RGB ", three big-endian floats clamped to 0..1, type 2.
TEST(TargetFiles, SwatchExchangeLaidOutAsDocumented)
{
    const ColorGradient gradient(Bright);
    const QByteArray ase = quillet::writeGradient(gradient, GradientWeight::Oklab, GradientMix::RGB,
                                                  quillet::gradientFormat(QStringLiteral("ase")));
    const auto u16 = [&](qsizetype at) { return qFromBigEndian<quint16>(ase.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(ase.constData() + at); };
    ASSERT_TRUE(ase.startsWith("ASEF"));
    EXPECT_EQ(u16(4), 1);
    EXPECT_EQ(u16(6), 0);
    ASSERT_EQ(u32(8), Bright.size());
    // The blocks begin after 4 bytes of signature, two 2-byte version numbers and the 4-byte block
    // count.
    qsizetype at = 12;
    for (const Color &stop : Bright) {
        ASSERT_EQ(u16(at), 0x0001);
        // The length follows the 2-byte block type and counts the body only, which starts 6 bytes
        // into the block.
        const quint32 length = u32(at + 2);
        const qsizetype body = at + 6;
        // Counts UTF-16 units including the closing NUL, so the loop stops one short. A name such
        // as #rrggbb has 7 characters and 8 units.
        const quint16 units = u16(body);
        QString name;
        for (quint16 k = 0; k + 1 < units; ++k)
            name += QChar(u16(body + 2 + 2 * k));
        EXPECT_EQ(u16(body + 2 + 2 * (units - 1)), 0) << "the name's NUL";
        EXPECT_EQ(name, QColor::fromRgbF(std::clamp(stop._color.r, 0.0f, 1.0f), std::clamp(stop._color.g, 0.0f, 1.0f),
                                         std::clamp(stop._color.b, 0.0f, 1.0f))
                            .name());
        // Past the 2-byte count and the name; with 8 units that is 18 bytes into the body.
        const qsizetype model = body + 2 + 2 * units;
        EXPECT_EQ(ase.mid(model, 4), QByteArray("RGB "));
        for (int c = 0; c < 3; ++c) {
            // The floats follow the 4-byte model name. Their bits are put in the machine's order
            // as integers and then copied into a float, which changes no bit and allows the exact
            // comparison below.
            const quint32 bits = u32(model + 4 + 4 * c);
            float value = 0;
            std::memcpy(&value, &bits, 4);
            EXPECT_EQ(value, std::clamp(stop._color[c], 0.0f, 1.0f));
        }
        EXPECT_EQ(u16(model + 16), 2) << "a normal colour";
        // After the model's start come 4 bytes of name, 12 of floats and 2 of type, 18 in total.
        // With an 8-unit name the body is 18 + 18 = 36 bytes.
        EXPECT_EQ(qsizetype(length), model + 18 - body);
        at = body + qsizetype(length);
    }
    // No byte may be left over: three blocks of 6 + 36 bytes after the first 12 make 138.
    EXPECT_EQ(at, ase.size());
}

} // namespace
