#include "core/stopposition.h"

#include "core/css/cssnumber.h"

#include <algorithm>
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

PlacedStops placeAsCss(const std::vector<PositionedStop> &stops)
{
    PlacedStops placed;
    const bool positioned =
        std::any_of(stops.begin(), stops.end(), [](const PositionedStop &stop) { return !stop.positions.empty(); });
    if (!positioned) {
        for (const PositionedStop &stop : stops)
            placed.stops.push_back(stop.color);
        return placed;
    }
    std::vector<std::optional<double>> positions;
    for (const PositionedStop &stop : stops) {
        if (stop.positions.empty()) {
            placed.stops.push_back(stop.color);
            positions.push_back(std::nullopt);
        }
        for (const double position : stop.positions) {
            placed.stops.push_back(stop.color);
            positions.push_back(position);
        }
    }
    if (placed.stops.empty())
        return placed;
    if (!positions.front())
        positions.front() = 0.0;
    if (!positions.back())
        positions.back() = 1.0;
    double largest = 0.0;
    for (std::optional<double> &position : positions)
        if (position) {
            position = std::clamp(std::max(*position, largest), 0.0, 1.0);
            largest = *position;
        }
    if (*positions.front() > 0.0) {
        placed.stops.insert(placed.stops.begin(), placed.stops.front());
        positions.insert(positions.begin(), 0.0);
    }
    if (*positions.back() < 1.0) {
        placed.stops.push_back(placed.stops.back());
        positions.push_back(1.0);
    }
    positions.front() = std::nullopt;
    placed.pins = std::move(positions);
    return placed;
}

} // namespace quillet
