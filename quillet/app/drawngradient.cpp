/*
 * Samples a picture at evenly spaced points of a line and collects points, pixels and stops in
 * step, so that one index serves all three lists. The line's ends are clamped first, and the view
 * then maps each point to an image pixel.
 */
#include "app/drawngradient.h"

#include "core/limits.h"

#include <algorithm>

namespace quillet {

namespace {

QPointF clampedInto(QPointF point, QRect area)
{
    return {std::clamp(point.x(), area.left() + 0.5, area.left() + area.width() - 0.5),
            std::clamp(point.y(), area.top() + 0.5, area.top() + area.height() - 0.5)};
}

} // namespace

// Holding count to at least two keeps count - 1 from being zero. A point without a pixel gives an
// empty result, while a refused sample keeps the full lists and the first reason.
DrawnGradient drawGradient(const Picture &picture, const PickView &view, QLineF line, int count, int sampleSize)
{
    DrawnGradient drawn;
    const QRect area = view.area();
    if (picture.isNull() || area.isEmpty())
        return drawn;
    count = std::clamp(count, quillet::MinimumStops, quillet::MaximumStops);
    const QPointF a = clampedInto(line.p1(), area);
    const QPointF b = clampedInto(line.p2(), area);
    for (int i = 0; i < count; ++i) {
        const QPointF point = a + (b - a) * (double(i) / (count - 1));
        const std::optional<QPoint> pixel = view.imagePixelAt(point);
        if (!pixel)
            return {};
        drawn.points.push_back(point);
        drawn.pixels.push_back(*pixel);
        drawn.stops.push_back(picture.stopOf(picture.value(*pixel, sampleSize)));
        if (!drawn.refused)
            if (const std::optional<QString> why = quillet::whyNoStop(drawn.stops.back()))
                drawn.refused = QStringLiteral("sample %1 cannot be a stop: %2").arg(i + 1).arg(*why);
    }
    return drawn;
}

} // namespace quillet
