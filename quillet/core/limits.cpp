/*
 * Checks colours against the limit for stops and words the limits for messages, so that the text
 * follows the constants.
 */
#include "core/limits.h"

#include <QLocale>

#include <cmath>

namespace quillet {

std::optional<QString> whyNoStop(const Color &color)
{
    for (int c = 0; c < 3; ++c) {
        const float value = color._color[c];
        // A NaN would pass the size test below, as its comparisons are false.
        if (!std::isfinite(value))
            return QStringLiteral("a component is not a number or infinite");
        if (std::abs(value) > LargestComponent)
            return QStringLiteral("a component is %1, beyond %2").arg(double(value), 0, 'g', 6).arg(largestComponentText());
    }
    return std::nullopt;
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 MiB = qint64(1) << 20;
    constexpr qint64 GiB = qint64(1) << 30;
    // A unit is used only when it divides evenly: 2048 MiB reads "2 GiB", 1536 MiB stays in MiB,
    // and 1.5 MiB reads "1572864 bytes".
    if (bytes >= GiB && bytes % GiB == 0)
        return QStringLiteral("%1 GiB").arg(bytes / GiB);
    if (bytes >= MiB && bytes % MiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / MiB);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString largestComponentText()
{
    return QStringLiteral("±") + QLocale(QLocale::English).toString(qlonglong(LargestComponent));
}

std::optional<Color> stopOf(float red, float green, float blue)
{
    const Color color(red, green, blue, ColorSpace::RGB);
    if (whyNoStop(color))
        return std::nullopt;
    return color;
}

} // namespace quillet
