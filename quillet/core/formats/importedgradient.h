#pragma once

#include "core/blend.h"
#include "core/color.h"
#include "core/colorgradient.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace quillet {

// Gradients of other programs read as stops, with their positions as pins
// where the format says where its stops are (GIMP's segment ends, CSS
// percentages, SVG offsets, a Quillet file's), and stops sampled along what
// the file draws as a curve; what is read and not kept (a length in pixels,
// a hint in one) is said to be.
//
// Every import but a palette's follows the closing rule: Quillet's
// gradients close by themselves, so a last stop equal to the first (in
// RGB, alpha aside) is not repeated. A palette lists its colours as they
// are. The result has 2 to 32 stops; more colours are refused with their
// count, never cut.
struct ImportedGradient {
    std::vector<Color> stops;
    QString name;
    // Positions were in the file and are not kept.
    bool droppedPositions = false;
    // CSS's colour hints (a length between two stops) are not kept.
    bool droppedHints = false;
    // Stretches the file draws along a curve (GIMP's midpoints off centre,
    // curved, sine, sphere and HSV segments; CSS's colour hints) are
    // followed by pinned stops sampled along them: how many were added, and
    // the largest difference left between the file's drawing and the
    // gradient's in any stored channel; none where nothing is curved.
    int sampledStops = 0;
    std::optional<double> curveDifference = std::nullopt;
    // The blend the file says it has: a Quillet file's, or a CSS gradient's
    // "in srgb" (stored), "in srgb-linear", "in oklab" or "in oklch [<path>
    // hue]" (linear light; CSS's default path is shorter).
    std::optional<Blend> blend = std::nullopt;
    // A CSS space Quillet does not blend in ("display-p3", "hsl", ...): the
    // stops are read and the space is not kept.
    QString unkeptSpace = {};
    // Segments' blending functions and midpoints (GIMP's) are not kept.
    bool droppedBlendModes = false;
    // The stops' pinned positions (a Quillet file's); empty for none.
    StopPins pins = {};
};

// Why a text is no gradient of its format, with the line where known:
// "line 4: expected 15 numbers".
struct ImportRefusal {
    QString why;
};

using ImportResult = std::variant<ImportedGradient, ImportRefusal>;

// What every reader shares.

// The lines of a text, line endings of any platform.
QStringList textLines(const QByteArray &text);
// "line N: why", N counted from 1 for the line at index `line`.
ImportRefusal lineRefusal(qsizetype line, const QString &why);

// Whether a last stop equal to the first closes the loop (and goes), or is
// a colour of its own.
enum class Closing { Closes, AsListed };

// The closing rule and the limits, which every reader ends with.
ImportResult finishedImport(ImportedGradient gradient, Closing closing = Closing::Closes);

} // namespace quillet
