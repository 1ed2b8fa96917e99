#pragma once

#include "core/code/codelanguage.h"
#include "core/limits.h"

#include "core/colormaptypes.h"

#include <optional>

#include <QString>

// Colour maps as source code: a fitted map (polynomial or cyclic) or the exact
// gradient, as a self-contained function in a shader or programming language.
//
// Every function takes t and returns red, green, blue:
//   GLSL    vec3 name(float t)              (the exact form is GLSL 1.20)
//   HLSL    float3 name(float t)
//   WGSL    fn name(t: f32) -> vec3<f32>
//   C99     static inline void name(float t, float rgb[3])   (<math.h>;
//           computes in double, as Python does)
//   Python  def name(t)   t a float or a NumPy array of any shape; returns
//           an array of that shape with a last axis of 3 (NumPy)
// Cyclic and exact functions wrap t themselves (t - floor t); the polynomial
// takes t in [0, 1] as it stands. None needs a helper, so any number of them
// stand together in one file after codePreamble().

// 22 identifier characters from a random version-4 UUID: its 16 bytes with the
// top bit of the first cleared, in URL-safe Base64 without padding, and the
// Base64 value 62 ("-" there) written as "x" so the result is a GLSL identifier
// part. The first character is A-Z or a-f, the ninth Q-T (the version), the
// last A, Q, g or w.
QString colorMapSlug();

class ColorGradient;

namespace quillet {

// The function's name by form:
//   polynomial  cmap_<weight><mix>_<suffix>
//   cyclic      cmap_cyclic_<weight><mix>_<suffix>
//   cosine      cmap_cosine_<weight><mix>_<suffix>
//   exact       gradient_<weight><mix>_<suffix>
// with "linear_" before the suffix for maps in linear light.
QString mapFunctionName(MapForm form, GradientWeight weight, GradientMix mix, bool linear, const QString &suffix);

// What a file of such functions starts with: C's #include <math.h>,
// Python's import of NumPy; nothing for the shader languages.
QString codePreamble(CodeLanguage language);

// A fitted map as a function of this name. A cosine palette in GLSL,
//     vec3 a = ...; vec3 b = ...; vec3 c = ...; vec3 d = ...;
//     return a + b * cos(6.28318530718 * (c * t + d));
// with its largest and mean error (in 1/255) in a comment first. A polynomial map in GLSL,
//     vec3 cmap_<weight><mix>_<suffix>(float t)
// is what buildColorMap writes; in HLSL the same text with float3 for vec3.
QString fittedMapCode(const FittedMap &map, const QString &name, CodeLanguage language);

// The gradient itself as a function of this name: the stops, the weights and
// the blend, from OKLCH back to Oklab along a hue path, then the conversion
// back from Oklab (Oklab mix) with the matrices of Color::matrices() (or of
// trueOklab() in the linear space) and a cube; then the sRGB encoding of a
// blend in linear light, or with `linear` the decoding (srgbToLinear) of one
// that was not.
QString exactGradientCode(const ExactGradient &gradient, bool linear, const QString &name, CodeLanguage language);

// One map of a gradient as code: its form, its band and how it is fitted.
struct MapCodeRequest {
    MapForm form = MapForm::Polynomial;
    GradientWeight weight = GradientWeight::Unweighted;
    GradientMix mix = GradientMix::RGB;
    // In linear light: the sRGB decoding follows the map.
    bool linear = false;
    // The fit's samples and, for the cyclic form, harmonics.
    int samples = MapSamples;
    int harmonics = MapBasis::DefaultHarmonics;
};

// A map as written, with the fit it was written from (the fitted forms).
struct MapCode {
    QString text;
    std::optional<FittedMap> fitted;
};

// The one choice of code writer for a map form and language, for the window
// and the exporter alike: the fitted forms by fittedMapCode, the exact one
// by exactGradientCode. Without the preamble.
MapCode writeMapCode(const ColorGradient &gradient, const MapCodeRequest &request, const QString &name,
                     CodeLanguage language);

} // namespace quillet
