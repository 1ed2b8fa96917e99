#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <optional>

namespace quillet {

// Which part of an image a picker shows, stretched over its picture area,
// and which image pixel every widget pixel shows.
//
// The picture area is the whole widget, or with kept proportions the
// largest rectangle of the image's aspect ratio in whole widget pixels,
// centred: for an image wider than the widget's shape
//     a = (w, round(w H / W)),   offset = (0, floor((h - a.y) / 2)),
// and the other way round for a taller one (never less than one pixel).
// Everything below is measured in the area, x and y from its top left
// corner; the margins around it show no image pixel at any zoom.
//
// The view is a rectangle of the image, 1/z of its width and height at zoom
// z (so the stretch keeps its aspect), from (x0, y0) in image coordinates:
//     v = (W / z, H / z),   0 <= x0 <= W - v.x,   0 <= y0 <= H - v.y
// for an image of W x H pixels in an area of w x h pixels. Area pixel
// (x, y) shows the image pixel under its centre,
//     p = (floor(x0 + (x + 0.5) v.x / w), floor(y0 + (y + 0.5) v.y / h)),
// and a pick at any point of that widget pixel takes the same p: what is
// drawn is what is picked. At zoom 1 the view is the whole image and p is
// computed in whole numbers, p = floor((2x + 1) W / 2w); every other view is
// computed afresh from (z, x0, y0), so no rounding accumulates however the
// view moves.
//
// Zoom lies in [1, Z], Z the larger of the zooms at which one image pixel
// spans 64 widget pixels across or down: a 4096 x 1 strip zooms until its
// pixels are 64 widget pixels wide.
//
// All positions handed in and out are widget positions.
class PickView
{
public:
    static constexpr double LargestPixel = 64.0;

    // New sizes keep the zoom (within the new limits) and the view's centre.
    void setSizes(QSize image, QSize widget);
    // Shows the image in its own proportions, or stretched over the whole
    // widget; the view starts again from the whole image.
    void setKeepProportions(bool keep);
    bool keepProportions() const { return _keepProportions; }
    // The widget pixels that show the image; the whole widget unless the
    // proportions are kept.
    QRect area() const { return {_offset, _area}; }
    // Zoom 1: the whole image.
    void fit();

    double zoom() const { return _zoom; }
    double maxZoom() const;
    // Zooms to `zoom` (clamped to [1, maxZoom()]) about the widget point
    // `anchor`: the image point under it stays under it, as far as the view
    // may move.
    void setZoom(double zoom, QPointF anchor);
    // Moves the view by widget pixels; it never leaves the image.
    void panBy(QPointF widgetPixels);
    // Pans as little as needed for the image pixel to lie inside the view.
    void ensureVisible(QPoint pixel);

    // The view in image coordinates.
    QRectF viewRect() const;
    // How many widget pixels one image pixel spans across and down.
    QSizeF pixelSizeOnScreen() const;

    // The image column that widget column x shows; nothing outside the
    // picture area or for an empty image.
    std::optional<int> column(int x) const;
    std::optional<int> row(int y) const;
    // The image pixel shown at a widget position (any point of a widget
    // pixel gives that pixel's); nothing outside the picture area.
    std::optional<QPoint> imagePixelAt(QPointF widgetPosition) const;

    // A widget position as fractions of the whole image, unclamped. At zoom
    // 1 exactly ((x - offset.x) / w, (y - offset.y) / h).
    QPointF imageFraction(QPointF widgetPosition) const;
    // The widget position of a point given as fractions of the whole image.
    QPointF widgetPosition(QPointF imageFraction) const;
    // The widget x at which image column boundary k lies (k in 0 .. W).
    double widgetX(double imageX) const;
    double widgetY(double imageY) const;

private:
    void _clamp();
    void _placeArea();
    bool _whole() const { return _zoom == 1.0; }

    QSize _image;
    QSize _widget;
    bool _keepProportions = false;
    // The picture area: its size, and its top left corner in the widget.
    QSize _area;
    QPoint _offset;
    double _zoom = 1.0;
    double _x0 = 0.0;
    double _y0 = 0.0;
};

} // namespace quillet
