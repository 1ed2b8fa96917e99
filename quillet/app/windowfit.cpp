/*
 * Cuts a window to the area inside its frame, raises it to its minimum, then moves it no further
 * than needed.
 */
#include "app/windowfit.h"

#include <algorithm>

namespace quillet {

QRect fittedWindowGeometry(QRect window, QRect available, QSize minimum, QMargins frame)
{
    if (available.isEmpty())
        return window;
    const QRect inside = available.marginsRemoved(frame);
    QSize size = window.size().boundedTo(inside.size()).expandedTo(minimum);
    QPoint topLeft = window.topLeft();
    // QRect's right() is left + width - 1, hence the + 1. The max() keeps clamp's upper bound from
    // falling below its lower one when the window is wider than the area.
    topLeft.setX(std::clamp(topLeft.x(), inside.left(), std::max(inside.left(), inside.right() + 1 - size.width())));
    topLeft.setY(std::clamp(topLeft.y(), inside.top(), std::max(inside.top(), inside.bottom() + 1 - size.height())));
    return QRect(topLeft, size);
}

} // namespace quillet
