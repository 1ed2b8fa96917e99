#include "colorgradient.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

constexpr GradientWeight Weights[] = {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab};
constexpr GradientMix Mixes[] = {GradientMix::RGB, GradientMix::Oklab};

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
    const double total = 2.0 + double(std::sqrt(2.0f));
    expectWeights(gradient.determineWeights(GradientWeight::RGB), {0.0, 1.0 / total, 2.0 / total}, 1e-7);
}

TEST(Weights, EqualNeighboursShareAWeightAndAreNeverBlendedBetween)
{
    const Color grey(0.5f, 0.5f, 0.5f);
    const ColorGradient gradient{Color(0, 0, 0), grey, grey, Color(1, 1, 1)};
    for (const GradientWeight weight : {GradientWeight::RGB, GradientWeight::Oklab}) {
        const auto weights = gradient.determineWeights(weight);
        expectUsableWeights(weights);
        EXPECT_EQ(weights[1], weights[2]);
        expectColor(gradient.evaluate(weights[2], weight, GradientMix::RGB), grey._color, 0.0f);
        for (int i = 0; i <= 64; ++i) {
            const Color c = gradient.evaluate(i / 64.0, weight, GradientMix::Oklab);
            EXPECT_TRUE(std::isfinite(c._color.x) && std::isfinite(c._color.y) && std::isfinite(c._color.z));
        }
    }
}

TEST(Weights, AllStopsEqualFallBackToEvenSpacing)
{
    const Color teal(0.1f, 0.6f, 0.5f);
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
    const ColorGradient gradient{gold};
    for (const GradientWeight weight : Weights) {
        expectWeights(gradient.determineWeights(weight), {0.0}, 0.0);
        expectColor(gradient.evaluate(0.3, weight, GradientMix::RGB), gold._color, 0.0f);
        expectColor(gradient.evaluate(0.8, weight, GradientMix::Oklab), gold._color, 1e-6f);
    }
    EXPECT_THROW(ColorGradient(std::vector<Color>{}), std::invalid_argument);
}

TEST(Evaluate, PositionsWrapAround)
{
    for (const GradientWeight weight : Weights)
        for (const GradientMix mix : Mixes) {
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
            expectColor(DefaultGradient.evaluate(weights[k], weight, GradientMix::RGB), stop, 0.0f);
            expectColor(DefaultGradient.evaluate(weights[k], weight, GradientMix::Oklab), stop, 2e-6f);
        }
    }
}

TEST(Evaluate, BlendsHalfwayAlongSegments)
{
    const auto rgb = GradientMix::RGB;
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
    expectColor(c, {-0.00668f, 0.06798f, 0.92258f}, 1e-5f);
    EXPECT_LT(c._color.x, 0.0f);
}

TEST(Evaluate, WithGivenWeightsIsTheSame)
{
    for (const GradientWeight weight : Weights) {
        const auto weights = DefaultGradient.determineWeights(weight);
        for (const GradientMix mix : Mixes)
            for (int i = -3; i <= 40; ++i) {
                const double t = i / 37.0;
                EXPECT_EQ(DefaultGradient.evaluate(t, weights, mix)._color,
                          DefaultGradient.evaluate(t, weight, mix)._color);
            }
    }
}

// Evaluations of the built-in gradient by an independent implementation.
TEST(Evaluate, MatchesTheIndependentReference)
{
    QFile file(QStringLiteral(QUILLET_TEST_DATA_DIR "/default-gradient-maps.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "missing reference data";
    const QJsonObject reference = QJsonDocument::fromJson(file.readAll()).object();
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
    RecordProperty("largest_difference", std::to_string(worst));
    std::printf("largest difference from the reference: %.3g\n", worst);
}

} // namespace
