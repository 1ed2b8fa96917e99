#pragma once

#include "core/colorgradient.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillet {

// A stop's position as a user types it: a number from 0 to 1 ("0.25") or a
// percentage ("25%", "25 %"); an empty text gives the stop back to the
// spacing rule.
struct TypedPosition {
    bool unpinned = false;
    double position = 0.0;
};
std::optional<TypedPosition> readStopPosition(const QString &text);

// "25 %", "12.5 %": a position as commands and notices name it.
QString percentText(double position);

// Stops as CSS writes them, each with none, one or two positions (fractions
// of 1), and colour hints between them (a position alone), made pinned
// stops by CSS's rules: a position (a stop's or a hint's) before an
// earlier one moves up to it; once any stop or hint has a position, a
// first stop without one is at 0 and a last one at 1, a stop of two
// positions is two stops of its colour, and the colour holds flat before
// the first and after the last position (a stop of that colour at 0, or
// pinned at 1). Where a hint is kept, the stops without a position are
// spread evenly between their neighbours, as CSS draws them, for a hint's
// stops need their places; otherwise they are placed by the spacing rule.
// Stops without any position are placed by the spacing rule: no pins.
struct PositionedStop {
    Color color;
    std::vector<double> positions;
    // A colour hint between the stops before and after it: its one
    // position is where their blend is halfway; its colour is unused.
    bool hint = false;
};
// A kept hint: between stop `lower` and the next, at `position`.
struct PlacedHint {
    std::size_t lower = 0;
    double position = 0.0;
};
struct PlacedStops {
    std::vector<Color> stops;
    StopPins pins;
    std::vector<PlacedHint> hints = {};
};
PlacedStops placeAsCss(const std::vector<PositionedStop> &stops);

} // namespace quillet
