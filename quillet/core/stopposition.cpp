/*
 * Reads and words stop positions, and turns CSS stop lists into pinned stops. placeAsCss works in
 * passes that depend on their order: it flattens the list into colours with parallel positions,
 * settles the ends, makes the positions rise, fills gaps if a hint needs them, and last adds stops
 * at 0 and 1.
 */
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
    // Spaces go so that "25 %" is read as one dimension, "25%".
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
    // A hint's position counts too, so one hint is enough to leave the unpinned path.
    const bool positioned =
        std::any_of(stops.begin(), stops.end(), [](const PositionedStop &stop) { return !stop.positions.empty(); });
    if (!positioned) {
        for (const PositionedStop &stop : stops)
            if (!stop.hint)
                placed.stops.push_back(stop.color);
        return placed;
    }
    std::vector<std::optional<double>> positions;
    // Each hint with the stop before it; one between the same two stops as
    // another, or with no stop after it, draws nothing.
    std::vector<PlacedHint> hints;
    for (const PositionedStop &stop : stops) {
        if (stop.hint) {
            // A hint needs a stop before it, and is skipped if the last kept hint already follows
            // that same stop.
            if (!placed.stops.empty() && !stop.positions.empty()
                && (hints.empty() || hints.back().lower + 1 != placed.stops.size()))
                hints.push_back({placed.stops.size() - 1, stop.positions.front()});
            continue;
        }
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
    // A hint after the last stop has nothing to blend towards.
    if (!hints.empty() && hints.back().lower + 1 >= placed.stops.size())
        hints.pop_back();
    // The front is settled first, so a sole stop without a position lands at 0 and gets its copy
    // at 1 below.
    if (!positions.front())
        positions.front() = 0.0;
    if (!positions.back())
        positions.back() = 1.0;
    // Stops and hints in the order written, each no earlier than any before.
    double largest = 0.0;
    // Hints are stored by rising lower, so one index walks them alongside the stops. Positions 0.6
    // then 0.3 become 0.6 and 0.6.
    std::size_t nextHint = 0;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        if (positions[k]) {
            positions[k] = std::clamp(std::max(*positions[k], largest), 0.0, 1.0);
            largest = *positions[k];
        }
        for (; nextHint < hints.size() && hints[nextHint].lower == k; ++nextHint) {
            hints[nextHint].position = std::clamp(std::max(hints[nextHint].position, largest), 0.0, 1.0);
            largest = hints[nextHint].position;
        }
    }
    if (!hints.empty()) {
        for (std::size_t k = 1; k < positions.size(); ++k) {
            if (positions[k])
                continue;
            std::size_t next = k;
            // This ends because the last position was set above.
            while (!positions[next])
                ++next;
            const double from = *positions[k - 1];
            const double to = *positions[next];
            // With 0, two gaps and 0.9, the gaps become 0.3 and 0.6.
            for (std::size_t run = k; run < next; ++run)
                positions[run] = from + (to - from) * double(run - k + 1) / double(next - k + 1);
        }
    }
    if (*positions.front() > 0.0) {
        placed.stops.insert(placed.stops.begin(), placed.stops.front());
        positions.insert(positions.begin(), 0.0);
        // The inserted stop moves each stop up by one, and the hints' indices must follow.
        for (PlacedHint &hint : hints)
            ++hint.lower;
    }
    if (*positions.back() < 1.0) {
        placed.stops.push_back(placed.stops.back());
        positions.push_back(1.0);
    }
    // The front is 0 by now in either case, so its pin is dropped, while the last stop keeps its
    // pin at 1.
    positions.front() = std::nullopt;
    placed.pins = std::move(positions);
    placed.hints = std::move(hints);
    return placed;
}

} // namespace quillet
