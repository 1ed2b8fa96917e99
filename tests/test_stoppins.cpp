#include "core/colorgradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

std::vector<Color> randomStops(std::mt19937 &random, std::size_t n)
{
    std::uniform_real_distribution<float> component(0.0f, 1.0f);
    std::vector<Color> stops(n);
    for (Color &stop : stops)
        stop = Color(component(random), component(random), component(random));
    return stops;
}

// Random pins, never decreasing, some stops left to the rule, now and then
// two at one position or one at 1.
StopPins randomPins(std::mt19937 &random, std::size_t n)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> positions(n);
    for (double &p : positions)
        p = unit(random) < 0.1 ? 1.0 : unit(random);
    std::sort(positions.begin(), positions.end());
    StopPins pins(n);
    for (std::size_t k = 1; k < n; ++k) {
        if (unit(random) < 0.5)
            pins[k] = unit(random) < 0.15 && k > 1 && pins[k - 1] ? *pins[k - 1] : positions[k];
        if (pins[k] && k > 1)
            for (std::size_t j = k - 1; j > 0; --j)
                if (pins[j])
                    pins[k] = std::max(*pins[k], *pins[j]);
    }
    return pins;
}

// The positions as the rule defines them, written apart from the code:
// anchors at the pinned stops, stop 0 at 0 and again at 1, and between two
// anchors the stops at the running share of the lengths (even shares when
// the lengths sum to nothing).
std::vector<double> positionsByDefinition(const std::vector<Color> &stops, const StopPins &pins, GradientWeight weight)
{
    const std::size_t n = stops.size();
    std::vector<double> length(n, 1.0);
    if (weight != GradientWeight::Unweighted) {
        const ColorSpace space = weight == GradientWeight::RGB ? ColorSpace::RGB : ColorSpace::OKLAB;
        for (std::size_t k = 0; k < n; ++k) {
            Color a = stops[k];
            Color b = stops[(k + 1) % n];
            a.toColorSpace(space);
            b.toColorSpace(space);
            length[k] = Color::distance(a, b);
        }
    }
    std::vector<std::size_t> anchors{0};
    for (std::size_t k = 1; k < n; ++k)
        if (pins[k])
            anchors.push_back(k);
    anchors.push_back(n);
    std::vector<double> positions(n);
    for (std::size_t i = 0; i + 1 < anchors.size(); ++i) {
        const std::size_t a = anchors[i];
        const std::size_t b = anchors[i + 1];
        const double from = a == 0 ? 0.0 : *pins[a];
        const double to = b == n ? 1.0 : *pins[b];
        double total = 0.0;
        for (std::size_t k = a; k < b; ++k)
            total += length[k];
        for (std::size_t k = a; k < b; ++k) {
            double before = 0.0;
            for (std::size_t j = a; j < k; ++j)
                before += length[j];
            const double share = total > 0.0 ? before / total : double(k - a) / double(b - a);
            positions[k] = from + (to - from) * share;
        }
    }
    return positions;
}

// The colour at t by the rule: the last stop at or before t takes over (so
// the later of two at one position), blended linearly in RGB to the next
// stop (stop 0 at 1 closes).
glm::vec3 colourByDefinition(const std::vector<Color> &stops, const std::vector<double> &positions, double t)
{
    const std::size_t n = stops.size();
    std::size_t k = 0;
    for (std::size_t j = 0; j < n; ++j)
        if (positions[j] <= t)
            k = j;
    const double from = positions[k];
    const double to = k + 1 < n ? positions[k + 1] : 1.0;
    const double u = to > from ? (t - from) / (to - from) : 0.0;
    return glm::mix(stops[k]._color, stops[(k + 1) % n]._color, float(u));
}

TEST(StopPins, PlaceTheOtherStopsByTheRuleBetweenThem)
{
    std::mt19937 random(48);
    for (int trial = 0; trial < 300; ++trial) {
        const std::size_t n = std::size_t(std::uniform_int_distribution<int>(2, 12)(random));
        const std::vector<Color> stops = randomStops(random, n);
        const StopPins pins = randomPins(random, n);
        const ColorGradient gradient(stops, {}, pins);
        for (const GradientWeight weight : {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab}) {
            const std::vector<double> expected = positionsByDefinition(stops, pins, weight);
            const std::vector<double> weights = gradient.determineWeights(weight);
            for (std::size_t k = 0; k < n; ++k) {
                EXPECT_NEAR(weights[k], expected[k], 1e-9) << "trial " << trial << " stop " << k;
                if (pins[k]) {
                    EXPECT_EQ(weights[k], *pins[k]) << "a pinned stop is where it is pinned";
                }
                if (k > 0) {
                    EXPECT_GE(weights[k], weights[k - 1]);
                }
            }
            if (weight != GradientWeight::RGB)
                continue;
            for (int i = 0; i < 64; ++i) {
                const double t = double(i) / 64.0;
                // Right at a stop both sides are the same but for rounding.
                const glm::vec3 exact = colourByDefinition(stops, expected, t);
                const Color got = gradient.evaluate(t, weights, GradientMix::RGB);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got._color[c], exact[c], 1e-4) << "trial " << trial << " t " << t;
            }
        }
    }
}

