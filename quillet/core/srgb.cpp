/*
 * Converts between sRGB-encoded values and linear light; a negative input recurses once with its
 * sign removed, then restored.
 */
#include "core/srgb.h"

#include <cmath>

namespace quillet {

double srgbToLinear(double c)
{
    if (c < 0.0)
        return -srgbToLinear(-c);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double linearToSrgb(double c)
{
    if (c < 0.0)
        return -linearToSrgb(-c);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

} // namespace quillet
