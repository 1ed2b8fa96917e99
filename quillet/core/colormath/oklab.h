#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <array>

namespace quillet {

// Oklab's matrices as their author publishes them, and the two Oklabs built
// from them.
//
// Rows are outputs. Oklab is published twice: from CIE XYZ (D65) through
// OklabXyzToLms, and from linear-light sRGB through OklabLinearSrgbToLms
// (the sRGB primaries folded in); both then take the cube root and
// OklabLmsToLab. The two sRGB paths differ by about 1.5e-4 in a matrix
// entry, so Quillet names each where it is used:
//   the chain's Oklab  Color's ColorSpace::OKLAB: stored components taken as
//                      linear light, SrgbToXyz then OklabXyzToLms and
//                      OklabLmsToLab, in single precision (the weights, the
//                      maps and the Oklab mix of stored values);
//   true Oklab         trueOklab(): linear-light sRGB through
//                      OklabLinearSrgbToLms, as CSS Color 4 and every
//                      perceptual measure here use it.
using RowMatrix = std::array<std::array<double, 3>, 3>;

// sRGB primaries and D65 white to CIE XYZ, white at Y = 1.
inline constexpr RowMatrix SrgbToXyz{{{0.4124564, 0.3575761, 0.1804375},
                                      {0.2126729, 0.7151522, 0.072175},
                                      {0.0193339, 0.119192, 0.9503041}}};

inline constexpr RowMatrix OklabXyzToLms{{{0.8189330101, 0.3618667424, -0.1288597137},
                                          {0.0329845436, 0.9293118715, 0.0361456387},
                                          {0.0482003018, 0.2643662691, 0.6338517070}}};
inline constexpr RowMatrix OklabLmsToLab{{{0.2104542553, 0.7936177850, -0.0040720468},
                                          {1.9779984951, -2.4285922050, 0.4505937099},
                                          {0.0259040371, 0.7827717662, -0.8086757660}}};
inline constexpr RowMatrix OklabLinearSrgbToLms{{{0.4122214708, 0.5363325363, 0.0514459929},
                                                 {0.2119034982, 0.6806995451, 0.1073969566},
                                                 {0.0883024619, 0.2817188376, 0.6299787005}}};
inline constexpr RowMatrix OklabLabToLms{{{1.0, 0.3963377774, 0.2158037573},
                                          {1.0, -0.1055613458, -0.0638541728},
                                          {1.0, -0.0894841775, -1.2914855480}}};
inline constexpr RowMatrix OklabLmsToLinearSrgb{{{4.0767416621, -3.3077115913, 0.2309699292},
                                                 {-1.2684380046, 2.6097574011, -0.3413193965},
                                                 {-0.0041960863, -0.7034186147, 1.7076147010}}};

// A row matrix in single precision, as glm keeps it (column by column).
glm::mat3 singlePrecision(const RowMatrix &m);
// m * v in double.
std::array<double, 3> times(const RowMatrix &m, const std::array<double, 3> &v);

// True Oklab's matrices in single precision:
//   lms = rgbToLms * rgb,  Lab = lmsToLab * cbrt(lms)
//   lms = (labToLms * Lab)^3,  rgb = lmsToRgb * lms
// the cube root odd, as Color's is; products summed in double.
struct OklabMatrices {
    glm::mat3 rgbToLms;
    glm::mat3 lmsToLab;
    glm::mat3 labToLms;
    glm::mat3 lmsToRgb;
};
const OklabMatrices &trueOklab();

// True Oklab of linear light, and back, in double.
glm::dvec3 oklabOfLight(const glm::dvec3 &light);
glm::dvec3 lightOfOklab(const glm::dvec3 &lab);

// OKLCH's hue. One convention: the angle of (a, b) in radians, from -pi to
// pi, 0 where both are 0 (Color's ColorSpace::OKLCH). The hue paths work on
// it turned into [0, 2 pi), as CSS interpolates hues: hueInOneTurn.
double oklchHue(double a, double b);
double hueInOneTurn(double hue);

} // namespace quillet
