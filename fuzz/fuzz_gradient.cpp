// The gradient from the input's floats: one to twelve stops, then a position;
// the second byte picks a fit's samples, weight and mix.
// Weights start at 0, never decrease and stay below 1; both evaluate
// overloads agree bit for bit; t and t + 1 give the same colour; stops in
// [0, 1] give finite colours, and a fit of such a gradient finishes with
// finite coefficients.
#include "core/colorgradient.h"
#include "fuzzing.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct Floats {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;

    float next()
    {
        float value = 0.0f;
        if (at + sizeof value <= size)
            std::memcpy(&value, data + at, sizeof value);
        at += sizeof value;
        return value;
    }
};

// Into [0, 1], whatever the float.
float unit(float value)
{
    if (!std::isfinite(value))
        return 0.5f;
    return std::abs(std::fmod(value, 1.0f));
}

// FNV-1a.
std::uint32_t hash(const std::uint8_t *data, std::size_t size)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t k = 0; k < size; ++k)
        h = (h ^ data[k]) * 16777619u;
    return h;
}

bool sameBits(const Color &a, const Color &b)
{
    return std::memcmp(&a._color, &b._color, sizeof a._color) == 0;
}

void checkWeights(const ColorGradient &gradient)
{
    for (const GradientWeight weight : {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab}) {
        const std::vector<double> weights = gradient.determineWeights(weight);
        FUZZ_CHECK(weights[0] == 0.0);
        for (std::size_t k = 1; k < weights.size(); ++k)
            FUZZ_CHECK(weights[k] >= weights[k - 1] && weights[k] < 1.0);
    }
}

} // namespace

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int count = 1 + data[0] % 12;
    // A fit costs as much as a thousand evaluations: one input in sixteen,
    // picked by a hash of the whole input. A mutation of a fitting input
    // seldom fits again, so the share of fits stays the same however much of
    // the corpus they come to fill.
    const bool fitToo = hash(data, size) % 16 == 0;
    Floats floats{data + 2, size - 2};
    std::vector<Color> raw;
    std::vector<Color> inUnit;
    for (int k = 0; k < count; ++k) {
        const float r = floats.next(), g = floats.next(), b = floats.next();
        raw.emplace_back(r, g, b);
        inUnit.emplace_back(unit(r), unit(g), unit(b));
    }
    double t = 0.0;
    std::memcpy(&t, &raw[0]._color, std::min(sizeof t, sizeof raw[0]._color));
    if (!std::isfinite(t) || std::abs(t) > 1e6)
        t = double(unit(float(t)));

    const ColorGradient any(raw);
    checkWeights(any);
    const ColorGradient inRange(inUnit);
    checkWeights(inRange);

    for (const GradientWeight weight : {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab})
        for (const GradientMix mix : {GradientMix::RGB, GradientMix::Oklab}) {
            const std::vector<double> weights = any.determineWeights(weight);
            FUZZ_CHECK(sameBits(any.evaluate(t, weight, mix), any.evaluate(t, weights, mix)));

            const Color here = inRange.evaluate(t, weight, mix);
            const Color later = inRange.evaluate(t + 1.0, weight, mix);
            for (int c = 0; c < 3; ++c) {
                FUZZ_CHECK(std::isfinite(here._color[c]));
                // t + 1 rounds differently from t; the colour moves by no
                // more than that rounding can move it.
                FUZZ_CHECK(std::abs(here._color[c] - later._color[c]) <= 1e-3f);
            }
        }

    if (fitToo) {
        const int samples = 7 + data[1] % 32;
        const ColorMapCoefficients coefficients =
            inRange.fit(samples, static_cast<GradientWeight>(data[1] / 32 % 3), static_cast<GradientMix>(data[1] / 128));
        for (const glm::vec3 &c : coefficients)
            FUZZ_CHECK(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    }
    return 0;
}
