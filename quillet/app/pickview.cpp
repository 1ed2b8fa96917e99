/*
 * Maps between widget positions and image pixels for a view that can be zoomed and panned. The
 * state has two parts: the picture area, which _placeArea derives from the sizes, and the view,
 * held as a zoom and a top left corner from which viewRect works out the rest. The area has to be
 * up to date before the view is adjusted, since zooming, panning and lookups all scale by it.
 * Moves of the view end in _clamp or in fit, which keep it inside the image.
 */
#include "app/pickview.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillet {

namespace {

// p = floor((2x + 1) n / 2w), in whole numbers: exactly the rule of a view
// of the whole image.
int wholeViewPixel(int x, int widget, int image)
{
    // Widget column 1 of 4 over 10 image columns gives 3 * 10 / 8 = 3. For x below the widget's
    // width the result stays below the image's, so no clamp is needed; the 64-bit product cannot
    // overflow.
    return int(((2 * qint64(x) + 1) * image) / (2 * qint64(widget)));
}

} // namespace

void PickView::_placeArea()
{
    _area = _widget;
    _offset = {};
    if (!_keepProportions || _image.isEmpty() || _widget.isEmpty())
        return;
    // A 400 x 300 image in a 200 x 200 widget: 60000 <= 80000, so the width is filled, the height
    // is 120400 / 800 = 150 and the offset is (0, 25).
    const qint64 W = _image.width(), H = _image.height();
    const qint64 w = _widget.width(), h = _widget.height();
    // Rounded to the nearest whole pixel, which never passes the widget's
    // edge: w H / W <= h exactly when the image is the wider shape.
    if (w * H <= h * W)
        _area = QSize(int(w), int(std::max<qint64>(1, (2 * w * H + W) / (2 * W))));
    else
        _area = QSize(int(std::max<qint64>(1, (2 * h * W + H) / (2 * H))), int(h));
    _offset = QPoint((_widget.width() - _area.width()) / 2, (_widget.height() - _area.height()) / 2);
}

void PickView::setKeepProportions(bool keep)
{
    if (keep == _keepProportions)
        return;
    _keepProportions = keep;
    _placeArea();
    fit();
}

void PickView::setSizes(QSize image, QSize widget)
{
    if (image == _image && widget == _widget)
        return;
    // Taken before the sizes change, because viewRect reads _image and the old centre would be
    // lost.
    const QRectF before = viewRect();
    const bool hadView = !_image.isEmpty() && !_area.isEmpty();
    _image = image;
    _widget = widget;
    _placeArea();
    if (_whole() || !hadView || _image.isEmpty() || _area.isEmpty()) {
        fit();
        return;
    }
    _zoom = std::clamp(_zoom, 1.0, maxZoom());
    const QRectF after = viewRect();
    _x0 = before.center().x() - after.width() / 2.0;
    _y0 = before.center().y() - after.height() / 2.0;
    _clamp();
}

void PickView::fit()
{
    _zoom = 1.0;
    _x0 = 0.0;
    _y0 = 0.0;
}

double PickView::maxZoom() const
{
    if (_image.isEmpty() || _area.isEmpty())
        return 1.0;
    // A 1000 x 500 image in a 500 x 250 area gives 64 * 1000 / 500 = 128 both ways.
    const double across = LargestPixel * _image.width() / _area.width();
    const double down = LargestPixel * _image.height() / _area.height();
    // The larger of the two: a strip one pixel high (a lookup texture, a
    // colour ramp) still zooms until its pixels are LargestPixel wide, its
    // height clipped by the view long before.
    return std::max(1.0, std::max(across, down));
}

QRectF PickView::viewRect() const
{
    return {_x0, _y0, _image.width() / _zoom, _image.height() / _zoom};
}

QSizeF PickView::pixelSizeOnScreen() const
{
    if (_image.isEmpty())
        return {};
    return {_area.width() * _zoom / _image.width(), _area.height() * _zoom / _image.height()};
}

void PickView::_clamp()
{
    const QRectF view = viewRect();
    // The inner max keeps the upper bound from falling below 0, where std::clamp is undefined.
    _x0 = std::clamp(_x0, 0.0, std::max(0.0, _image.width() - view.width()));
    _y0 = std::clamp(_y0, 0.0, std::max(0.0, _image.height() - view.height()));
}

