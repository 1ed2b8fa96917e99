#pragma once

#include "core/blend.h"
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
// ColorMap, a Fourier series or a cosine palette (a, b, c, d) that wraps.
// `linear` maps are fitted to the gradient's colours decoded from sRGB to
// linear light. `blend` is the gradient's, as this map's mix follows it.
struct FittedMap {
    quillet::MapForm form;
    GradientWeight weight;
    GradientMix mix;
    bool linear = false;
    std::vector<glm::vec3> coefficients;
    FitReport report = {};
    quillet::Blend blend = {};

    quillet::MapBasis basis() const;

    friend bool operator==(const FittedMap &, const FittedMap &) = default;
};

// A fitted map's deltaE OK from its band's perceived samples (t_i = i / N):
//   e_i = |Oklab(map(t_i)) - sample_i|; a map in linear light is taken as
//   light, an sRGB one decoded first.
struct MapError {
    std::vector<double> errors;
    double max = 0.0;
    double mean = 0.0;
};
MapError mapDeltaE(const FittedMap &map, const std::vector<glm::dvec3> &samples);

// What a shader needs to evaluate the gradient exactly as
// ColorGradient::evaluate does: the stops already in the mix space, and the
// weights (n of them; the closing segment ends at 1). In the linear space
// the stops are decoded before (and the blend encoded after). With a hue
// path (Oklab mix only) segment k runs from stops[k] to ends[k], both
// (L, C, h) with the hues already fixed up for the path; without one,
// `ends` is empty and segment k ends at the next stop.
struct ExactGradient {
    GradientWeight weight;
    GradientMix mix;
    std::vector<glm::vec3> stops;
    std::vector<double> weights;
    quillet::Blend blend = {};
    std::vector<glm::vec3> ends = {};
};
