#pragma once

#include "core/color.h"

#include <QStringView>

#include <array>
#include <optional>

namespace quillet {

// One colour as CSS writes it, read to the sRGB-encoded components that
// Quillet's stops hold (fractions, 1 the full channel). Alpha is read and
// dropped: stops are opaque.
//
//   #rgb  #rgba  #rrggbb  #rrggbbaa
//   rgb(r, g, b)  rgba(r, g, b, a)  rgb(r g b / a)   numbers 0-255 or percentages
//   hsl(h, s%, l%)  hsla(...)  hsl(h s l / a)        h in deg (default), rad, grad, turn
//   the named colours of CSS, transparent as black
//   oklab(L a b / alpha)     L 0-1 or 0-100 %, a and b numbers or % (100 % = 0.4)
//   oklch(L C h / alpha)     C a number or % (100 % = 0.4), h an angle
//   hwb(h w b / alpha)       w and b numbers or % (percent either way)
//   lab(L a b / alpha)       CIE Lab (D50): L 0-100 or %, a and b numbers or % (100 % = 125)
//   lch(L C h / alpha)       C a number or % (100 % = 150)
//   color(space r g b / alpha)   numbers or % (100 % = 1) in srgb, srgb-linear,
//                            display-p3, a98-rgb, prophoto-rgb, rec2020, xyz,
//                            xyz-d50 or xyz-d65
//
// rgb(), hsl() and hwb() clamp to the sRGB gamut as CSS does. The other
// spaces are CSS Color 4's, by its published matrices (D50 ones adapted to
// D65 by Bradford): their linear-light sRGB is encoded by the sRGB curve
// (extended to negative values by symmetry and above 1 by the same
// formula), unclamped. Keywords and function names in any case, in ASCII
// only; `none` counts as 0 in the space-separated syntax. Commas are for
// rgb() and hsl() alone, between exactly three or four values; what a
// browser refuses (doubled or trailing commas, commas mixed with spaces, a
// fourth value without "/", "5.", other spaces) is no colour here either.
std::optional<Color> readCssColor(QStringView text);

// An oklch() colour as written: lightness (0..1), chroma and hue (degrees),
// and which of them are missing (`none`). A gradient that blends in OKLCH
// needs them as written: CSS takes a missing component from the other end
// of each segment, and keeps the hue of any chroma above 0.
struct CssLch {
    std::array<double, 3> lch{};
    std::array<bool, 3> missing{};
};
std::optional<CssLch> readCssOklch(QStringView text);

// The stop CSS's oklch(lightness chroma hue) gives, hue in degrees.
Color cssOklchColor(double lightness, double chroma, double hue);

// Why a word that CSS takes as a colour is none here (currentcolor, the
// system colours), for a refusal that names it; nothing for other text.
std::optional<QString> whyNoCssColor(QStringView text);

} // namespace quillet
