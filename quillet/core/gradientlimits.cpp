/*
 * Decides whether a colour can be a gradient stop: whyNoStop words the refusal, and stopOf builds
 * a colour and keeps it only when there is none.
 */
#include "core/gradientlimits.h"

#include <cmath>

namespace quillet {

std::optional<QString> whyNoStop(const Color &color)
{
    for (int c = 0; c < 3; ++c) {
        const float value = color._color[c];
        // Tested before the size, as a NaN compares false with the limit and would pass.
        if (!std::isfinite(value))
            return QStringLiteral("a component is not a number or infinite");
        if (std::abs(value) > LargestComponent)
            return QStringLiteral("a component is %1, beyond ±1,000,000").arg(double(value), 0, 'g', 6);
    }
    return std::nullopt;
}

std::optional<Color> stopOf(float red, float green, float blue)
{
    const Color color(red, green, blue, ColorSpace::RGB);
    if (whyNoStop(color))
        return std::nullopt;
    return color;
}

} // namespace quillet
