// The perceptual measures and the contrast of two colours, against
// evaluations written here from the published definitions: the sRGB curve,
// Oklab's matrices for linear sRGB, Machado, Oliveira and Fernandes's table,
// WCAG 2's and APCA-W3 0.0.98G-4g's formulas.
#include "core/contrast.h"
#include "core/diagnostics.h"

#include "blendreference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using quillet::VisionDeficiency;

// Oklab of an sRGB-encoded colour: decoded, then the published matrices.
glm::dvec3 lab(const glm::dvec3 &srgb)
{
    return reference::oklab({reference::decode(srgb.x), reference::decode(srgb.y), reference::decode(srgb.z)});
}

double distance(const glm::dvec3 &a, const glm::dvec3 &b)
{
    const glm::dvec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The table's rows for the severities the tests use.
using Rows = std::array<double, 9>;
const Rows Protan10{0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998};
const Rows Deutan10{0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881};
const Rows Tritan10{1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367, 0.303900};
const Rows Protan05{0.458064, 0.679578, -0.137642, 0.092785, 0.846313, 0.060902, -0.007494, -0.016807, 1.024301};
const Rows Protan06{0.385450, 0.769005, -0.154455, 0.100526, 0.829802, 0.069673, -0.007442, -0.022190, 1.029632};

glm::dvec3 simulated(const glm::dvec3 &srgb, const Rows &m)
{
    const glm::dvec3 l{reference::decode(srgb.x), reference::decode(srgb.y), reference::decode(srgb.z)};
    glm::dvec3 out;
    for (int r = 0; r < 3; ++r)
        out[r] = reference::encode(m[std::size_t(3 * r)] * l.x + m[std::size_t(3 * r + 1)] * l.y + m[std::size_t(3 * r + 2)] * l.z);
    return out;
}

std::vector<ColorGradient> gradients()
{
    std::mt19937 random(40);
    std::uniform_int_distribution<int> count(2, 32);
    std::uniform_real_distribution<float> component(0.0f, 1.0f);
    std::vector<ColorGradient> all{DefaultGradient};
    for (int g = 0; g < 12; ++g) {
        std::vector<Color> stops(std::size_t(count(random)));
        for (Color &c : stops)
            c = Color(component(random), component(random), component(random));
        all.emplace_back(stops, quillet::Blend{quillet::BlendSpaces[std::size_t(g % 2)], quillet::HuePaths[std::size_t(g % 5)]});
    }
    return all;
}

// Lightness, steps and the deficiencies' closest stops of every band,
// recomputed from the definitions over the gradient's own samples.
TEST(Diagnostics, MeasuresAreTheirDefinitions)
{
    for (const ColorGradient &gradient : gradients())
        for (const auto &[weight, mix] : quillet::MapBands) {
            const quillet::Diagnostics d = quillet::diagnose(gradient, weight, mix);
            ASSERT_EQ(d.oklab.size(), 1024u);
            const std::vector<double> w = gradient.determineWeights(weight);
            std::vector<glm::dvec3> samples;
            for (int i = 0; i < 1024; ++i) {
                const Color c = gradient.evaluate(i / 1024.0, w, mix);
                samples.push_back(lab({c._color.x, c._color.y, c._color.z}));
                EXPECT_NEAR(d.oklab[std::size_t(i)].x, samples.back().x, 1e-5);
            }
            double lMin = 1e9, lMax = -1e9, sMin = 1e9, sMax = 0, sum = 0;
            std::vector<double> steps;
            for (std::size_t i = 0; i < 1024; ++i) {
                const glm::dvec3 &a = samples[i];
                const glm::dvec3 &b = samples[(i + 1) % 1024];
                lMin = std::min(lMin, a.x);
                lMax = std::max(lMax, a.x);
                steps.push_back(distance(a, b));
                sMin = std::min(sMin, steps.back());
                sMax = std::max(sMax, steps.back());
                sum += steps.back();
            }
            // Turns: the cycle's extremes that stand 1e-4 above or below
            // the extremes next to them, found from the highest sample.
            std::size_t top = 0;
            for (std::size_t i = 1; i < 1024; ++i)
                if (samples[i].x > samples[top].x)
                    top = i;
            int turns = 0;
            bool seekingLow = true;
            double extreme = samples[top].x;
            for (std::size_t k = 1; k <= 1024; ++k) {
                const double l = samples[(top + k) % 1024].x;
                if (seekingLow ? l < extreme : l > extreme)
                    extreme = l;
                else if (std::abs(l - extreme) >= 1e-4)
                    seekingLow = !seekingLow, extreme = l, ++turns;
            }
            // Back at the top, rising: the top itself turns.
            turns += seekingLow ? 0 : 1;
            const double mean = sum / 1024;
            double variance = 0;
            for (const double s : steps)
                variance += (s - mean) * (s - mean) / 1024;
            EXPECT_NEAR(d.lightnessMin, lMin, 1e-5);
            EXPECT_NEAR(d.lightnessMax, lMax, 1e-5);
            EXPECT_EQ(d.lightnessTurns, turns);
            EXPECT_NEAR(d.stepMin, sMin, 1e-5);
            EXPECT_NEAR(d.stepMax, sMax, 1e-5);
            EXPECT_NEAR(d.stepMean, mean, 1e-5);
            EXPECT_NEAR(d.stepCV, std::sqrt(variance) / mean, 1e-5);

            const Rows *tables[] = {&Protan10, &Deutan10, &Tritan10};
            const std::size_t n = gradient._colors.size();
            for (std::size_t k = 0; k < 3; ++k) {
                std::vector<glm::dvec3> seen;
                for (const Color &c : gradient._colors)
                    seen.push_back(lab(simulated({c._color.x, c._color.y, c._color.z}, *tables[k])));
                double neighbour = 1e9, any = 1e9;
                for (std::size_t i = 0; i < n; ++i) {
                    neighbour = std::min(neighbour, distance(seen[i], seen[(i + 1) % n]));
                    for (std::size_t j = i + 1; j < n; ++j)
                        any = std::min(any, distance(seen[i], seen[j]));
                }
                const quillet::DeficiencyFigures &f = d.deficiencies[k];
                EXPECT_NEAR(f.neighbourMin.deltaE, neighbour, 1e-5);
                EXPECT_NEAR(f.allPairsMin.deltaE, any, 1e-5);
                EXPECT_NEAR(distance(seen[std::size_t(f.neighbourMin.first)], seen[std::size_t(f.neighbourMin.second)]),
                            f.neighbourMin.deltaE, 1e-5);
                EXPECT_EQ(f.neighbourMin.second, (f.neighbourMin.first + 1) % int(n));
                EXPECT_LT(f.allPairsMin.first, f.allPairsMin.second);
            }
        }
}

// The table between its steps: entry by entry, linearly.
TEST(Diagnostics, SeveritiesBetweenTheTablesStepsInterpolate)
{
    const auto m = quillet::deficiencyMatrix(VisionDeficiency::Protanopia, 0.55);
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k / 3][k % 3], 0.5 * (Protan05[k] + Protan06[k]), 1e-12) << k;
    const auto full = quillet::deficiencyMatrix(VisionDeficiency::Tritanopia, 1.0);
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_DOUBLE_EQ(full[k / 3][k % 3], Tritan10[k]);
    const auto none = quillet::deficiencyMatrix(VisionDeficiency::Deuteranopia, 0.0);
    EXPECT_EQ(none[0][0], 1.0);
    EXPECT_EQ(none[0][1], 0.0);
    const glm::vec3 red{0.9f, 0.1f, 0.1f};
    const glm::dvec3 want = simulated({0.9, 0.1, 0.1}, Deutan10);
    const glm::vec3 have = quillet::simulateDeficiency(red, VisionDeficiency::Deuteranopia, 1.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(have[i], want[i], 1e-6);
}

