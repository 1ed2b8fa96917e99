#pragma once

#include "core/color.h"
#include "intake/picture.h"
#include "app/pickview.h"

#include <QImage>
#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace quillet {

// A gradient drawn across the picture: a line in widget positions, its ends
// clamped into the picture area (to the centres of its outermost widget
// pixels, so every point lies on the picture), and N points evenly along
// it, both ends included:
//     p_i = a + i / (N - 1) (b - a),   i = 0 .. N - 1.
// Each point takes the image pixel a pick there would take (the view's
// imagePixelAt, at any zoom), and each stop is that pixel's sample, point
// or square mean, exactly as the picker samples it, as a stop holds it
// (Picture::stopOf).
//
// A sample that cannot be a stop (NaN, an infinity, a value beyond the
// stops' range, from a float picture) makes the drawing refused: `refused`
// says why, naming the sample, and the stops are not to be shown or kept.
struct DrawnGradient {
    std::vector<QPointF> points;
    std::vector<QPoint> pixels;
    std::vector<Color> stops;
    std::optional<QString> refused;
};

// Nothing for an empty image; count is held to 2 .. 32.
DrawnGradient drawGradient(const Picture &picture, const PickView &view, QLineF line, int count, int sampleSize);

} // namespace quillet
