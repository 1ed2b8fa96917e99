#include "core/stopposition.h"

#include "core/css/cssnumber.h"

#include <cmath>

namespace quillet {

std::optional<TypedPosition> readStopPosition(const QString &text)
{
    QString simple = text.simplified();
    if (simple.isEmpty())
        return TypedPosition{true, 0.0};
    simple.remove(u' ');
    const std::optional<CssDimension> number = readCssDimension(simple);
    const bool percent = number && number->unit == QLatin1String("%");
    if (!number || (!percent && !number->unit.isEmpty()) || !std::isfinite(number->value))
        return std::nullopt;
    const double position = percent ? number->value / 100.0 : number->value;
    if (!(position >= 0.0 && position <= 1.0))
        return std::nullopt;
    return TypedPosition{false, position};
}

QString percentText(double position)
{
    return QStringLiteral("%1 %").arg(QString::number(position * 100.0, 'g', 6));
}

} // namespace quillet
