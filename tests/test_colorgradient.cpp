/*
 * Tests gradients that run through their colour stops and back to the first, and the curves fitted
 * to them. determineWeights() places the stops in [0, 1), evaluate() blends between the stops
 * around a position, the fits reduce samples of evaluate() to a few coefficients a channel, and
 * buildColorMap() prints these as a shader function. The tests follow that path, so an error early
 * on shows in later ones too. Expected values come from small hand-worked gradients and from two
 * JSON files loaded at run time, and shared helpers compare colours, weights and fitted curves.
 */
#include "core/colorgradient.h"
#include "polynomialcode.h"
#include "core/code/colormapcode.h"
#include "referencenames.h"

#include "glslang.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr GradientWeight Weights[] = {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab};
constexpr GradientMix Mixes[] = {GradientMix::RGB, GradientMix::Oklab};

// Also requires the result to be in RGB, which an Oklab blend must have been converted back to. A
// tolerance of 0 asks for exact components.
void expectColor(const Color &c, glm::vec3 expected, float tolerance)
{
    EXPECT_EQ(c._space, ColorSpace::RGB);
    EXPECT_NEAR(c._color.x, expected.x, tolerance);
    EXPECT_NEAR(c._color.y, expected.y, tolerance);
    EXPECT_NEAR(c._color.z, expected.z, tolerance);
}

void expectWeights(const std::vector<double> &weights, std::vector<double> expected, double tolerance)
{
    ASSERT_EQ(weights.size(), expected.size());
    for (std::size_t k = 0; k < weights.size(); ++k)
        EXPECT_NEAR(weights[k], expected[k], tolerance) << "stop " << k;
}

// The rules for a set of weights: the first is exactly 0, they never fall, and the last stays
// below 1, since position 1 is stop 0 again. Equal weights are allowed, as equal neighbouring
// stops produce them.
void expectUsableWeights(const std::vector<double> &weights)
{
    ASSERT_FALSE(weights.empty());
    EXPECT_EQ(weights[0], 0.0);
    for (std::size_t k = 1; k < weights.size(); ++k) {
        EXPECT_GE(weights[k], weights[k - 1]);
        EXPECT_LT(weights[k], 1.0);
    }
}

TEST(Weights, DefaultGradientUnderEachRule)
{
    // Eighths are exact in binary, so these need no tolerance. The other two tables hold four
    // decimals, hence 5e-5, half of their last place.
    expectWeights(DefaultGradient.determineWeights(GradientWeight::Unweighted),
                  {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875}, 0.0);
    expectWeights(DefaultGradient.determineWeights(GradientWeight::RGB),
                  {0, 0.2604, 0.3760, 0.4600, 0.4911, 0.5854, 0.6703, 0.8281}, 5e-5);
    expectWeights(DefaultGradient.determineWeights(GradientWeight::Oklab),
                  {0, 0.3083, 0.3946, 0.4530, 0.4835, 0.5623, 0.6546, 0.8113}, 5e-5);
    EXPECT_EQ(DefaultGradient.determineWeights(), DefaultGradient.determineWeights(GradientWeight::Oklab));
}

TEST(Weights, ClosingSegmentCountsInTheTotalOnly)
{
    // Black to red and red to yellow are 1 long; the closing yellow to black
    // is sqrt(2), which only enlarges the total.
    const ColorGradient gradient{Color(0, 0, 0), Color(1, 0, 0), Color(1, 1, 0)};
    // The total is 3.41421, so the weights come to 0, 0.29289 and 0.58579. Dividing by the two
    // inner segments alone would put yellow at 1, which already belongs to black.
    const double total = 2.0 + double(std::sqrt(2.0f));
    expectWeights(gradient.determineWeights(GradientWeight::RGB), {0.0, 1.0 / total, 2.0 / total}, 1e-7);
}

TEST(Weights, EqualNeighboursShareAWeightAndAreNeverBlendedBetween)
{
    const Color grey(0.5f, 0.5f, 0.5f);
    // Under the RGB rule the segments measure 0.866, 0, 0.866 and 1.732, which puts the stops at
    // 0, 0.25, 0.25 and 0.5.
    const ColorGradient gradient{Color(0, 0, 0), grey, grey, Color(1, 1, 1)};
    for (const GradientWeight weight : {GradientWeight::RGB, GradientWeight::Oklab}) {
        const auto weights = gradient.determineWeights(weight);
        expectUsableWeights(weights);
        EXPECT_EQ(weights[1], weights[2]);
        expectColor(gradient.evaluate(weights[2], weight, GradientMix::RGB), grey._color, 0.0f);
        // The scan includes i = 16, at 0.25, where the two greys meet under the RGB rule. Blending
        // inside their empty segment would divide 0 by 0 and give NaN.
        for (int i = 0; i <= 64; ++i) {
            const Color c = gradient.evaluate(i / 64.0, weight, GradientMix::Oklab);
            EXPECT_TRUE(std::isfinite(c._color.x) && std::isfinite(c._color.y) && std::isfinite(c._color.z));
        }
    }
}

TEST(Weights, AllStopsEqualFallBackToEvenSpacing)
{
    const Color teal(0.1f, 0.6f, 0.5f);
    // Every segment has length 0, so dividing by the total would give NaN. The measuring rules
    // must then fall back to k / 4, which is exact in binary.
    const ColorGradient gradient{teal, teal, teal, teal};
    for (const GradientWeight weight : Weights) {
        expectWeights(gradient.determineWeights(weight), {0, 0.25, 0.5, 0.75}, 0.0);
        for (const GradientMix mix : Mixes)
            for (const double t : {0.0, 0.1, 0.5, 0.99})
                expectColor(gradient.evaluate(t, weight, mix), teal._color, 1e-6f);
    }
}

