#pragma once

#include <array>

namespace quillet {

// The cylinders of sRGB-encoded RGB: HSL and HWB as CSS Color 4 defines
// them (hue in degrees, any; the others 0..1), HSV as GIMP colours its
// segments (hue in turns, 0..1). Components as they are: no curve.

// hsl(): saturation and lightness held to 0..1.
std::array<double, 3> hslToRgb(double hueDegrees, double saturation, double lightness);

// hwb(): the hue's pure colour mixed with white and black; white and black
// that sum to 1 or more give the grey of their ratio, taken before either
// is held to 1, as CSS's sample code takes it (hwb(120 20% 130%) is the
// grey 0.2 / 1.5).
std::array<double, 3> hwbToRgb(double hueDegrees, double white, double black);

struct Hsv {
    double hue = 0.0; // turns, 0..1
    double saturation = 0.0;
    double value = 0.0;
};

// A colour whose channels differ by `greyRange` or less has hue 0.
Hsv rgbToHsv(const std::array<double, 3> &rgb, double greyRange);
std::array<double, 3> hsvToRgb(const Hsv &hsv);

} // namespace quillet
