#include "app/pickoverlaylayout.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

// Far below Wayland's 1/256 of a logical pixel times any scale, far above
// the rounding of a division by the scale and the product after it.
constexpr double Rounding = 1e-4;

} // namespace

QPoint devicePixelAt(QPointF position, double ratio)
{
    return QPoint(int(std::floor(position.x() * ratio + Rounding)), int(std::floor(position.y() * ratio + Rounding)));
}

QPointF logicalPositionOf(QPoint pixel, double ratio)
{
    return QPointF((pixel.x() + 0.5) / ratio, (pixel.y() + 0.5) / ratio);
}

QPoint loupePosition(QPoint pointer, QSize loupe, const QRect &area, int gap)
{
    int x = pointer.x() + gap;
    if (x + loupe.width() > area.right() + 1)
        x = pointer.x() - gap - loupe.width();
    int y = pointer.y() + gap;
    if (y + loupe.height() > area.bottom() + 1)
        y = pointer.y() - gap - loupe.height();
    x = std::max(area.left(), std::min(x, area.right() + 1 - loupe.width()));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - loupe.height()));
    return {x, y};
}

bool keysLineAtTop(QPoint pointer, const QRect &area)
{
    return pointer.y() >= area.top() + area.height() / 2;
}

} // namespace quillet