TEST(Gradient, OneStopIsThatColourEverywhereAndNoneIsRefused)
{
    const Color gold(0.9f, 0.7f, 0.1f);
    // The only segment runs from the stop to itself. An RGB blend must return the colour exactly;
    // an Oklab blend goes there and back through two conversions, which cost some rounding.
    const ColorGradient gradient{gold};
    for (const GradientWeight weight : Weights) {
        expectWeights(gradient.determineWeights(weight), {0.0}, 0.0);
        expectColor(gradient.evaluate(0.3, weight, GradientMix::RGB), gold._color, 0.0f);
        expectColor(gradient.evaluate(0.8, weight, GradientMix::Oklab), gold._color, 1e-6f);
    }
    // An empty list is refused at construction, so the other methods can count on at least one
    // stop.
    EXPECT_THROW(ColorGradient(std::vector<Color>{}), std::invalid_argument);
}

TEST(Evaluate, PositionsWrapAround)
{
    for (const GradientWeight weight : Weights)
        for (const GradientMix mix : Mixes) {
            // Whole turns drop out, so 1 and -3 are position 0 and -0.25 is 0.75. These positions
            // are exact in binary, which makes exact comparison fair.
            const Color at0 = DefaultGradient.evaluate(0.0, weight, mix);
            EXPECT_EQ(DefaultGradient.evaluate(1.0, weight, mix)._color, at0._color);
            EXPECT_EQ(DefaultGradient.evaluate(-3.0, weight, mix)._color, at0._color);
            EXPECT_EQ(DefaultGradient.evaluate(-0.25, weight, mix)._color,
                      DefaultGradient.evaluate(0.75, weight, mix)._color);
            EXPECT_EQ(DefaultGradient.evaluate(1.25, weight, mix)._color,
                      DefaultGradient.evaluate(0.25, weight, mix)._color);
        }
}

TEST(Evaluate, StopsSitAtTheirOwnWeights)
{
    for (const GradientWeight weight : Weights) {
        const auto weights = DefaultGradient.determineWeights(weight);
        for (std::size_t k = 0; k < weights.size(); ++k) {
            const glm::vec3 stop = DefaultGradient._colors[k]._color;
            // At a stop's own weight the blend fraction must be 0, so in RGB the stop comes back
            // bit for bit. That holds only while evaluate() compares positions with the very
            // weights determineWeights() returns.
            expectColor(DefaultGradient.evaluate(weights[k], weight, GradientMix::RGB), stop, 0.0f);
            expectColor(DefaultGradient.evaluate(weights[k], weight, GradientMix::Oklab), stop, 2e-6f);
        }
    }
}

TEST(Evaluate, BlendsHalfwayAlongSegments)
{
    const auto rgb = GradientMix::RGB;
    // Unweighted stops lie 0.125 apart, so 0.0625 is halfway between stops 0 and 1. The RGB result
    // is their plain average, while the Oklab blend of the same two colours comes out darker.
    expectColor(DefaultGradient.evaluate(0.0625, GradientWeight::Unweighted, rgb), {0.33f, 0.37f, 0.46f}, 1e-6f);
    expectColor(DefaultGradient.evaluate(0.0625, GradientWeight::Unweighted, GradientMix::Oklab),
                {0.2943f, 0.3351f, 0.4299f}, 1e-4f);
    // Halfway along the closing segment, from stop 7 back to stop 0.
    expectColor(DefaultGradient.evaluate(0.9375, GradientWeight::Unweighted, rgb), {0.365f, 0.205f, 0.24f}, 1e-6f);
}

TEST(Evaluate, OklabBlendIsNotClamped)
{
    const ColorGradient gradient{Color(0, 0, 1), Color(1, 1, 0)};
    // Unweighted: stops at 0 and 0.5, so 0.05 is a tenth of the way.
    const Color c = gradient.evaluate(0.05, GradientWeight::Unweighted, GradientMix::Oklab);
    // Red falls slightly below 0 on the way from blue to yellow. Clamping would turn -0.00668 into
    // 0 and fail both checks.
    expectColor(c, {-0.00668f, 0.06798f, 0.92258f}, 1e-5f);
    EXPECT_LT(c._color.x, 0.0f);
}

TEST(Evaluate, WithGivenWeightsIsTheSame)
{
    for (const GradientWeight weight : Weights) {
        const auto weights = DefaultGradient.determineWeights(weight);
        for (const GradientMix mix : Mixes)
            for (int i = -3; i <= 40; ++i) {
                // Runs from -0.081 to 1.081, so positions wrap at both ends, and steps of 1/37
                // miss the evenly spaced stops except at 0 and 1.
                const double t = i / 37.0;
                EXPECT_EQ(DefaultGradient.evaluate(t, weights, mix)._color,
                          DefaultGradient.evaluate(t, weight, mix)._color);
            }
    }
}

