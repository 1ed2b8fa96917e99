#pragma once

#include <QString>

namespace quillet {

// The sRGB transfer curve of IEC 61966-2-1, both ways, and the numbers that
// make it: the code writers and the preview's shader write these (a test
// holds the shader to them).
//
// Decoding: c / 12.92 up to 0.04045, ((c + 0.055) / 1.055)^2.4 above.
// Encoding linear light: 12.92 c up to 0.0031308, 1.055 c^(1/2.4) - 0.055
// above. Both are odd, -f(-c) for negative c, so that encoding undoes
// decoding everywhere.
namespace SrgbCurve {
inline constexpr double DecodeEdge = 0.04045;
inline constexpr double EncodeEdge = 0.0031308;
inline constexpr double Slope = 12.92;
inline constexpr double Offset = 0.055;
inline constexpr double Scale = 1.055;
inline constexpr double Exponent = 2.4;

// Each number by the name the code writers' and the preview shader's
// templates give it.
struct NamedNumber {
    const char *name;
    double value;
};
inline constexpr NamedNumber Numbers[] = {{"decodeEdge", DecodeEdge}, {"encodeEdge", EncodeEdge}, {"slope", Slope},
                                          {"offset", Offset},         {"scale", Scale},           {"exponent", Exponent}};
} // namespace SrgbCurve

// A number as code writes it: the shortest text that reads back to it.
QString shortestNumberText(double value);

double srgbToLinear(double c);
double linearToSrgb(double c);

// In single precision throughout, for the loops that measure thousands of
// colours; within a few float steps of the double curve.
float srgbToLinearFloat(float c);

} // namespace quillet
