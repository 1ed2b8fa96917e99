/*
 * Works out where the stops of a closed gradient lie and which colour it has at a position.
 * Evaluation needs the weights first: it finds the segment in them, converts that segment's two
 * ends to the blending space, mixes, and returns to RGB. Spacing and blending choose their colour
 * spaces separately, so stops spaced in Oklab can be mixed in RGB. The code indexes the first and
 * last stop unchecked, so _colors must never become empty after construction.
 */
#include "colorgradient.h"

#include <glm/common.hpp>

#include <array>
#include <cmath>
#include <stdexcept>

namespace {

ColorSpace measuringSpace(GradientWeight weight)
{
    // Unweighted would get Oklab here, but determineWeights returns before asking.
    return weight == GradientWeight::RGB ? ColorSpace::RGB : ColorSpace::OKLAB;
}

ColorSpace blendingSpace(GradientMix mix)
{
    return mix == GradientMix::RGB ? ColorSpace::RGB : ColorSpace::OKLAB;
}

// Works on a copy by value, so the gradient's own stops keep their space.
Color convertedCopy(Color color, ColorSpace space)
{
    color.toColorSpace(space);
    return color;
}

// Gradients of up to this many stops evaluate without touching the heap.
constexpr std::size_t StackStops = 32;

} // namespace

ColorGradient::ColorGradient(std::vector<Color> colors)
    : _colors(std::move(colors))
{
    if (_colors.empty())
        throw std::invalid_argument("a colour gradient needs at least one stop");
}

ColorGradient::ColorGradient(std::initializer_list<Color> colors)
    : ColorGradient(std::vector<Color>(colors))
{
}

std::vector<double> ColorGradient::determineWeights(GradientWeight weight) const
{
    std::vector<double> weights(_colors.size());
    determineWeights(weight, weights);
    return weights;
}

void ColorGradient::determineWeights(GradientWeight weight, std::span<double> weights) const
{
    const std::size_t n = _colors.size();
    const auto evenly = [&] {
        for (std::size_t k = 0; k < n; ++k)
            weights[k] = double(k) / double(n);
    };
    if (weight == GradientWeight::Unweighted) {
        evenly();
        return;
    }

    // The segment lengths go into the weights buffer first; each stop is
    // converted once, which gives the same numbers as converting it for both
    // of its segments.
    const ColorSpace space = measuringSpace(weight);
    const Color first = convertedCopy(_colors[0], space);
    Color previous = first;
    double total = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        // The last step measures back to the first stop. A single stop is measured against itself,
        // giving 0 and the even spacing.
        const Color next = k + 1 < n ? convertedCopy(_colors[k + 1], space) : first;
        weights[k] = double(Color::distance(previous, next));
        total += weights[k];
        previous = next;
    }
    // Avoids dividing by zero; a NaN total ends up here too.
    if (!(total > 0.0)) {
        evenly();
        return;
    }
    double running = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        // The length is read before its slot is overwritten with the start position. Lengths 1, 1,
        // 2 become 0, 0.25, 0.5, and the last segment runs from 0.5 to 1.
        const double length = weights[k];
        weights[k] = running;
        running += length / total;
    }
}

Color ColorGradient::evaluate(double amount, GradientWeight weight, GradientMix mix) const
{
    const std::size_t n = _colors.size();
    if (n <= StackStops) {
        std::array<double, StackStops> buffer;
        const std::span<double> weights(buffer.data(), n);
        determineWeights(weight, weights);
        return evaluate(amount, weights, mix);
    }
    const std::vector<double> weights = determineWeights(weight);
    return evaluate(amount, weights, mix);
}

Color ColorGradient::evaluate(double amount, std::span<const double> weights, GradientMix mix) const
{
    const std::size_t n = _colors.size();
    // Wraps any position into one turn: 1.25 and -0.75 both become 0.25.
    amount = glm::fract(amount);

    // Starts out as the closing segment, which stays chosen if the loop finds no other.
    std::size_t lowerStop = n - 1;
    std::size_t upperStop = 0;
    double lower = weights[n - 1];
    double upper = 1.0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        // The strict comparison passes over segments of no length, where equal weights would make
        // the division below one by zero.
        if (amount < weights[k + 1]) {
            lowerStop = k;
            upperStop = k + 1;
            lower = weights[k];
            upper = weights[k + 1];
            break;
        }
    }

    const ColorSpace space = blendingSpace(mix);
    const Color from = convertedCopy(_colors[lowerStop], space);
    const Color to = convertedCopy(_colors[upperStop], space);
    // At 0.3 between weights 0.25 and 0.5, u is 0.2.
    const double u = (amount - lower) / std::abs(upper - lower);
    Color blend = Color::mix(from, to, float(u));
    blend.toColorSpace(ColorSpace::RGB);
    return blend;
}

// Built at run time during static initialisation, so static objects in other source files must not
// read it while they are being constructed.
const ColorGradient DefaultGradient{
    Color(0.15f, 0.18f, 0.26f), Color(0.51f, 0.56f, 0.66f), Color(0.78f, 0.67f, 0.68f),
    Color(0.96f, 0.75f, 0.6f),  Color(0.97f, 0.81f, 0.55f), Color(0.97f, 0.61f, 0.42f),
    Color(0.91f, 0.42f, 0.34f), Color(0.58f, 0.23f, 0.22f),
};
