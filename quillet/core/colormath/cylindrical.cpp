/*
 * Converts HSL, HWB and HSV to RGB, and RGB to HSV. hwbToRgb starts from the pure hue that
 * hslToRgb gives, while the HSV pair stands alone and counts hue in turns, not degrees. Hues
 * outside one turn wrap on the way to RGB.
 */
#include "core/colormath/cylindrical.h"

#include <algorithm>
#include <cmath>

namespace quillet {

std::array<double, 3> hslToRgb(double hue, double saturation, double lightness)
{
    // fmod keeps the sign: -30 stays -30 and needs the added turn to become 330.
    hue = std::fmod(hue, 360.0);
    if (hue < 0.0)
        hue += 360.0;
    saturation = std::clamp(saturation, 0.0, 1.0);
    lightness = std::clamp(lightness, 0.0, 1.0);
    const double a = saturation * std::min(lightness, 1.0 - lightness);
    const auto f = [&](double n) {
        // k is the channel's place on a hue circle of 12 steps. Hue 120 at full saturation and
        // lightness 0.5 gives k = 4, 0, 8 for red, green, blue, and so 0, 1, 0.
        const double k = std::fmod(n + hue / 30.0, 12.0);
        return lightness - a * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
    };
    return {f(0.0), f(8.0), f(4.0)};
}

std::array<double, 3> hwbToRgb(double hue, double white, double black)
{
    white = std::max(white, 0.0);
    black = std::max(black, 0.0);
    if (white + black >= 1.0) {
        const double grey = white / (white + black);
        return {grey, grey, grey};
    }
    std::array<double, 3> rgb = hslToRgb(hue, 1.0, 0.5);
    // Fits the pure hue into the room white and black leave: with white 0.2 and black 0.3, a
    // channel of 1 becomes 0.7 and one of 0 becomes 0.2.
    for (double &c : rgb)
        c = c * (1.0 - white - black) + white;
    return rgb;
}

Hsv rgbToHsv(const std::array<double, 3> &rgb, double greyRange)
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double range = high - low;
    Hsv hsv{0.0, high > 0.0 ? range / high : 0.0, high};
    if (range > greyRange) {
        // The highest channel sets the base, 0, 2 or 4 sixths, and the other two the offset from
        // it. Red with more blue than green falls below 0: (1, 0, 0.5) gives -0.5, wrapped to 5.5.
        double sixths = high == r ? (g - b) / range : high == g ? 2.0 + (b - r) / range : 4.0 + (r - g) / range;
        if (sixths < 0.0)
            sixths += 6.0;
        hsv.hue = sixths / 6.0;
    }
    return hsv;
}

std::array<double, 3> hsvToRgb(const Hsv &hsv)
{
    double sixths = std::fmod(hsv.hue, 1.0) * 6.0;
    if (sixths < 0.0)
        sixths += 6.0;
    const auto channel = [&](double n) {
        const double k = std::fmod(n + sixths, 6.0);
        return hsv.value - hsv.value * hsv.saturation * std::clamp(std::min(k, 4.0 - k), 0.0, 1.0);
    };
    return {channel(5.0), channel(3.0), channel(1.0)};
}

} // namespace quillet
