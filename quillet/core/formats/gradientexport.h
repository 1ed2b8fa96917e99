#pragma once

#include "core/colorgradient.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace quillet {

// The gradient written for other programs: GIMP gradients and palettes,
// CSS and SVG, under one spacing and mix.
//
// Those programs blend in sRGB-encoded RGB, linearly between positions,
// which is the RGB mix of the stored space exactly: its stops at their
// weights, and the first stop again at 1 (the gradient is cyclic). Any
// other mix (an Oklab mix, a blend in linear light, a hue path) is a curve in RGB,
// written as knots close enough that straight lines between them stay within
// ExportTolerance of the gradient in every channel (or within what single
// precision tells apart, for colours far outside 0..1), at most 4096
// pieces between two stops.
enum class GradientFileFormat { GimpGradient, GimpPalette, Css, Svg };

// By a file name's extension or a format's name: ggr, gpl, css, svg.
std::optional<GradientFileFormat> gradientFileFormat(const QString &nameOrSuffix);
QString gradientFileSuffix(GradientFileFormat format);

inline constexpr double ExportTolerance = 0.5 / 255.0;

struct GradientKnot {
    double position;
    Color color;
};

// From position 0 (stop 0) to position 1 (stop 0 again), never decreasing.
// `clamped`: for a format that clamps to 0..1 (CSS, SVG), close enough once
// clamped, where the gradient leaves 0..1 (a hue path often does).
std::vector<GradientKnot> gradientKnots(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                                        bool clamped = false);

// A file's text:
//   .ggr  one linear RGB segment between each two knots, the colours as
//         shortest floats (read back bit for bit)
//   .gpl  the stops as 0-255, whatever the spacing and mix
//   .css  linear-gradient(to right, #rrggbb p%, ..., #stop0 100%); in the
//         linear space exactly, the stops alone: "to right in srgb-linear"
//         (RGB mix), "in oklab" or "in oklch <path> hue" (Oklab mix)
//   .svg  a rectangle filled with a linearGradient, each stop-color an
//         rgb() of percentages with six decimals
// CSS, SVG and the palette clamp to 0..1, which they cannot leave; hex and
// the palette round to 8 bits.
QByteArray writeGradient(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                         GradientFileFormat format, const QString &name = {});

} // namespace quillet
