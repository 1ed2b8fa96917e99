#include "core/formats/targetkeys.h"

#include "core/colorgradient.h"

#include "casename.h"

#include <gtest/gtest.h>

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
    const double a = std::abs(c);
    return std::copysign(a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4), c);
}
double encode(double c)
{
    const double a = std::abs(c);
    return std::copysign(a <= 0.0031308 ? a * 12.92 : 1.055 * std::pow(a, 1.0 / 2.4) - 0.055, c);
}

Rgb oklabOfLinear(const Rgb &c)
{
    const double l = std::cbrt(0.4122214708 * c[0] + 0.5363325363 * c[1] + 0.0514459929 * c[2]);
    const double m = std::cbrt(0.2119034982 * c[0] + 0.6806995451 * c[1] + 0.1073969566 * c[2]);
    const double s = std::cbrt(0.0883024619 * c[0] + 0.2817188376 * c[1] + 0.6299787005 * c[2]);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s, 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Rgb linearOfOklab(const Rgb &lab)
{
    const double l = std::pow(lab[0] + 0.3963377774 * lab[1] + 0.2158037573 * lab[2], 3);
    const double m = std::pow(lab[0] - 0.1055613458 * lab[1] - 0.0638541728 * lab[2], 3);
    const double s = std::pow(lab[0] - 0.0894841775 * lab[1] - 1.2914855480 * lab[2], 3);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s, -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

struct Key {
    double position;
    Rgb colour; // stored (sRGB-encoded)
};

Rgb drawnByRule(const std::vector<Key> &keys, TargetDrawing::Space space, double t)
{
    if (t <= keys.front().position)
        return keys.front().colour;
    std::size_t k = 0;
    while (k + 2 < keys.size() && keys[k + 1].position <= t)
        ++k;
    const Key &a = keys[k];
    const Key &b = keys[k + 1];
    if (t >= b.position)
        return b.colour;
    const double u = (t - a.position) / (b.position - a.position);
    Rgb mixed{};
    if (space == TargetDrawing::Space::Stored) {
        for (std::size_t c = 0; c < 3; ++c)
            mixed[c] = a.colour[c] + (b.colour[c] - a.colour[c]) * u;
        return mixed;
    }
    Rgb from{decode(a.colour[0]), decode(a.colour[1]), decode(a.colour[2])};
    Rgb to{decode(b.colour[0]), decode(b.colour[1]), decode(b.colour[2])};
    if (space == TargetDrawing::Space::Oklab)
        from = oklabOfLinear(from), to = oklabOfLinear(to);
    for (std::size_t c = 0; c < 3; ++c)
        mixed[c] = from[c] + (to[c] - from[c]) * u;
    if (space == TargetDrawing::Space::Oklab)
        mixed = linearOfOklab(mixed);
    return {encode(mixed[0]), encode(mixed[1]), encode(mixed[2])};
}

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
        const double t = (i + 0.5) / samples;
        glm::vec3 exact = gradient.evaluate(t, weight, mix)._color;
        if (target.clamps)
            exact = glm::clamp(exact, 0.0f, 1.0f);
        const Rgb drawn = drawnByRule(keys, target.space, t);
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(double(exact[c]) - drawn[std::size_t(c)]));
    }
    return most;
}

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
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn.front().position, 0.0);
    EXPECT_EQ(drawn.back().position, 1.0);
    for (std::size_t k = 1; k < drawn.size(); ++k)
        EXPECT_GE(drawn[k].position, drawn[k - 1].position);
    if (c.target.mostKeys > 0) {
        EXPECT_LE(int(drawn.size()), c.target.mostKeys);
    }
    EXPECT_EQ(keys.exact, c.exact);
    const double measured = measuredDifference(gradient, c.weight, c.mix, c.target, drawn);
    EXPECT_NEAR(keys.largestDifference, measured, std::max(0.05 / 255.0, 0.02 * measured)) << "stated as drawn";
    if (c.exact) {
        EXPECT_EQ(drawn.size(), c.stops.size() + (c.pins.empty() || c.pins.back() != 1.0 ? 1 : 0));
        EXPECT_LT(measured, 1e-5);
    } else if (c.target.mostKeys == 0 || int(drawn.size()) < c.target.mostKeys) {
        EXPECT_LE(measured, 1.0 / 255.0) << "within a step where the keys did not run out";
    }
}

const std::vector<Color> Four{Color(0.1f, 0.14f, 0.5f), Color(1.0f, 0.92f, 0.23f), Color(0.91f, 0.12f, 0.39f),
                              Color(0.0f, 0.3f, 0.25f)};
const std::vector<Color> Bright{Color(0.1f, 0.14f, 0.5f), Color(4.0f, 2.0f, 0.5f), Color(0.91f, 0.12f, 0.39f)};
const std::vector<Color> Twelve{Color(0.08f, 0.07f, 0.2f), Color(0.2f, 0.1f, 0.36f), Color(0.42f, 0.13f, 0.45f),
                                Color(0.65f, 0.2f, 0.45f), Color(0.85f, 0.33f, 0.38f), Color(0.96f, 0.5f, 0.3f),
                                Color(0.99f, 0.7f, 0.35f), Color(1.0f, 0.86f, 0.55f), Color(0.8f, 0.85f, 0.75f),
                                Color(0.5f, 0.7f, 0.8f), Color(0.28f, 0.45f, 0.68f), Color(0.15f, 0.22f, 0.42f)};
const Blend Linear{BlendSpace::Linear, HuePath::None};
const Blend Longer{BlendSpace::Linear, HuePath::Longer};
const StopPins HardEdgeAndEnd{std::nullopt, 0.5, 0.5, 1.0};

using Space = TargetDrawing::Space;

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
    const TargetDrawing clamps{Space::Stored, 0, true};
    EXPECT_TRUE(quillet::targetKeys(ColorGradient(Bright), GradientWeight::Oklab, GradientMix::RGB, clamps).clamped);
    EXPECT_FALSE(quillet::targetKeys(ColorGradient(Four), GradientWeight::Oklab, GradientMix::RGB, clamps).clamped);
    EXPECT_FALSE(quillet::targetKeys(ColorGradient(Bright), GradientWeight::Oklab, GradientMix::RGB, {Space::Linear}).clamped);
    const TargetKeys exact = quillet::targetKeys(ColorGradient(Four), GradientWeight::Oklab, GradientMix::RGB, {Space::Stored});
    EXPECT_EQ(quillet::targetKeysText(exact), QStringLiteral("exact"));
    const TargetKeys clamped = quillet::targetKeys(ColorGradient(Bright), GradientWeight::Oklab, GradientMix::RGB, clamps);
    EXPECT_TRUE(quillet::targetKeysText(clamped).endsWith(QStringLiteral(", clamped to 0..1")))
        << quillet::targetKeysText(clamped).toStdString();
}

} // namespace