// Two stops, black and white: lightness rises and falls once (two turns),
// the steps are even under Oklab spacing of an Oklab mix; four alternating
// stops turn four times. A gradient of one colour has no steps and no
// turns, and every stop is its own twin under any simulation.
TEST(Diagnostics, TurnsStepsAndFlatRuns)
{
    const ColorGradient blackWhite{Color(0, 0, 0), Color(1, 1, 1)};
    const quillet::Diagnostics bw = quillet::diagnose(blackWhite, GradientWeight::Unweighted, GradientMix::Oklab);
    EXPECT_EQ(bw.lightnessTurns, 2);
    EXPECT_NEAR(bw.lightnessMin, 0.0, 1e-6);
    EXPECT_NEAR(bw.lightnessMax, 1.0, 1e-3);
    const ColorGradient alternating{Color(0.1f, 0.1f, 0.1f), Color(0.9f, 0.9f, 0.9f), Color(0.1f, 0.1f, 0.1f),
                                    Color(0.9f, 0.9f, 0.9f)};
    EXPECT_EQ(quillet::diagnose(alternating, GradientWeight::Unweighted, GradientMix::RGB).lightnessTurns, 4);
    const ColorGradient grey{Color(0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0.5f)};
    const quillet::Diagnostics flat = quillet::diagnose(grey, GradientWeight::Unweighted, GradientMix::RGB);
    EXPECT_EQ(flat.lightnessTurns, 0);
    EXPECT_EQ(flat.stepMean, 0.0);
    EXPECT_EQ(flat.stepCV, 0.0);
    EXPECT_EQ(flat.deficiencies[1].allPairsMin.deltaE, 0.0);
    // Low contrast: lightness rises and falls by 0.01 round the cycle in
    // 1024 steps each far below the threshold; it still turns twice. A
    // constant gradient blended through Oklab in linear light steps by
    // rounding noise alone: its CV is 0.
    const ColorGradient faint{Color(0.50f, 0.50f, 0.50f), Color(0.51f, 0.51f, 0.51f)};
    EXPECT_EQ(quillet::diagnose(faint, GradientWeight::Unweighted, GradientMix::RGB).lightnessTurns, 2);
    const Color teal(0.2f, 0.55f, 0.6f);
    const ColorGradient constant({teal, teal, teal}, quillet::Blend{quillet::BlendSpace::Linear, quillet::HuePath::Shorter});
    const quillet::Diagnostics still = quillet::diagnose(constant, GradientWeight::Unweighted, GradientMix::Oklab);
    EXPECT_EQ(still.stepCV, 0.0) << "steps of " << still.stepMean << " on average";
    EXPECT_EQ(still.lightnessTurns, 0);
    // A plateau: stops 1 and 2 equal, unweighted, so t from 1/4 to 1/2 does not move.
    const ColorGradient plateau{Color(0.1f, 0.2f, 0.6f), Color(0.8f, 0.7f, 0.2f), Color(0.8f, 0.7f, 0.2f), Color(0.9f, 0.2f, 0.3f)};
    const quillet::FlatRun run = quillet::longestFlatRun(quillet::diagnose(plateau, GradientWeight::Unweighted, GradientMix::RGB));
    EXPECT_NEAR(run.from, 0.25, 2.0 / 1024);
    EXPECT_NEAR(run.to, 0.5, 2.0 / 1024);
    EXPECT_EQ(quillet::longestFlatRun(bw).to, quillet::longestFlatRun(bw).from) << "no flat run";
}