// The built-in gradient's evaluations and fits by an independent
// implementation.
QJsonObject loadReference()
{
    QFile file(QStringLiteral(QUILLET_TEST_DATA_DIR "/default-gradient-maps.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A missing file and malformed JSON both end as an empty object, which the callers turn into a
    // failure instead of passing over no data.
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(Evaluate, MatchesTheIndependentReference)
{
    const QJsonObject reference = loadReference();
    ASSERT_FALSE(reference.isEmpty()) << "missing reference data";
    const QJsonArray positions = reference[QStringLiteral("positions")].toArray();
    const QJsonArray maps = reference[QStringLiteral("maps")].toArray();
    ASSERT_EQ(maps.size(), 6);
    double worst = 0.0;
    for (const QJsonValue &entry : maps) {
        const QJsonObject map = entry.toObject();
        const QString weightName = map[QStringLiteral("weight")].toString();
        const QString mixName = map[QStringLiteral("mix")].toString();
        const GradientWeight weight = weightName == QStringLiteral("Unweighted") ? GradientWeight::Unweighted
                                      : weightName == QStringLiteral("RGB")      ? GradientWeight::RGB
                                                                                 : GradientWeight::Oklab;
        const GradientMix mix = mixName == QStringLiteral("RGB") ? GradientMix::RGB : GradientMix::Oklab;
        const QJsonArray expected = map[QStringLiteral("gradient")].toArray();
        ASSERT_EQ(expected.size(), positions.size());
        for (qsizetype i = 0; i < positions.size(); ++i) {
            const Color c = DefaultGradient.evaluate(positions[i].toDouble(), weight, mix);
            const QJsonArray rgb = expected[i].toArray();
            for (int channel = 0; channel < 3; ++channel) {
                const double difference = std::abs(double(c._color[channel]) - rgb[channel].toDouble());
                worst = std::max(worst, difference);
                EXPECT_LE(difference, 2e-6) << weightName.toStdString() << "/" << mixName.toStdString()
                                            << " at " << positions[i].toDouble() << " channel " << channel;
            }
        }
    }
    // Kept in the test report as well as printed, so the margin left to 2e-6 can be seen while the
    // test passes.
    RecordProperty("largest_difference", std::to_string(worst));
    std::printf("largest difference from the reference: %.3g\n", worst);
}

// ---- Colour-map fit -------------------------------------------------------

namespace fitting {

// The map's residuals r_i = p(t_i) - y_i over the fit's 256 samples.
std::vector<double> residuals(const ColorGradient &gradient, const ColorMap &map, int channel)
{
    const auto &c = map.coefficients;
    std::vector<double> r;
    for (int i = 0; i < 256; ++i) {
        // Dividing by 255 puts the last sample at exactly 1, where the gradient has wrapped to
        // stop 0. The weight and mix come from the map, so each map is held against the gradient
        // it was fitted to.
        const double t = i / 255.0;
        const double y = gradient.evaluate(t, map.weight, map.mix)._color[channel];
        r.push_back(ColorGradient::polynomial(t, c[0][channel], c[1][channel], c[2][channel], c[3][channel],
                                              c[4][channel], c[5][channel], c[6][channel])
                    - y);
    }
    return r;
}

double robustCost(const ColorGradient &gradient, const ColorMap &map, int channel)
{
    // atan(r^2) is close to r^2 for small residuals and levels off at pi/2: r = 0.1 adds 0.01,
    // while r = 10 adds only 1.56. A few badly missed samples therefore cannot dominate the sum.
    double cost = 0.0;
    for (const double r : residuals(gradient, map, channel))
        cost += std::atan(r * r);
    return cost;
}

// sum over the samples of |d atan(r^2) / dr| = 2 |r| / (1 + r^4).
double costSlope(const ColorGradient &gradient, const ColorMap &map, int channel)
{
    // To first order, shifting every residual by at most e changes the cost by at most e times
    // this sum. The random-gradient fits use that to size their tolerance.
    double slope = 0.0;
    for (const double r : residuals(gradient, map, channel))
        slope += 2.0 * std::abs(r) / (1.0 + r * r * r * r);
    return slope;
}

double curve(const ColorMapCoefficients &c, double t, int channel)
{
    return ColorGradient::polynomial(t, c[0][channel], c[1][channel], c[2][channel], c[3][channel], c[4][channel],
                                     c[5][channel], c[6][channel]);
}

} // namespace fitting

TEST(Fit, MatchesTheIndependentReference)
{
    const QJsonObject reference = loadReference();
    ASSERT_FALSE(reference.isEmpty()) << "missing reference data";
    const QJsonArray positions = reference[QStringLiteral("positions")].toArray();
    const QJsonArray maps = reference[QStringLiteral("maps")].toArray();
    const std::vector<ColorMap> fitted = DefaultGradient.allColorMaps();
    ASSERT_EQ(maps.size(), qsizetype(fitted.size()));

    // Starts far below zero because the excess is negative wherever the fit beats the reference.
    double worstExcess = -1e300;
    double worstCurve = 0.0;
    for (std::size_t m = 0; m < fitted.size(); ++m) {
        const QJsonObject map = maps[qsizetype(m)].toObject();
        const ColorMap &mine = fitted[m];
        // Maps are paired by index; checking the names first makes a changed order fail here,
        // before the numbers of two different maps are compared.
        ASSERT_EQ(gradientWeightName(mine.weight), map[QStringLiteral("weight")].toString());
        ASSERT_EQ(gradientMixName(mine.mix), map[QStringLiteral("mix")].toString());
        const QJsonArray cost = map[QStringLiteral("cost")].toArray();
        const QJsonArray curve = map[QStringLiteral("curve")].toArray();
        for (int channel = 0; channel < 3; ++channel) {
            const double referenceCost = cost[channel].toDouble();
            // The divisor makes the bound relative above a cost of 1 and absolute below it: a cost
            // of 4 allows 4e-6 more, a cost of 0.01 allows 1e-6. Only a worse cost fails.
            const double excess = (fitting::robustCost(DefaultGradient, mine, channel) - referenceCost)
                                  / std::max(1.0, referenceCost);
            worstExcess = std::max(worstExcess, excess);
            EXPECT_LE(excess, 1e-6) << "map " << m << " channel " << channel;
            for (qsizetype i = 0; i < positions.size(); ++i) {
                // The curve gets a wider bound than the cost. Around a minimum the cost is flat to
                // first order, so two fits of nearly equal cost can still differ noticeably in
                // their values.
                const double difference = std::abs(fitting::curve(mine.coefficients, positions[i].toDouble(), channel)
                                                   - curve[i].toArray()[channel].toDouble());
                worstCurve = std::max(worstCurve, difference);
                EXPECT_LE(difference, 5e-4) << "map " << m << " channel " << channel << " at " << i;
            }
        }
    }
    std::printf("largest relative cost excess over the reference: %.3g; largest curve difference: %.3g\n",
                worstExcess, worstCurve);
}

TEST(Fit, SixMapsInTheirFixedOrder)
{
    const ColorGradient gradient{Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    const std::vector<ColorMap> maps = gradient.allColorMaps();
    ASSERT_EQ(maps.size(), 6u);
    const std::pair<GradientWeight, GradientMix> order[] = {
        {GradientWeight::Unweighted, GradientMix::RGB}, {GradientWeight::Unweighted, GradientMix::Oklab},
        {GradientWeight::RGB, GradientMix::RGB},        {GradientWeight::RGB, GradientMix::Oklab},
        {GradientWeight::Oklab, GradientMix::RGB},      {GradientWeight::Oklab, GradientMix::Oklab}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(maps[i].weight, order[i].first);
        EXPECT_EQ(maps[i].mix, order[i].second);
        // Exact equality with a separate fit over 256 samples: allColorMaps() has to use that
        // sample count, and repeated fits must give identical coefficients.
        EXPECT_EQ(maps[i].coefficients, gradient.fit(256, order[i].first, order[i].second)) << "not reproducible";
    }
}

TEST(Fit, SevenSamplesAreInterpolatedIncludingBothEnds)
{
    // Seven samples determine a degree-6 polynomial: the fit passes through
    // them, at t = i/6, and the last one (t = 1) is stop 0 again.
    const ColorMapCoefficients c = DefaultGradient.fit(7, GradientWeight::RGB, GradientMix::Oklab);
    for (int i = 0; i <= 6; ++i) {
        const Color sample = DefaultGradient.evaluate(i / 6.0, GradientWeight::RGB, GradientMix::Oklab);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(fitting::curve(c, i / 6.0, channel), sample._color[channel], 2e-5) << i;
    }
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(fitting::curve(c, 1.0, channel), DefaultGradient._colors[0]._color[channel], 2e-5);
    // Six samples cannot fix seven coefficients, so the fit refuses them rather than pick one of
    // many solutions.
    EXPECT_THROW(DefaultGradient.fit(6), std::invalid_argument);
}

TEST(Fit, ConstantChannelIsItsValue)
{
    // Blue is 0.5 at every stop, and an RGB blend keeps it so whatever the weights. The fit should
    // then be c0 = 0.5 with the other six coefficients near 0.
    const ColorGradient gradient{Color(0.2f, 0.3f, 0.5f), Color(0.8f, 0.6f, 0.5f), Color(0.1f, 0.9f, 0.5f)};
    for (const GradientWeight weight : Weights) {
        const ColorMapCoefficients c = gradient.fit(256, weight, GradientMix::RGB);
        EXPECT_NEAR(c[0].z, 0.5f, 1e-6f);
        for (std::size_t k = 1; k < c.size(); ++k)
            EXPECT_NEAR(c[k].z, 0.0f, 1e-5f) << "c" << k;
    }
    // Blended in Oklab, the same channel moves: halfway between the first
    // two stops it is not 0.5.
    const Color halfway = gradient.evaluate(1.0 / 6.0, GradientWeight::Unweighted, GradientMix::Oklab);
    // Stops sit at thirds, so 1/6 is the middle of the first segment. Blue comes out at 0.5089
    // because the Oklab conversion mixes the channels and is not linear.
    expectColor(halfway, {0.4404f, 0.4373f, 0.5089f}, 1e-4f);
}

TEST(Fit, OneColourGradientIsConstant)
{
    const Color plum(0.55f, 0.25f, 0.45f);
    const ColorGradient gradient{plum, plum, plum, plum, plum, plum, plum, plum};
    for (const ColorMap &map : gradient.allColorMaps()) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(map.coefficients[0][channel], plum._color[channel], 2e-6f);
            for (std::size_t k = 1; k < map.coefficients.size(); ++k)
                EXPECT_NEAR(map.coefficients[k][channel], 0.0f, 2e-5f);
        }
    }
}

// The robust loss measures a channel in units of its largest value: a
// gradient of values far beyond 1 (an HDR pick, a stop of 1e6) is fitted as
// its shape asks, not left on the loss's flat tail where the solver stalls.
// Scaled by a power of two, every sample scales exactly, and so must the
// fit, in every form.
TEST(Fit, ScalesWithTheGradientsValues)
{
    const std::vector<Color> stops{Color(4.0f, 0.0f, 1.0f), Color(0.0f, 6.0f, 3.0f), Color(2.0f, 2.0f, 8.0f)};
    const quillet::MapBasis bases[] = {quillet::MapBasis::polynomial(), quillet::MapBasis::fourier(3), quillet::MapBasis::cosine()};
    const ColorGradient gradient(stops);
    for (const float factor : {1024.0f, 65536.0f}) {
        std::vector<Color> scaled;
        for (const Color &stop : stops)
            scaled.emplace_back(stop._color.x * factor, stop._color.y * factor, stop._color.z * factor);
        const ColorGradient large(scaled);
        for (const quillet::MapBasis &basis : bases) {
            // Unweighted stops and an RGB blend keep the scaling exact: the stops do not move, and
            // a linear blend multiplies through, whereas Oklab's cube root would bring its own
            // rounding.
            const auto expected = gradient.fitMap(basis, 256, GradientWeight::Unweighted, GradientMix::RGB).coefficients;
            const auto fitted = large.fitMap(basis, 256, GradientWeight::Unweighted, GradientMix::RGB).coefficients;
            ASSERT_EQ(fitted.size(), expected.size());
            for (std::size_t k = 0; k < fitted.size(); ++k)
                for (int channel = 0; channel < 3; ++channel) {
                    // A cosine palette's frequency and phase do not scale.
                    const bool scales = basis.form() != quillet::MapForm::Cosine || k < 2;
                    const float want = expected[k][channel] * (scales ? factor : 1.0f);
                    // The bound grows with the scale even for coefficients near 0: at a factor of
                    // 1024 a wanted 0 allows 1.0e-3, and a wanted 4096 allows 4.1e-3.
                    EXPECT_NEAR(fitted[k][channel], want, 1e-6f * std::max(std::abs(want), factor))
                        << "x" << factor << ", form " << int(basis.form()) << ", c" << k << " channel " << channel;
                }
        }
    }
}

// ---- GLSL function text ---------------------------------------------------

QStringList linesOf(const QString &text)
{
    // Text that ends in a line feed splits into its lines plus one empty piece; that piece proves
    // the ending and is then dropped. The check is an EXPECT because a fatal ASSERT cannot be used
    // in a function that returns a value.
    QStringList lines = text.split(u'\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the text must end with a line feed";
    lines.removeLast();
    return lines;
}

TEST(GlslFunction, ElevenLinesInTheFixedLayout)
{
    const QRegularExpression definition(QStringLiteral(
        R"(^    vec3 c(\d) = vec3\((\S+), (\S+), (\S+)\);$)"));
    for (const GradientWeight weight : Weights)
        for (const GradientMix mix : Mixes) {
            const QString text = DefaultGradient.buildColorMap(weight, mix);
            EXPECT_FALSE(text.contains(u'\t') || text.contains(u'\r'));
            const QStringList lines = linesOf(text);
            ASSERT_EQ(lines.size(), 11);
            const QString name = QStringLiteral("cmap_") + gradientWeightName(weight) + gradientMixName(mix) + u'_';
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("vec3 ") + name)) << lines[0].toStdString();
            EXPECT_TRUE(lines[0].endsWith(QStringLiteral("(float t) {")));
            EXPECT_EQ(lines[0].count(u' '), 3);
            // The literal's length already counts everything but the name, which is the prefix
            // plus a slug of 22 characters.
            EXPECT_EQ(lines[0].size(), QStringLiteral("vec3 (float t) {").size() + name.size() + 22);
            for (int i = 0; i < 7; ++i) {
                const auto match = definition.match(lines[1 + i]);
                ASSERT_TRUE(match.hasMatch()) << lines[1 + i].toStdString();
                EXPECT_EQ(match.captured(1).toInt(), i);
            }
            EXPECT_EQ(lines[8], QString(10, u' '));
            EXPECT_EQ(lines[9], QStringLiteral("    return c0+t*(c1+t*(c2+t*(c3+t*(c4+t*(c5+t*c6)))));"));
            EXPECT_EQ(lines[10], QStringLiteral("}"));
        }
    EXPECT_TRUE(DefaultGradient.buildColorMap().startsWith(QStringLiteral("vec3 cmap_OklabOklab_")));
}

TEST(GlslFunction, CoefficientsReadBackExactly)
{
    const ColorMapCoefficients fitted = DefaultGradient.fit(256, GradientWeight::RGB, GradientMix::Oklab);
    const QStringList lines = linesOf(DefaultGradient.buildColorMap(GradientWeight::RGB, GradientMix::Oklab));
    ASSERT_EQ(lines.size(), 11);
    for (int i = 0; i < 7; ++i) {
        // Keeps what lies between the brackets: vec3 c0 = vec3(0.1, 0.2, 0.3); yields 0.1, 0.2,
        // 0.3.
        const QString inner = lines[1 + i].section(u'(', 1).section(u')', 0, 0);
        const QStringList numbers = inner.split(QStringLiteral(", "));
        ASSERT_EQ(numbers.size(), 3);
        for (int channel = 0; channel < 3; ++channel) {
            // Exact equality means the printed decimals must carry enough digits to name one
            // float, so the text loses nothing of the fit.
            EXPECT_EQ(std::strtof(numbers[channel].toLatin1().constData(), nullptr), fitted[std::size_t(i)][channel])
                << numbers[channel].toStdString();
        }
    }
}

TEST(GlslFunction, TwoCallsDifferOnlyInTheSlug)
{
    const QString first = DefaultGradient.buildColorMap();
    const QString second = DefaultGradient.buildColorMap();
    EXPECT_NE(first, second);
    const auto withoutSlug = [](QString text) {
        // Cuts 22 characters right after the fixed prefix. What is left includes the coefficients,
        // so the two calls must print the same fit as well.
        return text.remove(QStringLiteral("vec3 cmap_OklabOklab_").size(), 22);
    };
    EXPECT_EQ(withoutSlug(first), withoutSlug(second));
}

TEST(GlslFunction, IsTheBuilderWithTheSlugAsSuffix)
{
    for (const GradientWeight weight : Weights)
        for (const GradientMix mix : Mixes) {
            QString copied = DefaultGradient.buildColorMap(weight, mix);
            // Finds the slug after the second underscore, counted from the left because the slug
            // may contain underscores itself. In vec3 cmap_RGBOklab_ the first is at 9 and the
            // second at 18, so the slug starts at 19.
            const qsizetype slugAt = copied.indexOf(u'_') + 1 + copied.mid(copied.indexOf(u'_') + 1).indexOf(u'_') + 1;
            copied.replace(slugAt, 22, QStringLiteral("sunset"));
            const ColorMapCoefficients c = DefaultGradient.fit(256, weight, mix);
            EXPECT_EQ(polynomialCode(weight, mix, c, QStringLiteral("sunset")), copied);
            // HLSL: the same text with float3 for vec3, and the line before
            // the return empty rather than GLSL's ten spaces.
            EXPECT_EQ(polynomialCode(weight, mix, c, QStringLiteral("sunset"), quillet::CodeLanguage::HLSL),
                      QString(copied).replace(QStringLiteral("vec3"), QStringLiteral("float3")).replace(QStringLiteral("\n          \n"), QStringLiteral("\n\n")));
        }
}

TEST(Fit, ReportIsOverTheFitsOwnSamples)
{
    // Computed here from evaluate() and the single-precision coefficients,
    // independently of the fit's own sample matrix.
    for (const GradientWeight weight : Weights)
        for (const GradientMix mix : Mixes) {
            const ColorMap map = DefaultGradient.fitColorMap(101, weight, mix);
            EXPECT_EQ(map.coefficients, DefaultGradient.fit(101, weight, mix));
            for (int channel = 0; channel < 3; ++channel) {
                double largest = 0.0;
                double at = 0.0;
                for (int i = 0; i < 101; ++i) {
                    const double t = i / 100.0;
                    const double d = std::abs(fitting::curve(map.coefficients, t, channel)
                                              - DefaultGradient.evaluate(t, weight, mix)._color[channel]);
                    // The strict comparison keeps the first of several equal maxima, and report.at
                    // must name the same one.
                    if (d > largest) {
                        largest = d;
                        at = t;
                    }
                }
                const ChannelReport &report = map.report.channels[std::size_t(channel)];
                EXPECT_NEAR(report.deviation, largest, 1e-12);
                EXPECT_DOUBLE_EQ(report.at, at);
            }
        }
    // allColorMaps is those fits, their deltaE OK left to be measured.
    for (ColorMap map : DefaultGradient.allColorMaps()) {
        EXPECT_FALSE(map.report.deltaEMax);
        // Fills in the report of this copy, which is why the loop variable is not a reference.
        // Afterwards the map must equal one from fitColorMap(), so that call has to deliver its
        // deltaE already measured.
        DefaultGradient.measureDeltaE(map);
        EXPECT_EQ(map, DefaultGradient.fitColorMap(256, map.weight, map.mix));
    }
    for (FittedMap map : DefaultGradient.allCyclicMaps()) {
        EXPECT_FALSE(map.report.deltaEMax);
        DefaultGradient.measureDeltaE(map);
        EXPECT_EQ(map, DefaultGradient.fitMap(quillet::MapBasis::fourier(), 256, map.weight, map.mix));
    }
}

TEST(Fit, ReportFindsWhereAHardEdgeOvershoots)
{
    // Black to white and back in one step: a degree-6 polynomial cannot turn
    // that sharply, so it rings above 1 and below 0 near the edges.
    const ColorGradient edge{Color(0, 0, 0), Color(1, 1, 1)};
    const ColorMap map = edge.fitColorMap(256, GradientWeight::Unweighted, GradientMix::RGB);
    for (int channel = 0; channel < 3; ++channel) {
        const ChannelReport &report = map.report.channels[std::size_t(channel)];
        EXPECT_GT(report.deviation, 0.05);
        ASSERT_FALSE(report.excursions.empty());
        // An excursion is a stretch of t on which the curve lies outside 0 to 1. Its midpoint is
        // evaluated afresh, so the reported bounds are checked against the curve and not against
        // the report's own numbers.
        for (const Excursion &excursion : report.excursions) {
            EXPECT_LE(excursion.from, excursion.to);
            const double middle = 0.5 * (excursion.from + excursion.to);
            const double value = fitting::curve(map.coefficients, middle, channel);
            EXPECT_TRUE(value < 0.0 || value > 1.0) << middle;
            EXPECT_TRUE(excursion.extreme < 0.0 || excursion.extreme > 1.0);
        }
    }
    EXPECT_TRUE(map.report.leavesUnitRange());
    EXPECT_FALSE(ColorGradient{Color(0.5f, 0.5f, 0.5f)}.fitColorMap().report.leavesUnitRange());
}

TEST(Slug, IdentifierCharactersWithTheUuidsFixedBits)
{
    // A UUID's 128 bits at 6 bits a character fill 22 characters. The ninth character holds the
    // version digit 4 and two more bits, 010000 to 010011, which base64 writes as Q to T. The last
    // one holds two bits and four zeros, leaving A, Q, g and w. The first is limited to the base64
    // letters of values 0 to 31, so a slug starts with a letter.
    const QRegularExpression shape(QStringLiteral("^[A-Za-f][A-Za-z0-9_]{7}[Q-T][A-Za-z0-9_]{12}[AQgw]$"));
    QSet<QString> seen;
    for (int draw = 0; draw < 5000; ++draw) {
        const QString slug = colorMapSlug();
        ASSERT_EQ(slug.size(), 22);
        ASSERT_TRUE(shape.match(slug).hasMatch()) << slug.toStdString();
        seen.insert(slug);
    }
    EXPECT_EQ(seen.size(), 5000) << "repeated slugs";
}

TEST(GlslFunction, CompilesAsGlsl120And330)
{
    for (const GradientWeight weight : Weights)
        for (const GradientMix mix : Mixes) {
            const QString function = DefaultGradient.buildColorMap(weight, mix);
            // The second word of the text up to its bracket, slug included, which is the name
            // main() has to call.
            const QString name = function.section(u' ', 1, 1).section(u'(', 0, 0);
            // The version line has to come before the function. GLSL 1.20 writes the built-in
            // gl_FragColor, while the 3.30 shader declares an output of its own. arg() applies to
            // the last literal only and leaves the function text untouched.
            const QString shaders[] = {
                QStringLiteral("#version 120\n") + function
                    + QStringLiteral("void main() { gl_FragColor = vec4(%1(gl_FragCoord.x / 256.0), 1.0); }\n").arg(name),
                QStringLiteral("#version 330\nout vec4 fragColor;\n") + function
                    + QStringLiteral("void main() { fragColor = vec4(%1(gl_FragCoord.x / 256.0), 1.0); }\n").arg(name)};
            for (const QString &shader : shaders)
                expectValidFragmentShader(shader.toUtf8());
        }
}

} // namespace

