/*
 * Checks Color against fixed numbers: conversions between colour spaces, the matrices behind them,
 * mixing, distance and the text form. A Color carries its components in _color and their space in
 * _space, and toColorSpace() rewrites both in place, so a test that needs the old value copies it
 * first. A table drives one parameterised conversion test, while plain tests cover repeats, round
 * trips and multi-step paths. The matrix tests read the shared set from Color::matrices().
 */
#include "core/color.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Converted while static objects are being initialised, before main(): the
// conversion matrices must already be usable then.
const Color WhiteInOklabAtStartup = [] {
    Color white(1.0f, 1.0f, 1.0f);
    white.toColorSpace(ColorSpace::OKLAB);
    return white;
}();

// Compares the components one by one with an absolute tolerance and ignores _space, so callers
// that care about the space check it themselves.
void expectNear(const Color &c, glm::vec3 expected, float tolerance, const char *what)
{
    EXPECT_NEAR(c._color.x, expected.x, tolerance) << what;
    EXPECT_NEAR(c._color.y, expected.y, tolerance) << what;
    EXPECT_NEAR(c._color.z, expected.z, tolerance) << what;
}

// One row of the table: linear RGB in, the target space and its three components out. A tolerance
// of 0 demands the exact value.
struct ConversionCase {
    const char *name;
    glm::vec3 rgb;
    ColorSpace space;
    glm::vec3 expected;
    float tolerance;
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, KnownValues)
{
    const ConversionCase c = GetParam();
    Color color(c.rgb.x, c.rgb.y, c.rgb.z);
    color.toColorSpace(c.space);
    EXPECT_EQ(color._space, c.space);
    expectNear(color, c.expected, c.tolerance, c.name);
}

// Grey shows that the input is linear light: Oklab lightness is the cube root, and 0.5^(1/3) =
// 0.7937. OkLCh holds lightness, chroma and hue in radians, so red's a and b of 0.22484 and
// 0.12580 become chroma 0.25764 and hue atan2(0.12580, 0.22484) = 0.51011. Hue keeps atan2's sign,
// hence blue's negative value. Black must be exact, including a hue of 0 where no direction
// exists.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversion,
    ::testing::Values(
        ConversionCase{"white XYZ is D65", {1, 1, 1}, ColorSpace::XYZ_SRGB, {0.95047f, 1.0f, 1.08883f}, 1e-5f},
        ConversionCase{"white Oklab", {1, 1, 1}, ColorSpace::OKLAB, {1.0f, 0.0f, 0.0f}, 1e-4f},
        ConversionCase{"grey is linear light", {0.5f, 0.5f, 0.5f}, ColorSpace::OKLAB, {0.793700526f, 0.0f, 0.0f}, 1e-4f},
        ConversionCase{"red Oklab", {1, 0, 0}, ColorSpace::OKLAB, {0.62799f, 0.22484f, 0.12580f}, 1e-5f},
        ConversionCase{"red OkLCh", {1, 0, 0}, ColorSpace::OKLCH, {0.62799f, 0.25764f, 0.51011f}, 1e-5f},
        ConversionCase{"blue's hue is negative", {0, 0, 1}, ColorSpace::OKLCH, {0.45201f, 0.31321f, -1.67449f}, 1e-4f},
        ConversionCase{"black XYZ", {0, 0, 0}, ColorSpace::XYZ_SRGB, {0, 0, 0}, 0.0f},
        ConversionCase{"black Oklab", {0, 0, 0}, ColorSpace::OKLAB, {0, 0, 0}, 0.0f},
        ConversionCase{"black OkLCh, hue too", {0, 0, 0}, ColorSpace::OKLCH, {0, 0, 0}, 0.0f}));

TEST(Conversion, WhiteKeepsOnlyATinyChroma)
{
    Color white(1, 1, 1);
    white.toColorSpace(ColorSpace::OKLAB);
    EXPECT_LT(std::abs(white._color.y), 1e-4f);
    EXPECT_LT(std::abs(white._color.z), 1e-4f);
}

TEST(Conversion, SameSpaceLeavesTheBitsAlone)
{
    for (const ColorSpace space : Color::ConversionOrder) {
        Color color(0.1f, -0.7f, 3.3e-8f, space);
        const glm::vec3 before = color._color;
        color.toColorSpace(space);
        // Comparing bytes rather than values catches even a changed sign of zero. A trip through
        // another space and back would round the components.
        EXPECT_EQ(std::memcmp(&before, &color._color, sizeof before), 0);
        EXPECT_EQ(color._space, space);
    }
}

TEST(Conversion, RoundTripsThroughOkLChWithinSinglePrecision)
{
    float worst = 0.0f;
    for (int r = 0; r <= 8; ++r)
        for (int g = 0; g <= 8; ++g)
            for (int b = 0; b <= 8; ++b) {
                // Eighths are exact in single precision, so the error measured below comes from
                // the two conversions and not from the 729 inputs.
                const glm::vec3 rgb(r / 8.0f, g / 8.0f, b / 8.0f);
                Color color(rgb.x, rgb.y, rgb.z);
                color.toColorSpace(ColorSpace::OKLCH);
                color.toColorSpace(ColorSpace::RGB);
                EXPECT_EQ(color._space, ColorSpace::RGB);
                const glm::vec3 error = glm::abs(color._color - rgb);
                worst = std::max({worst, error.x, error.y, error.z});
            }
    EXPECT_LE(worst, 1e-6f);
}

