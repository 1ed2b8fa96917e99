// The gradient's blend spaces and hue paths against an evaluation written
// from their definitions (blendreference.h), and the Parts' rules kept to
// the last bit where the blend is the default.
#include "core/blend.h"
#include "core/colorgradient.h"
#include "core/colormath/srgbcurve.h"

#include "blendreference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using quillet::Blend;
using quillet::BlendSpace;
using quillet::HuePath;

ColorGradient gradientOf(const std::vector<glm::dvec3> &stops, Blend blend)
{
    std::vector<Color> colours;
    for (const glm::dvec3 &c : stops)
        colours.emplace_back(float(c.x), float(c.y), float(c.z));
    return ColorGradient(colours, blend);
}

// The stops as the program holds them: single precision.
std::vector<glm::dvec3> asStored(const std::vector<glm::dvec3> &stops)
{
    std::vector<glm::dvec3> stored;
    for (const glm::dvec3 &c : stops)
        stored.emplace_back(double(float(c.x)), double(float(c.y)), double(float(c.z)));
    return stored;
}

double largest(const glm::dvec3 &a, const Color &b)
{
    return std::max({std::abs(a.x - b._color.x), std::abs(a.y - b._color.y), std::abs(a.z - b._color.z)});
}

// 200 random gradients of 2 to 32 stops, each space and hue path on 20 of
// them; one in four has components beyond 0..1. All six bands at 1,000
// positions, within single-precision error of the definitions.
TEST(BlendSpaces, AgreeWithTheirDefinitions)
{
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> count(2, 32);
    std::uniform_real_distribution<double> inside(0.0, 1.0);
    std::uniform_real_distribution<double> beyond(-0.2, 1.3);
    std::uniform_real_distribution<double> position(-1.0, 2.0);
    // [beyond 0..1][space][hue]
    double worst[2][2][5] = {};
    double worstWeight = 0.0;
    for (int g = 0; g < 200; ++g) {
        const Blend blend{quillet::BlendSpaces[std::size_t(g % 2)], quillet::HuePaths[std::size_t(g / 2 % 5)]};
        std::vector<glm::dvec3> stops(std::size_t(count(random)));
        for (glm::dvec3 &c : stops)
            for (int k = 0; k < 3; ++k)
                c[k] = g % 4 == 3 ? beyond(random) : inside(random);
        stops = asStored(stops);
        const reference::Gradient want{stops, blend};
        const ColorGradient have = gradientOf(stops, blend);
        for (const auto &[weight, mix] : quillet::MapBands) {
            const std::vector<double> wantWeights = want.weights(weight);
            const std::vector<double> haveWeights = have.determineWeights(weight);
            for (std::size_t k = 0; k < stops.size(); ++k)
                worstWeight = std::max(worstWeight, std::abs(wantWeights[k] - haveWeights[k]));
            // The weights checked, the blends are compared over the same
            // segments: a weight off by a float's rounding moves a position
            // along a short segment by more than the blend's own error.
            for (int i = 0; i < 1000; ++i) {
                const double t = i < 500 ? i / 500.0 : position(random);
                const double error = largest(want.evaluate(t, haveWeights, mix), have.evaluate(t, haveWeights, mix));
                double &w = worst[g % 4 == 3][int(blend.space)][int(blend.hue)];
                w = std::max(w, error);
            }
        }
    }
    EXPECT_LT(worstWeight, 2e-6);
    // Stops beyond 0..1 reach Oklab where the chain amplifies a float's
    // rounding more.
    for (const int beyond : {0, 1})
        for (const BlendSpace space : quillet::BlendSpaces)
            for (const HuePath hue : quillet::HuePaths)
                EXPECT_LT(worst[beyond][int(space)][int(hue)], beyond ? 5e-5 : 2e-5)
                    << quillet::blendSpaceName(space).toStdString() << " " << quillet::huePathName(hue).toStdString()
                    << (beyond ? " beyond 0..1" : "");
}

// A stop of the given OKLCH (degrees) in the stored space's Oklab.
glm::dvec3 lchStop(double L, double C, double degrees)
{
    const double h = degrees * 3.14159265358979323846 / 180.0;
    return reference::fromChainOklab({L, C * std::cos(h), C * std::sin(h)});
}

double hueOf(const Color &c)
{
    const glm::dvec3 lab = reference::chainOklab({c._color.x, c._color.y, c._color.z});
    return std::fmod(std::atan2(lab.z, lab.y) * 180.0 / 3.14159265358979323846 + 360.0, 360.0);
}