// Every fit states its deltaE OK from the gradient at 1,024 positions.
TEST(Diagnostics, EveryFitStatesItsDeltaE)
{
    for (const ColorGradient &gradient : gradients())
        for (const quillet::MapBasis &basis : {quillet::MapBasis::polynomial(), quillet::MapBasis::fourier(), quillet::MapBasis::cosine()}) {
            const FittedMap map = gradient.fitMap(basis, 256, GradientWeight::RGB, GradientMix::Oklab);
            ASSERT_TRUE(map.report.deltaEMax && map.report.deltaEMean);
            const std::vector<double> w = gradient.determineWeights(GradientWeight::RGB);
            double largest = 0, sum = 0;
            for (int i = 0; i < 1024; ++i) {
                const double t = i / 1024.0;
                const Color c = gradient.evaluate(t, w, GradientMix::Oklab);
                const glm::dvec3 value{basis.value(t, map.coefficients, 0), basis.value(t, map.coefficients, 1),
                                       basis.value(t, map.coefficients, 2)};
                const double e = distance(lab(value), lab({c._color.x, c._color.y, c._color.z}));
                largest = std::max(largest, e);
                sum += e;
            }
            EXPECT_NEAR(*map.report.deltaEMax, largest, 1e-5);
            EXPECT_NEAR(*map.report.deltaEMean, sum / 1024, 1e-5);
        }
    // A gradient of one colour is its own constant map.
    const FittedMap flat = ColorGradient{Color(0.3f, 0.6f, 0.2f), Color(0.3f, 0.6f, 0.2f)}.fitMap(
        quillet::MapBasis::polynomial(), 256, GradientWeight::Unweighted, GradientMix::RGB);
    EXPECT_LT(*flat.report.deltaEMax, 1e-6);
}