namespace {

// A closing segment of length 0: the last stop equals the first, so the last
// weight is (up to rounding) 1 and positions just below 0 wrap to 1.0.
TEST(Evaluate, PositionsJustBelowZeroAreStopZero)
{
    std::vector<Color> stops = DefaultGradient._colors;
    stops[7] = stops[0];
    const ColorGradient closed(stops);
    // Black, red, black gives lengths 1, 1 and 0, so the last stop falls at 2/2 = 1 before any
    // limit is applied.
    const ColorGradient tiny{Color(0, 0, 0), Color(1, 0, 0), Color(0, 0, 0)};
    for (const GradientWeight weight : Weights)
        for (const GradientMix mix : Mixes)
            for (const auto &[gradient, amount] : {std::pair{&closed, -1e-20}, {&tiny, -1e-17}, {&closed, -0.0}}) {
                // Adding 1 to -1e-20 or -1e-17 rounds to exactly 1.0, because doubles just below 1
                // are 1.1e-16 apart. The position is then on or past the last weight, in a segment
                // with no length to divide by; the result must still be stop 0.
                const Color color = gradient->evaluate(amount, weight, mix);
                for (int channel = 0; channel < 3; ++channel)
                    ASSERT_TRUE(std::isfinite(color._color[channel]))
                        << "weight " << int(weight) << " mix " << int(mix) << " at " << amount;
                expectColor(color, gradient->evaluate(0.0, weight, mix)._color, 1e-6f);
            }
}

TEST(Weights, StayBelowOne)
{
    // 36 stops around the hue circle: the running sum of the Oklab lengths
    // rounds up past 1 without a guard.
    std::vector<Color> stops;
    for (int k = 0; k < 36; ++k) {
        const float hue = float(k) * 2.0f * 3.14159265f / 36.0f;
        // Steps of 10 degrees at one lightness and chroma make all 36 segments, the closing one
        // included, equally long in Oklab.
        Color stop(0.7f, 0.1f, hue, ColorSpace::OKLCH);
        stop.toColorSpace(ColorSpace::RGB);
        stops.push_back(stop);
    }
    std::vector<Color> closedStops = DefaultGradient._colors;
    closedStops[7] = closedStops[0];
    // The closed gradient has no length left after stop 7, so its running sum reaches the total
    // and the quotient sits at about 1 unless it is held below.
    for (const ColorGradient &gradient : {ColorGradient(stops), ColorGradient(closedStops)})
        for (const GradientWeight weight : Weights) {
            const std::vector<double> weights = gradient.determineWeights(weight);
            expectUsableWeights(weights);
        }
}

TEST(Weights, CallersBuffersMustHoldEveryStop)
{
    // One entry short of the eight stops. Writing weights into a buffer and reading them from one
    // must both refuse it; accepting it would run past the end.
    std::array<double, 7> shortBuffer{};
    EXPECT_THROW(DefaultGradient.determineWeights(GradientWeight::RGB, shortBuffer), std::invalid_argument);
    EXPECT_THROW(DefaultGradient.evaluate(0.5, std::span<const double>(shortBuffer), GradientMix::RGB),
                 std::invalid_argument);
    std::array<double, 8> buffer{};
    EXPECT_NO_THROW(DefaultGradient.determineWeights(GradientWeight::RGB, buffer));
}

} // namespace