double hueDistance(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

// Halfway along a segment across 0 degrees, both ways round, by each path.
TEST(HuePaths, CrossZeroAsCssDefines)
{
    struct Case {
        double from;
        double to;
        HuePath hue;
        double halfway;
    };
    const Case cases[] = {
        {350, 10, HuePath::Shorter, 0},     {350, 10, HuePath::Longer, 180},
        {350, 10, HuePath::Increasing, 0},  {350, 10, HuePath::Decreasing, 180},
        {10, 350, HuePath::Shorter, 0},     {10, 350, HuePath::Longer, 180},
        {10, 350, HuePath::Increasing, 180}, {10, 350, HuePath::Decreasing, 0},
        {30, 30, HuePath::Longer, 210},     {30, 30, HuePath::Shorter, 30},
        {100, 300, HuePath::Shorter, 20},   {100, 300, HuePath::Longer, 200},
    };
    for (const Case &c : cases)
        for (const BlendSpace space : quillet::BlendSpaces) {
            // Equal L and C, so that halfway the chroma is the stops'.
            const ColorGradient gradient =
                gradientOf({lchStop(0.7, 0.08, c.from), lchStop(0.7, 0.08, c.to)}, {space, c.hue});
            // Two stops, unweighted: segment 0 is [0, 0.5).
            const Color half = gradient.evaluate(0.25, GradientWeight::Unweighted, GradientMix::Oklab);
            if (space == BlendSpace::Stored) {
                EXPECT_LT(hueDistance(hueOf(half), c.halfway), 0.01)
                    << c.from << " to " << c.to << " " << quillet::huePathName(c.hue).toStdString() << ": " << hueOf(half);
            }
            // The RGB mix has no hue: the path changes nothing there.
            EXPECT_EQ(gradient.evaluate(0.25, GradientWeight::Unweighted, GradientMix::RGB)._color,
                      ColorGradient(gradient._colors, {space, HuePath::None})
                          .evaluate(0.25, GradientWeight::Unweighted, GradientMix::RGB)
                          ._color);
        }
}

// A grey has no hue: it takes its neighbour's, so the segment keeps one hue
// while its chroma grows (the longer path, from a hue to the same hue, goes
// once round the circle); between two greys nothing turns.
TEST(HuePaths, AchromaticStopsTakeTheOtherHue)
{
    // In true Oklab (the linear space) a grey has no chroma at all.
    const double h = 250 * 3.14159265358979323846 / 180.0;
    const glm::dvec3 light = reference::fromOklab({0.6, 0.12 * std::cos(h), 0.12 * std::sin(h)});
    const glm::dvec3 coloured{reference::encode(light.x), reference::encode(light.y), reference::encode(light.z)};
    for (const HuePath hue : {HuePath::Shorter, HuePath::Longer, HuePath::Increasing, HuePath::Decreasing}) {
        const ColorGradient gradient = gradientOf({{0.5, 0.5, 0.5}, coloured}, {BlendSpace::Linear, hue});
        for (const double t : {0.1, 0.25, 0.4}) {
            const Color c = gradient.evaluate(t, GradientWeight::Unweighted, GradientMix::Oklab);
            const glm::dvec3 lab = reference::oklab(
                {reference::decode(c._color.x), reference::decode(c._color.y), reference::decode(c._color.z)});
            const double got = std::fmod(std::atan2(lab.z, lab.y) * 180.0 / 3.14159265358979323846 + 360.0, 360.0);
            const double want = hue == HuePath::Longer ? 250 + 360 * t / 0.5 : 250;
            EXPECT_LT(hueDistance(got, want), 0.05) << quillet::huePathName(hue).toStdString() << " " << t;
        }
        const ColorGradient greys = gradientOf({{0.2, 0.2, 0.2}, {0.9, 0.9, 0.9}}, {BlendSpace::Linear, hue});
        for (const double t : {0.1, 0.25, 0.4, 0.7}) {
            const Color c = greys.evaluate(t, GradientWeight::Unweighted, GradientMix::Oklab);
            EXPECT_NEAR(c._color.r, c._color.g, 1e-5) << t;
            EXPECT_NEAR(c._color.g, c._color.b, 1e-5) << t;
        }
    }
}

// The two spaces differ where they should: #808080 has Oklab L 0.795 when
// taken as linear light, 0.600 once decoded; the RGB mix of black and white
// is 0.5 stored, and the encoding of half the light in linear light.
TEST(BlendSpaces, SayWhatTheirNamesSay)
{
    const float grey = 128.0f / 255.0f;
    EXPECT_NEAR(quillet::rgbToOklab({grey, grey, grey}, BlendSpace::Stored).x, 0.795, 5e-4);
    EXPECT_NEAR(quillet::rgbToOklab({grey, grey, grey}, BlendSpace::Linear).x, 0.600, 5e-4);
    const std::vector<glm::dvec3> blackWhite{{0, 0, 0}, {1, 1, 1}};
    EXPECT_FLOAT_EQ(gradientOf(blackWhite, {}).evaluate(0.25, GradientWeight::Unweighted, GradientMix::RGB)._color.r, 0.5f);
    EXPECT_NEAR(gradientOf(blackWhite, {BlendSpace::Linear, HuePath::None})
                    .evaluate(0.25, GradientWeight::Unweighted, GradientMix::RGB)
                    ._color.r,
                quillet::linearToSrgb(0.5), 1e-6);
    // The curve is odd, so stops beyond 0..1 come back as they went.
    for (const double c : {-0.7, -0.03, 0.02, 0.5, 1.4})
        EXPECT_NEAR(quillet::linearToSrgb(quillet::srgbToLinear(c)), c, 1e-12) << c;
}

// With the default blend every evaluation is the Parts' rule in single
// precision, bit for bit: the stops converted to the mix space with Color,
// Color::mix, and back to RGB.
TEST(BlendSpaces, DefaultsAreThePartsRuleExactly)
{
    std::mt19937 random(38);
    std::uniform_real_distribution<float> component(-0.1f, 1.1f);
    std::vector<ColorGradient> gradients{DefaultGradient};
    for (int g = 0; g < 20; ++g) {
        std::vector<Color> stops(std::size_t(2 + g));
        for (Color &c : stops)
            c = Color(component(random), component(random), component(random));
        gradients.emplace_back(stops, Blend{});
    }
    for (const ColorGradient &gradient : gradients) {
        const std::size_t n = gradient._colors.size();
        for (const auto &[weight, mix] : quillet::MapBands) {
            const std::vector<double> w = gradient.determineWeights(weight);
            const ColorSpace space = mix == GradientMix::RGB ? ColorSpace::RGB : ColorSpace::OKLAB;
            for (int i = 0; i < 257; ++i) {
                const double t = i / 256.0;
                std::size_t k = n - 1;
                for (std::size_t j = 0; j + 1 < n; ++j)
                    if (t - std::floor(t) < w[j + 1]) {
                        k = j;
                        break;
                    }
                const double x = t >= 1.0 ? 0.0 : t;
                if (x != t)
                    k = 0;
                Color from = gradient._colors[k];
                Color to = gradient._colors[(k + 1) % n];
                from.toColorSpace(space);
                to.toColorSpace(space);
                const double upper = k + 1 < n ? w[k + 1] : 1.0;
                Color blend = Color::mix(from, to, float((x - w[k]) / std::abs(upper - w[k])));
                blend.toColorSpace(ColorSpace::RGB);
                EXPECT_EQ(gradient.evaluate(t, weight, mix)._color, blend._color) << t;
            }
        }
    }
}

TEST(BlendNames, ReadBackAndDescribe)
{
    for (const BlendSpace space : quillet::BlendSpaces)
        EXPECT_EQ(quillet::blendSpaceNamed(quillet::blendSpaceName(space)), space);
    for (const HuePath hue : quillet::HuePaths)
        EXPECT_EQ(quillet::huePathNamed(quillet::huePathName(hue).toUpper()), hue);
    EXPECT_FALSE(quillet::blendSpaceNamed(QStringLiteral("display-p3")));
    EXPECT_FALSE(quillet::huePathNamed(QStringLiteral("specified")));
    // ASCII letters in any case, and no other letter that folds to one.
    EXPECT_EQ(quillet::blendSpaceNamed(QStringLiteral("STORED")), quillet::BlendSpace::Stored);
    EXPECT_FALSE(quillet::blendSpaceNamed(QString::fromUtf8("\u017ftored")));
    EXPECT_FALSE(quillet::huePathNamed(QString::fromUtf8("\u017fhorter")));
    EXPECT_FALSE(quillet::huePathNamed(QString::fromUtf8("LONGER\u212a")));
    EXPECT_EQ(quillet::blendDescription({}), QString());
    EXPECT_EQ(quillet::blendDescription({BlendSpace::Linear, HuePath::Longer}),
              QStringLiteral("linear light, OKLCH longer hue"));
}

} // namespace
