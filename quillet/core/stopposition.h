#pragma once

#include <QString>

#include <optional>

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

} // namespace quillet
