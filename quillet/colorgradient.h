#pragma once

#include "color.h"

#include <initializer_list>
#include <span>
#include <vector>

// How the stops are spaced over the positions 0..1.
enum class GradientWeight : int { Unweighted = 0, RGB = 1, Oklab = 2 };
// The space neighbouring stops are blended in.
enum class GradientMix : int { RGB = 0, Oklab = 1 };

// A cyclic colour gradient: n stops, segment k from stop k to stop k+1, and a
// closing segment from the last stop back to stop 0.
//
// Stop weights (positions in [0, 1), starting at 0, never decreasing):
//   Unweighted      w_k = k / n
//   RGB, Oklab      w_0 = 0,  w_k = w_(k-1) + d_(k-1) / D,  D = d_0 + ... + d_(n-1)
// where d_k = |stop_(k+1 mod n) - stop_k| measured in that space. The closing
// segment's length counts in D but in no weight; it covers [w_(n-1), 1). When
// D = 0 (all stops equal in the measuring space) the stops fall back to k / n.
//
// Evaluation at t: t <- t - floor(t); the first segment k whose upper weight
// is strictly above t, else the closing segment with upper weight 1; then
//   u = (t - w_lower) / |w_upper - w_lower|,  colour = mix(stop_k, stop_k+1, u)
// blended in the mix space, returned in RGB, never clamped.
class ColorGradient
{
public:
    // Refuses (std::invalid_argument) a gradient without stops.
    explicit ColorGradient(std::vector<Color> colors);
    ColorGradient(std::initializer_list<Color> colors);

    std::vector<double> determineWeights(GradientWeight weight = GradientWeight::Oklab) const;
    // The same into a caller's buffer of n values; allocates nothing.
    void determineWeights(GradientWeight weight, std::span<double> weights) const;

    Color evaluate(double amount, GradientWeight weight = GradientWeight::Oklab,
                   GradientMix mix = GradientMix::Oklab) const;
    // Evaluation with weights the caller has already determined, for loops
    // over many positions; gives exactly what evaluate() gives.
    Color evaluate(double amount, std::span<const double> weights, GradientMix mix) const;

    std::vector<Color> _colors;
};

// The gradient the program starts with.
extern const ColorGradient DefaultGradient;
