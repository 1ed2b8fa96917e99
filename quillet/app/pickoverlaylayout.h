#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace quillet {

// Where things go on the screen a pick from the screen freezes: every
// position in the screen's logical pixels, as the window system reports
// the pointer, unless named device pixels.

// The device pixel under the pointer's hot spot at `position`, on a screen
// of `ratio` device pixels per logical one. The window system reports
// device pixels divided by the ratio (X11) or logical positions in 1/256
// (Wayland): the product lands on a whole number give or take rounding,
// which must not fall into the pixel before.
QPoint devicePixelAt(QPointF position, double ratio);

// A logical position whose device pixel is `pixel`: its centre, for moving
// the pointer there.
QPointF logicalPositionOf(QPoint pixel, double ratio);

// Where the loupe's top-left corner goes for the pointer at `pointer`:
// `gap` below and to the right of it, on the left or above it instead
// where it would leave `area` on the right or at the bottom, and inside
// `area` in any case (at its top left when the area is smaller).
QPoint loupePosition(QPoint pointer, QSize loupe, const QRect &area, int gap);

// Whether the line of keys goes along the top of `area`: at the edge away
// from the pointer, so the bottom when the pointer is in the top half.
bool keysLineAtTop(QPoint pointer, const QRect &area);

} // namespace quillet
