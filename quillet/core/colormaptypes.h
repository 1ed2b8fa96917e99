#pragma once

#include "core/colormapbasis.h"
#include "core/fitreport.h"

#include <glm/vec3.hpp>

#include <vector>

// What a colour map is, apart from how it is fitted or written: the data that
// the fit makes and the code texts read. Below both, so that neither needs
// the other's module.

// One fitted colour map: colour(t) = c0 + c1 t + ... + c6 t^6 per channel,
// and how faithful it is to the gradient over the fit's samples.
struct ColorMap {
    GradientWeight weight;
    GradientMix mix;
    ColorMapCoefficients coefficients;
    FitReport report = {};

    friend bool operator==(const ColorMap &, const ColorMap &) = default;
};

// A colour map fitted in any basis (quillet::MapBasis): the polynomial of a
// ColorMap, or a Fourier series that wraps. `linear` maps are fitted to the
// gradient's colours decoded from sRGB to linear light.
struct FittedMap {
    quillet::MapForm form;
    GradientWeight weight;
    GradientMix mix;
    bool linear = false;
    std::vector<glm::vec3> coefficients;
    FitReport report = {};

    quillet::MapBasis basis() const;

    friend bool operator==(const FittedMap &, const FittedMap &) = default;
};

// What a shader needs to evaluate the gradient exactly as
// ColorGradient::evaluate does: the stops already in the mix space, and the
// weights (n of them; the closing segment ends at 1).
struct ExactGradient {
    GradientWeight weight;
    GradientMix mix;
    std::vector<glm::vec3> stops;
    std::vector<double> weights;
};