// No pin is today's gradient to the bit: pins of none at all give the same
// weights, colours and maps as no pins.
TEST(StopPins, NoPinIsTheRuleAlone)
{
    std::mt19937 random(2048);
    for (int trial = 0; trial < 40; ++trial) {
        const std::size_t n = std::size_t(std::uniform_int_distribution<int>(2, 12)(random));
        const std::vector<Color> stops = randomStops(random, n);
        const ColorGradient plain(stops);
        StopPins none(n);
        none[0] = 0.0;
        const ColorGradient unpinned(stops, {}, none);
        EXPECT_FALSE(unpinned.hasPins());
        for (const GradientWeight weight : {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab})
            EXPECT_EQ(unpinned.determineWeights(weight), plain.determineWeights(weight));
        const ColorMapCoefficients a = plain.fit(256, GradientWeight::Oklab, GradientMix::Oklab);
        const ColorMapCoefficients b = unpinned.fit(256, GradientWeight::Oklab, GradientMix::Oklab);
        EXPECT_EQ(a, b);
    }
}

// Two stops at one position are a hard edge: the later one from there on.
// A stop pinned at 1 ends a gradient that does not wrap.
TEST(StopPins, HardEdgesAndAnEndAtOne)
{
    const Color red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1), white(1, 1, 1);
    const ColorGradient edge({red, green, blue, white}, {}, {std::nullopt, 0.5, 0.5, 1.0});
    EXPECT_EQ(edge.determineWeights(GradientWeight::Unweighted), (std::vector<double>{0.0, 0.5, 0.5, 1.0}));
    EXPECT_EQ(edge.evaluate(0.5, GradientWeight::Unweighted, GradientMix::RGB)._color, blue._color);
    const glm::vec3 before = edge.evaluate(0.5 - 1e-9, GradientWeight::Unweighted, GradientMix::RGB)._color;
    EXPECT_NEAR(before.g, 1.0f, 1e-6f) << "green up to the edge";
    const glm::vec3 end = edge.evaluate(1.0 - 1e-9, GradientWeight::Unweighted, GradientMix::RGB)._color;
    EXPECT_NEAR(end.r, 1.0f, 1e-6f);
    EXPECT_NEAR(end.g, 1.0f, 1e-6f) << "white at the end, not red again";
    EXPECT_EQ(edge.evaluate(0.0, GradientWeight::Unweighted, GradientMix::RGB)._color, red._color);
    EXPECT_EQ(edge.evaluate(0.75, GradientWeight::RGB, GradientMix::RGB)._color,
              edge.evaluate(0.75, GradientWeight::Oklab, GradientMix::RGB)._color)
        << "all pinned: every rule places the stops alike";
    // Stops after a stop pinned at 1 sit at 1 too.
    const ColorGradient after({red, green, blue}, {}, {std::nullopt, 1.0, std::nullopt});
    EXPECT_EQ(after.determineWeights(GradientWeight::Oklab), (std::vector<double>{0.0, 1.0, 1.0}));
}

TEST(StopPins, PinsThatCannotBeAreRefused)
{
    const std::vector<Color> stops{Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    const StopPins refused[] = {
        {std::nullopt, 0.5},
        {0.25, std::nullopt, std::nullopt},
        {std::nullopt, 0.6, 0.4},
        {std::nullopt, -0.1, std::nullopt},
        {std::nullopt, std::nullopt, 1.5},
        {std::nullopt, std::nullopt, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const StopPins &pins : refused) {
        EXPECT_TRUE(ColorGradient::whyNoPins(pins, stops.size()));
        EXPECT_THROW(ColorGradient(stops, {}, pins), std::invalid_argument);
    }
    EXPECT_FALSE(ColorGradient::whyNoPins({0.0, 0.0, 1.0}, stops.size()));
}

} // namespace
