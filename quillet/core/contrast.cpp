/*
 * Scores how well two colours read against each other, as a WCAG ratio and as APCA's signed
 * contrast. Both reduce each colour to a luminance first, but with different curves and weights,
 * so the two luminance functions are not interchangeable. Swapping the colours leaves the ratio as
 * it was but changes the APCA value.
 */
#include "core/contrast.h"

#include "core/colormath/srgbcurve.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

// The channels as the screen shows them: 8 bits, sRGB.
double channel(int value)
{
    return double(std::clamp(value, 0, 255)) / 255.0;
}

double relativeLuminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * srgbToLinear(channel(rgb.red())) + 0.7152 * srgbToLinear(channel(rgb.green()))
           + 0.0722 * srgbToLinear(channel(rgb.blue()));
}

double apcaLuminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    const double y = 0.2126729 * std::pow(channel(rgb.red()), 2.4) + 0.7151522 * std::pow(channel(rgb.green()), 2.4)
                     + 0.0721750 * std::pow(channel(rgb.blue()), 2.4);
    constexpr double BlackThreshold = 0.022;
    constexpr double BlackClamp = 1.414;
    // Lifts very dark colours a little: y = 0 becomes about 0.0045. At the threshold the added
    // part is 0, so there is no jump.
    return y < BlackThreshold ? y + std::pow(BlackThreshold - y, BlackClamp) : y;
}

} // namespace

double wcagContrast(const QColor &a, const QColor &b)
{
    const double ya = relativeLuminance(a);
    const double yb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero. White on black gives 1.05 / 0.05 = 21, equal colours
    // give 1.
    return (std::max(ya, yb) + 0.05) / (std::min(ya, yb) + 0.05);
}

const char *wcagLevel(double ratio)
{
    // Tested from the highest bound down, each bound included: 4.5 is "AA", 4.49 "AA large".
    if (ratio >= 7.0)
        return "AAA";
    if (ratio >= 4.5)
        return "AA";
    if (ratio >= 3.0)
        return "AA large";
    return "fails AA";
}

double apcaContrast(const QColor &text, const QColor &background)
{
    const double yText = apcaLuminance(text);
    const double yBackground = apcaLuminance(background);
    constexpr double DeltaYMinimum = 0.0005;
    constexpr double Scale = 1.14;
    constexpr double Offset = 0.027;
    constexpr double LowClip = 0.1;
    if (std::abs(yBackground - yText) < DeltaYMinimum)
        return 0.0;
    double lc = 0.0;
    // Dark text on a lighter background scores positive, light text on a darker one negative, each
    // with its own exponents.
    if (yBackground > yText) {
        const double s = (std::pow(yBackground, 0.56) - std::pow(yText, 0.57)) * Scale;
        // s = 0.08 gives 0 and s = 0.5 gives 0.473, returned as 47.3.
        lc = s < LowClip ? 0.0 : s - Offset;
    } else {
        const double s = (std::pow(yBackground, 0.65) - std::pow(yText, 0.62)) * Scale;
        // The mirror case: the offset is added, to move the negative score towards 0, so -0.5
        // becomes -0.473.
        lc = s > -LowClip ? 0.0 : s + Offset;
    }
    return lc * 100.0;
}

} // namespace quillet
