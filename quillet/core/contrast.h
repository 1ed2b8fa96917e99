#pragma once

#include <QColor>

namespace quillet {

// The contrast between two colours, as the web's two measures state it. Both
// take the colours' 8-bit sRGB values as a screen shows them.

// WCAG 2: relative luminance Y = 0.2126 R + 0.7152 G + 0.0722 B of the
// channels decoded by the sRGB curve, and
//     ratio = (Y_lighter + 0.05) / (Y_darker + 0.05),   1 to 21.
double wcagContrast(const QColor &a, const QColor &b);

// The WCAG 2 level a ratio reaches for normal text: "AAA" from 7, "AA" from
// 4.5, "AA large" from 3 (large text only), else "fails AA".
const char *wcagLevel(double ratio);

// APCA Lc by APCA-W3 0.0.98G-4g, signed: positive for dark text on a light
// background, negative for light text on dark.
//     Y = 0.2126729 R^2.4 + 0.7151522 G^2.4 + 0.0721750 B^2.4   (channels 0..1)
//     Y < 0.022: Y += (0.022 - Y)^1.414                    (the soft black clamp)
//     |Y_bg - Y_text| < 0.0005: Lc = 0
//     Y_bg > Y_text: S = (Y_bg^0.56 - Y_text^0.57) * 1.14,  Lc = S < 0.1 ? 0 : S - 0.027
//     otherwise:     S = (Y_bg^0.65 - Y_text^0.62) * 1.14,  Lc = S > -0.1 ? 0 : S + 0.027
// times 100. Black on white is 106.04, white on black -107.88.
double apcaContrast(const QColor &text, const QColor &background);

} // namespace quillet
