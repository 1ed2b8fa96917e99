// The fitted forms of a colour map: the cyclic fit against an independent
// implementation's, and the report's figures against values computed here.
#include "core/code/colormapcode.h"
#include "core/colorgradient.h"
#include "core/colormath/srgbcurve.h"

#include "externaltools.h"
#include "glslang.h"
#include "referencenames.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace {

using quillet::MapBasis;

QJsonObject reference()
{
    QFile file(QStringLiteral(QUILLET_TEST_DATA_DIR "/cyclic-maps.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The residuals of one channel over the fit's samples.
std::vector<double> residuals(const ColorGradient &gradient, const FittedMap &map, int channel)
{
    std::vector<double> r;
    for (int i = 0; i < 256; ++i) {
        const double t = i / 256.0;
        r.push_back(map.basis().value(t, map.coefficients, channel)
                    - double(gradient.evaluate(t, map.weight, map.mix)._color[channel]));
    }
    return r;
}

// The robust cost as the reference computes it, sum_i atan(r_i^2), and its
// sensitivity to the samples, sum_i |d atan(r_i^2) / d r_i| = 2 |r| / (1 + r^4).
std::pair<double, double> robustCost(const ColorGradient &gradient, const FittedMap &map, int channel)
{
    double cost = 0.0;
    double slope = 0.0;
    for (const double r : residuals(gradient, map, channel)) {
        cost += std::atan(r * r);
        slope += 2.0 * std::abs(r) / (1.0 + r * r * r * r);
    }
    return {cost, slope};
}

// Nine gradients (the built-in one, random ones, equal neighbours, an empty
// closing segment, two and twelve stops, the cube's corners, a constant
// channel), six maps each: curves within 5e-4, costs no worse than the
// reference's minimum by 1e-6 relative. Each side sums over its own samples,
// which differ by up to 5e-6 where Oklab is involved (single against double
// precision), and that moves a cost by up to 5e-6 times its sensitivity.
TEST(CyclicFit, AgreesWithAnIndependentImplementation)
{
    const QJsonObject document = reference();
    const QJsonArray positions = document[QStringLiteral("curvePositions")].toArray();
    const QJsonArray gradients = document[QStringLiteral("gradients")].toArray();
    ASSERT_EQ(gradients.size(), 9);
    for (const QJsonValue &g : gradients) {
        const QJsonObject entry = g.toObject();
        std::vector<Color> stops;
        for (const QJsonValue &s : entry[QStringLiteral("stops")].toArray()) {
            const QJsonArray c = s.toArray();
            stops.emplace_back(float(c[0].toDouble()), float(c[1].toDouble()), float(c[2].toDouble()));
        }
        const ColorGradient gradient(stops);
        const std::string name = entry[QStringLiteral("name")].toString().toStdString();
        for (const QJsonValue &m : entry[QStringLiteral("maps")].toArray()) {
            const QJsonObject want = m.toObject();
            const FittedMap map = gradient.fitMap(MapBasis::fourier(3), 256, weightNamed(want[QStringLiteral("weight")].toString()),
                                                  mixNamed(want[QStringLiteral("mix")].toString()));
            const std::string what = name + ", " + want[QStringLiteral("weight")].toString().toStdString() + " "
                                     + want[QStringLiteral("mix")].toString().toStdString();
            const QJsonArray curve = want[QStringLiteral("curve")].toArray();
            ASSERT_EQ(curve.size(), positions.size());
            double worst = 0.0;
            for (qsizetype i = 0; i < curve.size(); ++i)
                for (int channel = 0; channel < 3; ++channel)
                    worst = std::max(worst, std::abs(map.basis().value(positions[i].toDouble(), map.coefficients, channel)
                                                     - curve[i].toArray()[channel].toDouble()));
            EXPECT_LE(worst, 5e-4) << what;
            const QJsonArray costs = want[QStringLiteral("cost")].toArray();
            for (int channel = 0; channel < 3; ++channel) {
                const double expected = costs[channel].toDouble();
                const auto [cost, sensitivity] = robustCost(gradient, map, channel);
                EXPECT_LE(cost - expected, 1e-6 * std::max(1.0, expected) + 5e-6 * sensitivity)
                    << what << ", " << channelName(channel).toStdString();
                if (want[QStringLiteral("mix")].toString() == QLatin1String("RGB")
                    && want[QStringLiteral("weight")].toString() != QLatin1String("Oklab")) {
                    EXPECT_NEAR(cost, expected, 1e-6 * std::max(1.0, expected))
                        << "samples without Oklab agree closely: " << what << ", " << channelName(channel).toStdString();
                }
            }
        }
    }
}

TEST(CyclicFit, WrapsWhateverT)
{
    const FittedMap map = DefaultGradient.fitMap(MapBasis::fourier(), 256, GradientWeight::Oklab, GradientMix::Oklab);
    ASSERT_EQ(map.coefficients.size(), 7u);
    for (int channel = 0; channel < 3; ++channel)
        for (const double t : {0.0, 0.1, 0.37, 0.99})
            for (const double shift : {-4.0, -1.0, 1.0, 17.0})
                EXPECT_NEAR(map.basis().value(t + shift, map.coefficients, channel),
                            map.basis().value(t, map.coefficients, channel), 1e-12);
}

TEST(CyclicFit, MoreHarmonicsFollowTheGradientCloser)
{
    double previous = 1.0;
    for (const int harmonics : {1, 3, 8, 16}) {
        const FittedMap map = DefaultGradient.fitMap(MapBasis::fourier(harmonics), 256, GradientWeight::RGB, GradientMix::RGB);
        ASSERT_EQ(map.coefficients.size(), std::size_t(2 * harmonics + 1));
        const double worst = map.report.channels[std::size_t(map.report.worstChannel())].deviation;
        EXPECT_LT(worst, previous) << harmonics;
        previous = worst;
    }
}

TEST(Basis, FourierRowsAreTheSeriesTerms)
{
    const MapBasis basis = MapBasis::fourier(2);
    EXPECT_EQ(basis.coefficientNames(), QStringList({"a0", "a1", "b1", "a2", "b2"}));
    std::array<double, 5> row{};
    basis.row(0.125, row);
    const double x = 2.0 * std::numbers::pi * 0.125;
    EXPECT_EQ(row[0], 1.0);
    EXPECT_NEAR(row[1], std::cos(x), 1e-15);
    EXPECT_NEAR(row[2], std::sin(x), 1e-15);
    EXPECT_NEAR(row[3], std::cos(2 * x), 1e-15);
    EXPECT_NEAR(row[4], std::sin(2 * x), 1e-15);
    EXPECT_EQ(MapBasis::polynomial().coefficientNames(), QStringList({"c0", "c1", "c2", "c3", "c4", "c5", "c6"}));
    EXPECT_THROW(MapBasis::fourier(0), std::invalid_argument);
    EXPECT_THROW(MapBasis::fourier(17), std::invalid_argument);
    EXPECT_EQ(MapBasis::fourier(3).samplePosition(128, 256), 0.5);
    EXPECT_EQ(MapBasis::polynomial().samplePosition(255, 256), 1.0);
}

// RMS over the samples and the jumps where t wraps, computed here from the
// coefficients and the gradient.
TEST(Report, RmsAndTheJumpsAtTheWrap)
{
    for (const auto &[weight, mix] : {std::pair{GradientWeight::Unweighted, GradientMix::RGB},
                                      std::pair{GradientWeight::Oklab, GradientMix::Oklab}}) {
        const FittedMap map = DefaultGradient.fitMap(MapBasis::polynomial(), 256, weight, mix);
        for (int channel = 0; channel < 3; ++channel) {
            const auto c = [&](int k) { return double(map.coefficients[std::size_t(k)][channel]); };
            double p1 = 0.0;
            double slope1 = 0.0;
            for (int k = 0; k <= 6; ++k) {
                p1 += c(k);
                slope1 += k * c(k);
            }
            double squares = 0.0;
            for (int i = 0; i < 256; ++i) {
                const double t = i / 255.0;
                double p = 0.0;
                for (int k = 6; k >= 0; --k)
                    p = c(k) + t * p;
                const double r = p - DefaultGradient.evaluate(t, weight, mix)._color[channel];
                squares += r * r;
            }
            const ChannelReport &report = map.report.channels[std::size_t(channel)];
            EXPECT_NEAR(report.wrapJump, std::abs(p1 - c(0)), 1e-12);
            EXPECT_NEAR(report.slopeJump, std::abs(slope1 - c(1)), 1e-12);
            EXPECT_NEAR(report.rms, std::sqrt(squares / 256.0), 1e-12);
            EXPECT_LE(report.rms, report.deviation);
        }
        EXPECT_FALSE(map.report.cyclic);
        EXPECT_GT(map.report.channels[std::size_t(map.report.worstJumpChannel())].wrapJump, 1.0 / 255.0)
            << "seven coefficients cannot close the built-in gradient";
    }
    const FittedMap cyclic = DefaultGradient.fitMap(MapBasis::fourier(), 256, GradientWeight::RGB, GradientMix::Oklab);
    EXPECT_TRUE(cyclic.report.cyclic);
    for (const ChannelReport &channel : cyclic.report.channels) {
        EXPECT_EQ(channel.wrapJump, 0.0);
        EXPECT_EQ(channel.slopeJump, 0.0);
        EXPECT_GT(channel.rms, 0.0);
    }
}

// In linear light the fit follows the decoded colours.
TEST(LinearFit, FollowsTheDecodedGradient)
{
    const FittedMap linear = DefaultGradient.fitMap(MapBasis::fourier(8), 256, GradientWeight::Oklab, GradientMix::RGB, true);
    EXPECT_TRUE(linear.linear);
    for (const double t : {0.1, 0.4, 0.77}) {
        const Color c = DefaultGradient.evaluate(t, GradientWeight::Oklab, GradientMix::RGB);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(linear.basis().value(t, linear.coefficients, channel), quillet::srgbToLinear(c._color[channel]), 0.01);
    }
    EXPECT_DOUBLE_EQ(quillet::srgbToLinear(0.04045), 0.04045 / 12.92);
    EXPECT_NEAR(quillet::srgbToLinear(0.5), 0.21404114048223255, 1e-15);
    EXPECT_DOUBLE_EQ(quillet::srgbToLinear(1.0), 1.0);
    // Odd below 0, as the encoding is.
    EXPECT_DOUBLE_EQ(quillet::srgbToLinear(-0.1), -quillet::srgbToLinear(0.1));
    EXPECT_DOUBLE_EQ(quillet::srgbToLinear(-0.02), -0.02 / 12.92);
}

// A cosine palette's value, from its formula.
double cosineValue(const FittedMap &map, double t, int channel)
{
    const auto at = [&](int k) { return double(map.coefficients[std::size_t(k)][channel]); };
    return at(0) + at(1) * std::cos(2.0 * std::numbers::pi * (at(2) * t + at(3)));
}

// A gradient of 32 evenly spaced stops sampled from a known palette gives
// the palette back: each channel's whole c exactly, a, b and d within 0.01
// (a piecewise-linear copy of a cosine keeps its phase; its amplitude
// shrinks by 1.3 % at c = 2, less at c = 1).
TEST(CosinePalette, FitsThePaletteItWasSampledFrom)
{
    struct Palette {
        glm::dvec3 a, b, c, d;
    };
    const Palette palettes[] = {
        {{0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {1, 1, 1}, {0.0, 0.33, 0.67}},
        {{0.5, 0.5, 0.5}, {0.4, 0.3, 0.45}, {1, 2, 1}, {0.3, 0.2, 0.2}},
        {{0.6, 0.45, 0.5}, {0.3, 0.4, 0.35}, {2, 1, 2}, {0.5, 0.9, 0.1}},
        {{0.5, 0.5, 0.5}, {0.2, 0.25, 0.15}, {3, 4, 1}, {0.8, 0.05, 0.6}},
    };
    for (const Palette &p : palettes) {
        std::vector<Color> stops;
        for (int k = 0; k < 32; ++k) {
            const double t = k / 32.0;
            glm::dvec3 v;
            for (int i = 0; i < 3; ++i)
                v[i] = p.a[i] + p.b[i] * std::cos(2.0 * std::numbers::pi * (p.c[i] * t + p.d[i]));
            stops.emplace_back(float(v.x), float(v.y), float(v.z));
        }
        const FittedMap map =
            ColorGradient(stops).fitMap(MapBasis::cosine(), 256, GradientWeight::Unweighted, GradientMix::RGB);
        ASSERT_EQ(map.coefficients.size(), 4u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(map.coefficients[2][i], float(p.c[i])) << i;
            EXPECT_NEAR(map.coefficients[0][i], p.a[i], 0.01) << i;
            // The amplitude of a piecewise-linear cosine of 32 / c points a
            // turn is sinc^2(pi c / 32) of the curve's.
            const double shrink = std::pow(std::sin(std::numbers::pi * p.c[i] / 32.0) / (std::numbers::pi * p.c[i] / 32.0), 2);
            EXPECT_NEAR(map.coefficients[1][i], p.b[i] * shrink, 0.01) << i;
            const double dd = std::abs(map.coefficients[3][i] - p.d[i]);
            EXPECT_LT(std::min(dd, 1.0 - dd), 0.01) << i;
        }
    }
}

// On the default gradient and 100 random ones: c whole from 1 to 4, b >= 0,
// d in [0, 1), and the stated largest and mean error are those of the
// written coefficients against the gradient at the fit's samples.
TEST(CosinePalette, StatesItsOwnError)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> component(0.0f, 1.0f);
    std::uniform_int_distribution<int> count(2, 32);
    std::vector<ColorGradient> gradients{DefaultGradient};
    for (int g = 0; g < 100; ++g) {
        std::vector<Color> stops(std::size_t(count(random)));
        for (Color &c : stops)
            c = Color(component(random), component(random), component(random));
        gradients.emplace_back(stops);
    }
    int g = 0;
    for (const ColorGradient &gradient : gradients) {
        const auto [weight, mix] = quillet::MapBands[std::size_t(g++ % 6)];
        const FittedMap map = gradient.fitMap(MapBasis::cosine(), 256, weight, mix);
        double largest = 0.0;
        double sum = 0.0;
        for (int i = 0; i < 256; ++i) {
            const Color want = gradient.evaluate(i / 256.0, weight, mix);
            for (int channel = 0; channel < 3; ++channel) {
                const double error = std::abs(cosineValue(map, i / 256.0, channel) - want._color[channel]);
                largest = std::max(largest, error);
                sum += error;
            }
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_GE(map.coefficients[1][channel], 0.0f);
                EXPECT_GE(map.coefficients[3][channel], 0.0f);
                EXPECT_LT(map.coefficients[3][channel], 1.0f);
                const float c = map.coefficients[2][channel];
                EXPECT_TRUE(c == std::floor(c) && c >= 1.0f && c <= 4.0f) << c;
            }
        }
        EXPECT_NEAR(map.report.largestError(), largest, 1e-12);
        EXPECT_NEAR(map.report.meanError(), sum / (3 * 256), 1e-12);
        EXPECT_TRUE(map.report.cyclic);
        // Wraps without a seam.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(cosineValue(map, 1.0, channel), cosineValue(map, 0.0, channel), 1e-5);
    }
}

// Of all four frequencies, the fit keeps the one that loses least: no
// other whole c fits the channel better by the same loss.
TEST(CosinePalette, KeepsTheBestFrequency)
{
    const FittedMap map = DefaultGradient.fitMap(MapBasis::cosine(), 256, GradientWeight::Oklab, GradientMix::Oklab);
    for (int channel = 0; channel < 3; ++channel) {
        const auto loss = [&](const std::vector<glm::vec3> &c) {
            double sum = 0.0;
            for (int i = 0; i < 256; ++i) {
                const double r = MapBasis::cosine().value(i / 256.0, c, channel)
                                 - DefaultGradient.evaluate(i / 256.0)._color[channel];
                sum += std::atan(r * r);
            }
            return sum;
        };
        const double chosen = loss(map.coefficients);
        for (int c = 1; c <= ColorGradient::MaxCosineFrequency; ++c) {
            // The single harmonic c, fitted alone, as a palette.
            const FittedMap harmonic = DefaultGradient.fitMap(MapBasis::harmonic(c), 256, GradientWeight::Oklab, GradientMix::Oklab);
            const double p = harmonic.coefficients[1][channel];
            const double q = harmonic.coefficients[2][channel];
            const std::vector<glm::vec3> palette{glm::vec3(harmonic.coefficients[0][channel]),
                                                 glm::vec3(float(std::hypot(p, q))), glm::vec3(float(c)),
                                                 glm::vec3(float(std::atan2(-q, p) / (2.0 * std::numbers::pi)))};
            EXPECT_LE(chosen, loss(palette) + 1e-9) << "channel " << channel << ", c = " << c;
        }
    }
}

// The GLSL of a cosine palette compiles as GLSL ES 1.00 and as 3.30 core.
TEST(CosinePalette, GlslCompilesInOldAndNewVersions)
{
    const FittedMap map = DefaultGradient.fitMap(MapBasis::cosine(), 256, GradientWeight::RGB, GradientMix::Oklab);
    const QString code = quillet::fittedMapCode(map, QStringLiteral("palette"), quillet::CodeLanguage::GLSL);
    EXPECT_TRUE(code.contains(QStringLiteral("return a + b * cos(6.28318530718 * (c * t + d));")));
    EXPECT_TRUE(code.contains(QStringLiteral("// cosine palette: largest error ")));
    const QByteArray es100 = "#version 100\nprecision mediump float;\n" + code.toUtf8()
                             + "void main() { gl_FragColor = vec4(palette(gl_FragCoord.x), 1.0); }\n";
    const QByteArray core330 = "#version 330 core\nout vec4 colour;\n" + code.toUtf8()
                               + "void main() { colour = vec4(palette(gl_FragCoord.x), 1.0); }\n";
    if (externalToolsSkipped())
        GTEST_SKIP() << "the tools run in the main pass; the code was written";
    expectValidFragmentShader(es100);
    expectValidFragmentShader(core330);
}

} // namespace
