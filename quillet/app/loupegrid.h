#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include "core/color.h"

#include <QString>

#include <optional>

namespace quillet {

// The loupe's squares: Span x Span image pixels centred on one, each drawn
// as a block of a square `side` widget pixels wide. Block edges fall on whole
// widget pixels,
//     edge(k) = floor(k * side / Span),   k = 0 ... Span,
// so blocks differ in width by one pixel at most and the square is filled
// exactly. Block (i, j) shows image pixel centre + (i - Span / 2, j - Span / 2);
// the centre pixel is block (Span / 2, Span / 2).
struct LoupeGrid {
    static constexpr int Span = 15;
    static constexpr int Middle = Span / 2;

    int side = 0;

    int edge(int k) const { return int(qint64(k) * side / Span); }
    QRect block(int column, int row) const;
    // The blocks of a sample square `size` pixels across about the centre.
    QRect square(int size) const;
    static QPoint pixel(QPoint centre, int column, int row)
    {
        return centre + QPoint(column - Middle, row - Middle);
    }
};

// The line under the blocks: the centre pixel's position (0-based) and the
// hex of the 8-bit colour the block shows, "x 1234, y 567  #52ffb1"; without
// a colour (a pixel outside the image) the position alone.
QString loupeText(QPoint pixel, const std::optional<QColor> &color);
// The same for a float picture's pixel: its own values, four significant
// digits each, "x 12, y 7  4.25 1.5 0.0312".
QString loupeValuesText(QPoint pixel, const Color &values);

} // namespace quillet