TEST(Conversion, StepsGoOneSpaceAtATime)
{
    // XYZ -> OkLCh and back through Oklab gives what the two hops give.
    Color direct(0.3f, 0.2f, 0.1f, ColorSpace::XYZ_SRGB);
    direct.toColorSpace(ColorSpace::OKLCH);
    Color hops(0.3f, 0.2f, 0.1f, ColorSpace::XYZ_SRGB);
    hops.toColorSpace(ColorSpace::OKLAB);
    hops.toColorSpace(ColorSpace::OKLCH);
    EXPECT_EQ(direct._color, hops._color);
}

// The published matrices, row by row (rows are outputs): linear sRGB to
// CIE XYZ for D65, and Oklab's two.
struct PublishedMatrix {
    const char *name;
    // A pointer to member lets one loop read each matrix from the shared ColorMatrices object.
    glm::mat3 ColorMatrices::*matrix;
    // Doubles, narrowed to float only when compared, so an entry must be the float nearest the
    // published digits.
    double rows[3][3];
};

const PublishedMatrix Published[] = {
    {"Msrgb", &ColorMatrices::Msrgb,
     {{0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.0721750}, {0.0193339, 0.1191920, 0.9503041}}},
    {"M1", &ColorMatrices::M1,
     {{0.8189330101, 0.3618667424, -0.1288597137},
      {0.0329845436, 0.9293118715, 0.0361456387},
      {0.0482003018, 0.2643662691, 0.6338517070}}},
    {"M2", &ColorMatrices::M2,
     {{0.2104542553, 0.7936177850, -0.0040720468},
      {1.9779984951, -2.4285922050, 0.4505937099},
      {0.0259040371, 0.7827717662, -0.8086757660}}},
};

TEST(Matrices, EveryEntryAsPublished)
{
    const ColorMatrices &m = Color::matrices();
    for (const PublishedMatrix &published : Published)
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                // glm stores column by column: [column][row].
                EXPECT_EQ((m.*published.matrix)[column][row], float(published.rows[row][column]))
                    << published.name << " row " << row << " column " << column;
}

TEST(Matrices, TrueInverses)
{
    const ColorMatrices &m = Color::matrices();
    for (const auto &[forward, inverse] : {std::pair{m.Msrgb, m.MsrgbInv}, {m.M1, m.M1Inv}, {m.M2, m.M2Inv}}) {
        const glm::mat3 product = inverse * forward;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(product[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
    }
}

TEST(Matrices, UsableDuringStaticInitialisation)
{
    EXPECT_NEAR(WhiteInOklabAtStartup._color.x, 1.0f, 1e-4f);
}

TEST(Mix, LinearUnclampedInTheFirstColoursSpace)
{
    // mix() blends raw components and takes the result's space from its first argument; c2 is not
    // converted. Halfway is (0.2 + 1.0) / 2 = 0.6, and at 2 the line runs on to 2 * c2 - c1 =
    // (1.8, -0.4, -1.6), outside the unit range.
    const Color c1(0.2f, 0.4f, 0.6f, ColorSpace::OKLAB);
    const Color c2(1.0f, 0.0f, -0.5f, ColorSpace::RGB);
    EXPECT_EQ(Color::mix(c1, c2, 0.0f)._color, c1._color);
    EXPECT_EQ(Color::mix(c1, c2, 1.0f)._color, c2._color);
    expectNear(Color::mix(c1, c2, 0.5f), {0.6f, 0.2f, 0.05f}, 1e-7f, "halfway");
    expectNear(Color::mix(c1, c2, 2.0f), 2.0f * c2._color - c1._color, 1e-6f, "beyond c2");
    EXPECT_EQ(Color::mix(c1, c2, 0.5f)._space, ColorSpace::OKLAB);
    EXPECT_EQ(Color::mix(c2, c1, 0.5f)._space, ColorSpace::RGB);
}

TEST(Distance, EuclideanAndSymmetric)
{
    const Color black(0, 0, 0);
    const Color white(1, 1, 1);
    const Color other(0.3f, -0.2f, 0.9f);
    EXPECT_FLOAT_EQ(Color::distance(black, white), 1.7320508f);
    EXPECT_EQ(Color::distance(white, other), Color::distance(other, white));
    EXPECT_EQ(Color::distance(other, other), 0.0f);
}

TEST(TextForm, NamesTheComponents)
{
    EXPECT_EQ(Color(1.0f, 0.5f, -0.25f).toString(), "Color(1.000000, 0.500000, -0.250000)");
}

} // namespace

namespace {

TEST(TextForm, HugeComponentsAreWrittenWhole)
{
    // In fixed notation 3e38 needs 39 digits before the point, so the whole text runs to well over
    // a hundred characters. The digits are the exact values of the nearest floats, not of the
    // decimal literals.
    const std::string text = Color(3e38f, -3e38f, 1e38f).toString();
    EXPECT_EQ(text.substr(0, 6), "Color(");
    EXPECT_EQ(text.back(), ')') << text;
    EXPECT_EQ(text, "Color(300000000549775575777803994281145270272.000000, "
                    "-300000000549775575777803994281145270272.000000, "
                    "99999996802856924650656260769173209088.000000)");
}

} // namespace
