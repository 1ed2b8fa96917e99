#pragma once

#include "core/colorgradient.h"

#include <QString>

#include <vector>

namespace quillet {

// The gradient as other programs draw it, and what their writers share.
//
// Those programs blend in sRGB-encoded RGB, linearly between positions,
// which is the RGB mix of the stored space exactly: its stops at their
// weights, and the first stop again at 1 (the gradient is cyclic). Any
// other mix (an Oklab mix, a blend in linear light, a hue path) is a curve in RGB,
// written as knots close enough that straight lines between them stay within
// ExportTolerance of the gradient in every channel (or within what single
// precision tells apart, for colours far outside 0..1), at most 4096
// pieces between two stops.
inline constexpr double ExportTolerance = 0.5 / 255.0;

struct GradientKnot {
    double position;
    Color color;
};

// From position 0 (stop 0) to position 1 (stop 0 again, unless the last
// stop is pinned at 1), never decreasing.
// `clamped`: for a format that clamps to 0..1 (CSS, SVG), close enough once
// clamped, where the gradient leaves 0..1 (a hue path often does).
std::vector<GradientKnot> gradientKnots(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                                        bool clamped = false);

// A component clamped to 0..1, and as 0..255.
float clampedComponent(float c);
int byteOf(float c);
// "#rrggbb", clamped.
QString hexOf(const Color &c);
// Up to `decimals` digits after the point, no trailing zeros, no "-0".
QString trimmedNumber(double value, int decimals);
// The name on one line, or `otherwise` where it is blank.
QString oneLine(const QString &name, const QString &otherwise);
// A Python string literal of any text: printable ASCII as it is, quotes and
// backslashes escaped, everything else by its code point, so that no name
// can end the string or run in a script that holds it.
QByteArray pythonString(const QString &text);

} // namespace quillet
