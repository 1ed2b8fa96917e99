#include "core/color.h"
#include "core/colormath/cylindrical.h"
#include "core/colormath/oklab.h"
#include "core/colormath/srgbcurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

using quillet::RowMatrix;

RowMatrix product(const RowMatrix &a, const RowMatrix &b)
{
    RowMatrix p{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k)
                p[r][c] += a[r][k] * b[k][c];
    return p;
}

double largestDifference(const RowMatrix &a, const RowMatrix &b)
{
    double largest = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(a[r][c] - b[r][c]));
    return largest;
}

constexpr RowMatrix Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The published tables as their author gives them: each inverse is the
// inverse to the ten decimals written, and the two ways from sRGB differ by
// what the chain's Oklab and true Oklab are said to differ by.
TEST(OklabMatrices, ThePublishedTablesAgree)
{
    EXPECT_LT(largestDifference(product(quillet::OklabLabToLms, quillet::OklabLmsToLab), Identity), 1e-7);
    EXPECT_LT(largestDifference(product(quillet::OklabLmsToLinearSrgb, quillet::OklabLinearSrgbToLms), Identity), 1e-7);
    const double chainAgainstTrue =
        largestDifference(product(quillet::OklabXyzToLms, quillet::SrgbToXyz), quillet::OklabLinearSrgbToLms);
    EXPECT_GT(chainAgainstTrue, 1e-5) << "two Oklabs, told apart by name";
    EXPECT_LT(chainAgainstTrue, 2e-4);
}

// Both Oklabs give white L = 1 and no chroma; the true one gives back the
// light it was given.
TEST(OklabMatrices, WhiteAndRoundTrips)
{
    const glm::dvec3 white = quillet::oklabOfLight({1.0, 1.0, 1.0});
    EXPECT_NEAR(white.x, 1.0, 1e-6);
    EXPECT_NEAR(std::hypot(white.y, white.z), 0.0, 1e-6);
    const glm::vec3 chainWhite = quillet::chainOklab({1.0f, 1.0f, 1.0f});
    EXPECT_NEAR(chainWhite.x, 1.0f, 1e-4f);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> component(0.0, 1.0);
    for (int k = 0; k < 200; ++k) {
        const glm::dvec3 light{component(random), component(random), component(random)};
        const glm::dvec3 back = quillet::lightOfOklab(quillet::oklabOfLight(light));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(back[c], light[c], 2e-6);
        const glm::vec3 stored(light);
        const glm::vec3 again = quillet::rgbOfChainOklab(quillet::chainOklab(stored));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(again[c], stored[c], 2e-6f);
    }
}

// OKLCH's hue has one convention, Color's: -pi..pi; the hue paths turn it
// into [0, 2 pi).
TEST(OklchHue, OneConvention)
{
    const struct {
        double a, b, hue, inOneTurn;
    } cases[] = {
        {1, 0, 0, 0},
        {0, 1, std::numbers::pi / 2, std::numbers::pi / 2},
        {-1, 1e-300, std::numbers::pi, std::numbers::pi},
        {0, -1, -std::numbers::pi / 2, 1.5 * std::numbers::pi},
        {-1, -1e-300, -std::numbers::pi, std::numbers::pi},
        {0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(quillet::oklchHue(c.a, c.b), c.hue) << c.a << ", " << c.b;
        EXPECT_DOUBLE_EQ(quillet::hueInOneTurn(quillet::oklchHue(c.a, c.b)), c.inOneTurn) << c.a << ", " << c.b;
    }
    Color colour(0.2f, 0.4f, 0.9f);
    colour.toColorSpace(ColorSpace::OKLAB);
    const glm::vec3 lab = colour._color;
    colour.toColorSpace(ColorSpace::OKLCH);
    EXPECT_NEAR(colour._color.z, quillet::oklchHue(lab.y, lab.z), 1e-6);
    EXPECT_LT(colour._color.z, 0.0f) << "a blue's hue is negative, not wrapped";
}

// The single-precision curve stays within a few float steps of the double
// one, on both sides of the edge and for negative values.
TEST(SrgbCurve, TheFloatCurveFollowsTheDoubleOne)
{
    for (int k = -300; k <= 1300; ++k) {
        const float c = float(k) / 1000.0f;
        const double exact = quillet::srgbToLinear(double(c));
        EXPECT_NEAR(quillet::srgbToLinearFloat(c), exact, 4.0 * std::numeric_limits<float>::epsilon() * std::max(1e-3, std::abs(exact)))
            << c;
        EXPECT_NEAR(quillet::linearToSrgb(quillet::srgbToLinear(double(c))), double(c), 1e-12) << c;
    }
    EXPECT_EQ(quillet::shortestNumberText(quillet::SrgbCurve::EncodeEdge), QStringLiteral("0.0031308"));
}

// HSL and HWB as CSS's sample code gives them, HSV as GIMP colours: a
// table of colours each reaches.
TEST(Cylinders, KnownColours)
{
    using Rgb = std::array<double, 3>;
    const struct {
        Rgb got, expected;
    } cases[] = {
        {quillet::hslToRgb(0, 1, 0.5), {1, 0, 0}},
        {quillet::hslToRgb(120, 1, 0.25), {0, 0.5, 0}},
        {quillet::hslToRgb(-120, 1, 0.5), {0, 0, 1}},
        {quillet::hslToRgb(600, 2, 0.5), {0, 0, 1}},
        {quillet::hwbToRgb(120, 0.2, 1.3), {0.2 / 1.5, 0.2 / 1.5, 0.2 / 1.5}},
        {quillet::hwbToRgb(60, 0.2, 0.2), {0.8, 0.8, 0.2}},
        {quillet::hsvToRgb({1.0 / 3.0, 1, 1}), {0, 1, 0}},
        {quillet::hsvToRgb({-0.5, 0.5, 0.8}), {0.4, 0.8, 0.8}},
    };
    for (const auto &c : cases)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c.got[std::size_t(k)], c.expected[std::size_t(k)], 1e-12) << &c - cases;
    const quillet::Hsv cyan = quillet::rgbToHsv({0.4, 0.8, 0.8}, 1e-4);
    EXPECT_NEAR(cyan.hue, 0.5, 1e-12);
    EXPECT_NEAR(cyan.saturation, 0.5, 1e-12);
    EXPECT_EQ(quillet::rgbToHsv({0.5, 0.50005, 0.5}, 1e-4).hue, 0.0) << "within the grey range: no hue";
}

} // namespace
