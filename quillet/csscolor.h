#pragma once

#include "color.h"

#include <QStringView>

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
//
// rgb() and hsl() clamp to the sRGB gamut as CSS does. Oklab and OkLCh are
// CSS Color 4's: Oklab of linear-light sRGB, so the linear components are
// encoded by the sRGB curve (extended to negative values by symmetry and
// above 1 by the same formula), unclamped. Keywords and function names in
// any case; `none` counts as 0. Anything else (currentColor, other colour
// spaces, a missing component) is no colour here.
std::optional<Color> readCssColor(QStringView text);

// The sRGB transfer curve, encoding linear light: 12.92 c up to 0.0031308,
// 1.055 c^(1/2.4) - 0.055 above, and -f(-c) for negative c.
double linearToSrgb(double c);

} // namespace quillet
