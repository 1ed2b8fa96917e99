#pragma once

#include "core/colorgradient.h"

#include <glm/vec3.hpp>

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

// How a gradient's band looks to the eye, measured in true Oklab whatever
// the gradient's blend: each colour (sRGB-encoded, as the gradient gives
// it) decoded by the sRGB curve and taken to Oklab by its published
// matrices (trueOklab()).
//
// Samples: the band (weight, mix, the gradient's blend) at t_i = i / N,
// i = 0 .. N - 1, N = DiagnosticSamples; their Oklab (L_i, a_i, b_i).
//
// Lightness
//   lightnessMin = min L_i,  lightnessMax = max L_i
//   lightnessTurns: how often the lightness, read round the cycle, turns
//   from rising to falling or back, a turn counted once the lightness has
//   gone back TurnThreshold from its last extreme (however small each step
//   on the way): a low-contrast cyclic band turns twice at least.
// Steps
//   s_i = |Lab_(i+1 mod N) - Lab_i|           (deltaE OK between neighbours)
//   stepMin, stepMax, stepMean = sum s_i / N,
//   stepCV = sqrt(sum (s_i - stepMean)^2 / N) / stepMean   (0 for a flat band:
//   stepMean below StepNoise, rounding alone)
// A map's perceptual error (mapDeltaE, in colormaptypes.h; every fit's
// report holds it)
//   e_i = |Oklab(map(t_i)) - Lab_i|,  deltaEMax = max e_i,  deltaEMean = sum e_i / N
//   (a map in linear light is taken as linear light, not decoded again).
// Colour-vision deficiency (Machado, Oliveira and Fernandes 2009)
//   simulated(c) = encode(M(type, severity) * decode(c)), M from the
//   authors' table at severities 0, 0.1, .., 1, interpolated linearly in
//   between (entry by entry); M is the identity for VisionDeficiency::None.
//   For the gradient's n stops simulated at severity 1:
//     neighbourMin = min_k deltaE(S_k, S_(k+1 mod n))  and its pair (k, k+1 mod n)
//     allPairsMin  = min_(i<j) deltaE(S_i, S_j)       and its pair (i, j)
//   the first pair of equals in the order of k, then of (i, j).
namespace quillet {

inline constexpr int DiagnosticSamples = 1024;
inline constexpr double TurnThreshold = 1e-4;
inline constexpr double StepNoise = 1e-6;

enum class VisionDeficiency { None, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<VisionDeficiency, 3> VisionDeficiencies{
    VisionDeficiency::Protanopia, VisionDeficiency::Deuteranopia, VisionDeficiency::Tritanopia};

// "none", "protanopia", "deuteranopia", "tritanopia".
QString visionDeficiencyName(VisionDeficiency type);

// The simulation matrix (rows = outputs, applied to linear sRGB); severity
// clamped to 0..1.
std::array<std::array<double, 3>, 3> deficiencyMatrix(VisionDeficiency type, double severity);
// A colour (sRGB-encoded) as it looks with the deficiency, sRGB-encoded.
glm::vec3 simulateDeficiency(const glm::vec3 &srgb, VisionDeficiency type, double severity);

// A map seen in use, `size` pixels: t = x + a(y) sin(2 pi (8 x + 24 x^2)),
// x and y in 0..1 across and down, a(y) = 0.05 (1 - y)^2, so that its
// steps and bands show as they would in a shader; then simulated.
QImage sineRampImage(const FittedMap &map, VisionDeficiency type, double severity, QSize size);

struct StopPair {
    int first = 0;
    int second = 0;
    double deltaE = 0.0;
};

struct DeficiencyFigures {
    StopPair neighbourMin;
    StopPair allPairsMin;
};

// The stops in true Oklab as they look with the deficiency.
std::vector<glm::dvec3> perceivedStops(const std::vector<Color> &stops, VisionDeficiency type, double severity);

// The closest stops under a simulation; for the panel's chosen severity as
// for the report's full one.
DeficiencyFigures deficiencyFigures(const std::vector<Color> &stops, VisionDeficiency type, double severity);

// Every two stops closer than `below` (deltaE OK) under a simulation, in
// the order of their first stop and then their second.
std::vector<StopPair> alikeStops(const std::vector<Color> &stops, VisionDeficiency type, double severity, double below);

struct Diagnostics {
    std::vector<glm::dvec3> oklab;  // the N samples
    std::vector<double> steps;      // s_i
    double lightnessMin = 0.0;
    double lightnessMax = 0.0;
    int lightnessTurns = 0;
    double stepMin = 0.0;
    double stepMean = 0.0;
    double stepMax = 0.0;
    double stepCV = 0.0;
    // Protanopia, deuteranopia, tritanopia, at severity 1.
    std::array<DeficiencyFigures, 3> deficiencies;
};

// The three deficiencies at severity 1, in VisionDeficiencies' order: they
// depend on the stops alone, not on the band (and cost n^2 / 2 distances).
std::array<DeficiencyFigures, 3> stopDeficiencies(const std::vector<Color> &stops);

// The turns of a band's lightness, as lightnessTurns above.
int lightnessTurns(const std::vector<glm::dvec3> &oklab);

Diagnostics diagnose(const ColorGradient &gradient, GradientWeight weight, GradientMix mix);
// The same with the stops' deficiencies already known, for the six bands
// of one gradient.
Diagnostics diagnose(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                     const std::array<DeficiencyFigures, 3> &deficiencies);

// The longest run of steps below a quarter of the mean, as positions
// [from, to); empty (from == to) when none is longer than MinFlatSteps.
struct FlatRun {
    double from = 0.0;
    double to = 0.0;
};
inline constexpr int MinFlatSteps = 8;
FlatRun longestFlatRun(const Diagnostics &diagnostics);

} // namespace quillet