struct Contrast {
    const char *text;
    const char *background;
    double ratio;  // NaN where no published figure is checked
    double lc;
};

// WCAG's extremes and the usual limits of grey on white (#767676 the
// lightest passing AA); APCA's published examples.
TEST(Contrast, WcagAndApcaAsPublished)
{
    const double none = std::nan("");
    const Contrast cases[] = {
        {"#000000", "#ffffff", 21.0, 106.04},
        {"#ffffff", "#000000", 21.0, -107.88},
        {"#777777", "#777777", 1.0, 0.0},
        {"#767676", "#ffffff", 4.54, none},
        {"#777777", "#ffffff", 4.48, none},
        {"#888888", "#ffffff", none, 63.06},
        {"#ffffff", "#888888", none, -68.54},
        {"#000000", "#aaaaaa", none, 58.15},
        {"#aaaaaa", "#000000", none, -56.24},
    };
    for (const Contrast &c : cases) {
        const QColor text(QString::fromLatin1(c.text));
        const QColor background(QString::fromLatin1(c.background));
        if (!std::isnan(c.ratio)) {
            EXPECT_NEAR(quillet::wcagContrast(text, background), c.ratio, 0.005) << c.text << " on " << c.background;
            EXPECT_NEAR(quillet::wcagContrast(background, text), c.ratio, 0.005) << "either order";
        }
        if (!std::isnan(c.lc)) {
            EXPECT_NEAR(quillet::apcaContrast(text, background), c.lc, 0.01) << c.text << " on " << c.background;
        }
    }
    EXPECT_STREQ(quillet::wcagLevel(7.0), "AAA");
    EXPECT_STREQ(quillet::wcagLevel(4.54), "AA");
    EXPECT_STREQ(quillet::wcagLevel(3.0), "AA large");
    EXPECT_STREQ(quillet::wcagLevel(2.99), "fails AA");
}

} // namespace

// The stops a simulation makes alike: every pair closer than the bound,
// in order, with its distance; under a deficiency the pairs are measured
// as the report's closest pair is.
TEST(AlikeStops, ArePairsCloserThanTheBoundUnderTheSimulation)
{
    const std::vector<Color> stops{Color(1.0f, 0.0f, 0.0f), Color(0.99f, 0.0f, 0.0f), Color(0.0f, 0.0f, 1.0f),
                                   Color(0.0f, 0.5f, 0.0f)};
    const std::vector<quillet::StopPair> plain = quillet::alikeStops(stops, quillet::VisionDeficiency::None, 1.0, 0.02);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].first, 0);
    EXPECT_EQ(plain[0].second, 1);
    EXPECT_GT(plain[0].deltaE, 0.0);
    EXPECT_LT(plain[0].deltaE, 0.02);
    const std::vector<Color> redGreen{Color(0.8f, 0.45f, 0.0f), Color(0.5f, 0.55f, 0.0f)};
    EXPECT_TRUE(quillet::alikeStops(redGreen, quillet::VisionDeficiency::None, 1.0, 0.05).empty());
    const double full = quillet::deficiencyFigures(redGreen, quillet::VisionDeficiency::Protanopia, 1.0).allPairsMin.deltaE;
    const std::vector<quillet::StopPair> seen =
        quillet::alikeStops(redGreen, quillet::VisionDeficiency::Protanopia, 1.0, full + 1e-9);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_DOUBLE_EQ(seen[0].deltaE, full);
}
