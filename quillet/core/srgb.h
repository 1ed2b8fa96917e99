#pragma once

namespace quillet {

// The sRGB transfer curve of IEC 61966-2-1, both ways.

// Decoding: c / 12.92 up to 0.04045, ((c + 0.055) / 1.055)^2.4 above, and
// -f(-c) for negative c, so that encoding undoes it everywhere.
double srgbToLinear(double c);

// Encoding linear light: 12.92 c up to 0.0031308, 1.055 c^(1/2.4) - 0.055
// above, and -f(-c) for negative c.
double linearToSrgb(double c);

} // namespace quillet
