/*
 * Converts channels between sRGB encoding and linear light, and writes numbers as text.
 */
#include "core/colormath/srgbcurve.h"

#include <QLocale>

#include <cmath>

namespace quillet {

using namespace SrgbCurve;

double srgbToLinear(double c)
{
    // Mirrors negative input through one recursive call, because pow of a negative base with a
    // fractional exponent is NaN.
    if (c < 0.0)
        return -srgbToLinear(-c);
    return c <= DecodeEdge ? c / Slope : std::pow((c + Offset) / Scale, Exponent);
}

double linearToSrgb(double c)
{
    if (c < 0.0)
        return -linearToSrgb(-c);
    return c <= EncodeEdge ? Slope * c : Scale * std::pow(c, 1.0 / Exponent) - Offset;
}

float srgbToLinearFloat(float c)
{
    // Takes the curve of the magnitude and puts the sign back at the end, with no recursion.
    const float a = std::abs(c);
    return std::copysign(a <= float(DecodeEdge) ? a / float(Slope)
                                                : std::pow((a + float(Offset)) / float(Scale), float(Exponent)),
                         c);
}

QString shortestNumberText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace quillet