void PickView::setZoom(double zoom, QPointF anchor)
{
    anchor -= QPointF(_offset);
    if (_image.isEmpty() || _area.isEmpty())
        return;
    zoom = std::clamp(zoom, 1.0, maxZoom());
    // Back to 1 means back to the exact whole view.
    if (std::abs(zoom - 1.0) < 1e-9) {
        // _whole compares with exactly 1.0, so a zoom a rounding error away would miss the
        // whole-number path.
        fit();
        return;
    }
    // The image point under the anchor, read before _zoom changes because viewRect depends on it.
    // With 1000 image columns in an area 500 wide, going from zoom 1 to 2 at x = 100 gives u =
    // 200, a view 500 wide and _x0 = 200 - 100 = 100.
    const double u = _x0 + anchor.x() * viewRect().width() / _area.width();
    const double v = _y0 + anchor.y() * viewRect().height() / _area.height();
    _zoom = zoom;
    _x0 = u - anchor.x() * viewRect().width() / _area.width();
    _y0 = v - anchor.y() * viewRect().height() / _area.height();
    _clamp();
}

void PickView::panBy(QPointF widgetPixels)
{
    if (_whole() || _area.isEmpty())
        return;
    _x0 += widgetPixels.x() * viewRect().width() / _area.width();
    _y0 += widgetPixels.y() * viewRect().height() / _area.height();
    _clamp();
}

void PickView::ensureVisible(QPoint pixel)
{
    if (_whole())
        return;
    // The near edge moves just far enough: a view from 100 to 200 asked for column 250 starts at
    // 251 - 100 = 151.
    const QRectF view = viewRect();
    if (pixel.x() < _x0)
        _x0 = pixel.x();
    else if (pixel.x() + 1 > view.right())
        _x0 = pixel.x() + 1 - view.width();
    if (pixel.y() < _y0)
        _y0 = pixel.y();
    else if (pixel.y() + 1 > view.bottom())
        _y0 = pixel.y() + 1 - view.height();
    _clamp();
}

std::optional<int> PickView::column(int x) const
{
    // Positions in the left margin turn negative here and are refused below.
    x -= _offset.x();
    if (x < 0 || x >= _area.width() || _image.isEmpty())
        return std::nullopt;
    if (_whole())
        return wholeViewPixel(x, _area.width(), _image.width());
    const double u = _x0 + (x + 0.5) * viewRect().width() / _area.width();
    // Rounding at the last widget column could reach the image's width; the clamp keeps the index
    // valid.
    return std::clamp(int(std::floor(u)), 0, _image.width() - 1);
}

std::optional<int> PickView::row(int y) const
{
    y -= _offset.y();
    if (y < 0 || y >= _area.height() || _image.isEmpty())
        return std::nullopt;
    if (_whole())
        return wholeViewPixel(y, _area.height(), _image.height());
    const double v = _y0 + (y + 0.5) * viewRect().height() / _area.height();
    return std::clamp(int(std::floor(v)), 0, _image.height() - 1);
}

std::optional<QPoint> PickView::imagePixelAt(QPointF widgetPosition) const
{
    // Floors rather than truncates, so -0.5 becomes -1 and not column 0. The negated test also
    // catches NaN, and the limits keep the conversion to int defined. The -1 is refused by column
    // and row, as the offset is never negative.
    const auto whole = [](double value) {
        const double floored = std::floor(value);
        // Far outside, or not a number: no widget pixel.
        if (!(floored >= -1.0 && floored <= double(std::numeric_limits<int>::max() / 2)))
            return -1;
        return int(floored);
    };
    const std::optional<int> x = column(whole(widgetPosition.x()));
    const std::optional<int> y = row(whole(widgetPosition.y()));
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

QPointF PickView::imageFraction(QPointF widgetPosition) const
{
    widgetPosition -= QPointF(_offset);
    const double w = _area.width();
    const double h = _area.height();
    // At zoom 1 the image size cancels out, so leaving it out avoids its rounding; an empty image
    // comes this way too, since the formula below would divide by its zero size.
    if (_whole() || _image.isEmpty())
        return {widgetPosition.x() / w, widgetPosition.y() / h};
    const QRectF view = viewRect();
    return {(_x0 + widgetPosition.x() * view.width() / w) / _image.width(),
            (_y0 + widgetPosition.y() * view.height() / h) / _image.height()};
}

QPointF PickView::widgetPosition(QPointF imageFraction) const
{
    const double w = _area.width();
    const double h = _area.height();
    if (_whole() || _image.isEmpty())
        return QPointF(imageFraction.x() * w, imageFraction.y() * h) + QPointF(_offset);
    return {widgetX(imageFraction.x() * _image.width()), widgetY(imageFraction.y() * _image.height())};
}

double PickView::widgetX(double imageX) const
{
    // The inverse of the mapping in column, with the offset added back: _x0 = 100 and a view 500
    // wide in an area 500 wide put image x 200 at 100 plus the offset.
    return (imageX - _x0) * _area.width() / viewRect().width() + _offset.x();
}

double PickView::widgetY(double imageY) const
{
    return (imageY - _y0) * _area.height() / viewRect().height() + _offset.y();
}

} // namespace quillet