namespace {

// Eight more gradients by the same independent implementation: random ones,
// equal neighbours, an empty closing segment, two and twelve stops.
QJsonObject loadRandomReference()
{
    QFile file(QStringLiteral(QUILLET_TEST_DATA_DIR "/random-gradients.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Runs its tests once for each gradient index. The index selects the entry, and SetUp() rebuilds
// the gradient from its stops, so the tests share nothing but the parsed file.
class RandomReference : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // Static, so the file is parsed once and then only read from. If it is empty, the ASSERT
        // below stops SetUp() and GoogleTest skips the test body, which would otherwise use a null
        // gradient.
        static const QJsonObject reference = loadRandomReference();
        ASSERT_FALSE(reference.isEmpty()) << "missing reference data";
        positions = reference[QStringLiteral("positions")].toArray();
        curvePositions = reference[QStringLiteral("curvePositions")].toArray();
        entry = reference[QStringLiteral("gradients")].toArray()[GetParam()].toObject();
        std::vector<Color> stops;
        for (const QJsonValue &stop : entry[QStringLiteral("stops")].toArray()) {
            const QJsonArray rgb = stop.toArray();
            stops.emplace_back(float(rgb[0].toDouble()), float(rgb[1].toDouble()), float(rgb[2].toDouble()));
        }
        gradient = std::make_unique<ColorGradient>(std::move(stops));
    }

    std::string name() const { return entry[QStringLiteral("name")].toString().toStdString(); }

    QJsonArray positions;
    QJsonArray curvePositions;
    QJsonObject entry;
    std::unique_ptr<ColorGradient> gradient;
};

TEST_P(RandomReference, Weights)
{
    const QJsonObject weights = entry[QStringLiteral("weights")].toObject();
    // The rule's name serves twice: as the key in the data and, through weightNamed(), as the rule
    // to apply.
    for (const QString &rule : {QStringLiteral("Unweighted"), QStringLiteral("RGB"), QStringLiteral("Oklab")}) {
        const QJsonArray expected = weights[rule].toArray();
        const std::vector<double> mine = gradient->determineWeights(weightNamed(rule));
        ASSERT_EQ(qsizetype(mine.size()), expected.size()) << name();
        for (std::size_t k = 0; k < mine.size(); ++k)
            EXPECT_NEAR(mine[k], expected[qsizetype(k)].toDouble(), 1e-6) << name() << " " << rule.toStdString() << " " << k;
    }
}

TEST_P(RandomReference, Evaluations)
{
    for (const QJsonValue &value : entry[QStringLiteral("evaluations")].toArray()) {
        const QJsonObject evaluation = value.toObject();
        const GradientWeight weight = weightNamed(evaluation[QStringLiteral("weight")].toString());
        const GradientMix mix = mixNamed(evaluation[QStringLiteral("mix")].toString());
        const QJsonArray colors = evaluation[QStringLiteral("colors")].toArray();
        ASSERT_EQ(colors.size(), positions.size());
        for (qsizetype i = 0; i < positions.size(); ++i) {
            const Color c = gradient->evaluate(positions[i].toDouble(), weight, mix);
            const QJsonArray rgb = colors[i].toArray();
            // Allows 5e-6, where the built-in gradient is held to 2e-6; the fit test below builds
            // this figure into its own bound.
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(c._color[channel], rgb[channel].toDouble(), 5e-6)
                    << name() << " " << int(weight) << "/" << int(mix) << " at " << positions[i].toDouble();
        }
    }
}

TEST_P(RandomReference, Fits)
{
    const QJsonArray maps = entry[QStringLiteral("maps")].toArray();
    const std::vector<ColorMap> fitted = gradient->allColorMaps();
    ASSERT_EQ(maps.size(), qsizetype(fitted.size()));
    for (std::size_t m = 0; m < fitted.size(); ++m) {
        const QJsonObject map = maps[qsizetype(m)].toObject();
        ASSERT_EQ(gradientWeightName(fitted[m].weight), map[QStringLiteral("weight")].toString());
        ASSERT_EQ(gradientMixName(fitted[m].mix), map[QStringLiteral("mix")].toString());
        const QJsonArray cost = map[QStringLiteral("cost")].toArray();
        const QJsonArray curve = map[QStringLiteral("curve")].toArray();
        for (int channel = 0; channel < 3; ++channel) {
            const double referenceCost = cost[channel].toDouble();
            // Not worse than the reference's minimum. Both costs are sums over
            // each side's own samples, which may differ by the evaluation
            // tolerance (5e-6, reached in Oklab blends); that moves a cost by
            // up to 5e-6 * sum |d atan(r^2) / dr|, on top of 1e-6 relative.
            EXPECT_LE(fitting::robustCost(*gradient, fitted[m], channel) - referenceCost,
                      1e-6 * std::max(1.0, referenceCost) + 5e-6 * fitting::costSlope(*gradient, fitted[m], channel))
                << name() << " map " << m << " channel " << channel;
            // Checks the shape as well as the cost, since a fit could match the reference's cost
            // and still follow another curve.
            for (qsizetype i = 0; i < curvePositions.size(); ++i)
                EXPECT_NEAR(fitting::curve(fitted[m].coefficients, curvePositions[i].toDouble(), channel),
                            curve[i].toArray()[channel].toDouble(), 5e-4)
                    << name() << " map " << m << " channel " << channel << " at " << i;
        }
    }
}

// Range excludes its end, so the indices are 0 to 7. A gradient added to the data is tested only
// once the range grows with it.
INSTANTIATE_TEST_SUITE_P(EightGradients, RandomReference, ::testing::Range(0, 8));

} // namespace

namespace {

TEST(Weights, UnmeasurableStopsFallBackToEvenSpacing)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const float huge = std::numeric_limits<float>::max();
    // A segment to an infinite component has no finite length, so no share of the total can be
    // worked out.
    const ColorGradient withInfinity{Color(0, 0, 0), Color(infinity, 0, 0), Color(1, 1, 1)};
    // Each component is finite, but the difference between the first two stops, twice the largest
    // float, overflows single precision to infinity.
    const ColorGradient withHuge{Color(-huge, huge, 0), Color(huge, -huge, 0), Color(0, 0, 0)};
    for (const GradientWeight weight : {GradientWeight::RGB, GradientWeight::Oklab})
        expectWeights(withInfinity.determineWeights(weight), {0.0, 1.0 / 3.0, 2.0 / 3.0}, 0.0);
    // Only the RGB rule has to fall back here. In Oklab the cube root brings 3.4e38 down to about
    // 7e12, whose square is well within a float's range.
    expectWeights(withHuge.determineWeights(GradientWeight::RGB), {0.0, 1.0 / 3.0, 2.0 / 3.0}, 0.0);
    // Negative components have an Oklab (the cube root keeps their sign),
    // so these stops are measurable there, far apart as they are.
    expectUsableWeights(withHuge.determineWeights(GradientWeight::Oklab));
}

} // namespace
