#pragma once

#include "core/blend.h"
#include "core/color.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <variant>
#include <vector>

namespace quillet {

// Gradients of other programs read as stops. Quillet's stops have no
// positions of their own (the spacing rules give them), so an import keeps
// the colours and their order: positions, midpoints and blend modes are
// read and dropped, and said to be.
//
// Every import but a palette's follows the closing rule: Quillet's
// gradients close by themselves, so a last stop equal to the first (in
// RGB, alpha aside) is not repeated. A palette lists its colours as they
// are. The result has 2 to 32 stops; more colours are refused with their
// count, never cut.
struct ImportedGradient {
    std::vector<Color> stops;
    QString name;
    // Positions (or CSS's hints) were in the file and are not kept.
    bool droppedPositions = false;
    // Segments coloured round the hue circle (GIMP's HSV) were sampled into
    // stops that follow the hue.
    bool sampledHues = false;
    // The blend the file says it has: a Quillet file's, or a CSS gradient's
    // "in srgb" (stored), "in srgb-linear", "in oklab" or "in oklch [<path>
    // hue]" (linear light; CSS's default path is shorter).
    std::optional<Blend> blend = std::nullopt;
    // A CSS space Quillet does not blend in ("display-p3", "hsl", ...): the
    // stops are read and the space is not kept.
    QString unkeptSpace = {};
    // Segments' blending functions and midpoints (GIMP's) are not kept.
    bool droppedBlendModes = false;
};

// Why a text is no gradient of its format, with the line where known:
// "line 4: expected 15 numbers".
struct ImportRefusal {
    QString why;
};

using ImportResult = std::variant<ImportedGradient, ImportRefusal>;

// A GIMP gradient (.ggr): "GIMP Gradient", an optional "Name:" line, the
// segment count, then per segment left, middle, right, the left colour
// RGBA, the right colour RGBA, blend and colouring type, and in newer files
// the two endpoint colour types (13 or 15 numbers). Stops: each segment's
// left colour and the last one's right colour; a joint where one segment's
// right colour differs from the next one's left gives both. A segment
// coloured in HSV (clockwise or not) is sampled at each sixth of the hue
// circle it passes, within the 32 stops, so the stops follow the hue.
ImportResult readGimpGradient(const QByteArray &text);

// A GIMP palette (.gpl): "GIMP Palette", optional "Name:" and "Columns:"
// lines, "#" comments, then "R G B" from 0 to 255 with an optional name.
ImportResult readGimpPalette(const QByteArray &text);

// The first linear-gradient(), radial-gradient() or conic-gradient() (or
// its repeating- or -webkit- form) in a CSS text, strings and url()s
// passed over: its colour stops in order, in any colour syntax
// readCssColor reads. Directions, positions, hints and the interpolation
// space are read and dropped; a first argument that is none of them is a
// colour stop, or refused by name.
ImportResult readCssGradient(const QByteArray &text);

// The first linearGradient or radialGradient of an SVG document, in
// document order, that has stops of its own or through its href (at most 8
// links within the document, no circle); each stop's stop-color by CSS's
// precedence over its style attribute, the <style> rules (the selectors
// SvgStyleSheets reads) and its stop-color attribute. A gradient of more
// stops than a gradient holds is refused before any rule is matched. A
// document with a DTD is refused unread, so no entity of it is ever
// expanded; one with a start tag over 64 KiB or of more than 256
// attributes is refused before parsing, one nested deeper than
// DeepestSvgNesting as it is read.
ImportResult readSvgGradient(const QByteArray &text);

// Any gradient text Quillet reads, told apart by its content first (the
// GIMP headers, a Quillet gradient's JSON, an SVG document, the inline
// <svg> of an HTML page, a CSS gradient function anywhere, markup
// included), by the file name's extension second.
ImportResult readAnyGradient(const QByteArray &text, const QString &fileName = {});

// A file's gradient; a file over LargestTextFileBytes is refused unread.
ImportResult importGradientFile(const QString &path);

} // namespace quillet
