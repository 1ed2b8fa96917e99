/*
 * Draws a gradient as a strip with a triangular mark at its stops, and turns drags and
 * double-clicks on those marks into pins and unpins. _refresh caches the stop positions, the
 * pinned flags, one row of colours and the out-of-range columns, on a change of the document or of
 * the widget's size; painting, hit tests and the tooltip read that cache. Press, move and release
 * share _dragged and _dragX, and a drag leaves the document alone until the release. The mouse
 * handlers change the document, never the cached positions.
 */
#include "gui/gradient/gradientstrip.h"

#include "app/gradientdocument.h"
#include "core/stopposition.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

constexpr int StripHeight = 10;
constexpr int MarkHeight = 6;
constexpr int RangeHeight = 2;
constexpr int GrabDistance = 5;

} // namespace

GradientStrip::GradientStrip(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(StripHeight + MarkHeight + RangeHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMouseTracking(false);
}

QSize GradientStrip::sizeHint() const
{
    return {200, StripHeight + MarkHeight + RangeHeight};
}

void GradientStrip::followDocument(GradientDocument &document)
{
    // Not owned: the document has to live as long as the strip uses it.
    _document = &document;
    connect(&document, &GradientDocument::shownChanged, this, &GradientStrip::_refresh);
    _refresh();
}

void GradientStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _refresh();
}

void GradientStrip::_refresh()
{
    if (!_document || width() <= 0)
        return;
    const ColorGradient &gradient = _document->gradient();
    _positions = gradient.determineWeights(GradientWeight::Oklab);
    // Stop 0 keeps false, since the loop starts at 1; paintEvent fills its mark by a separate
    // test.
    _pinned.assign(_positions.size(), false);
    const StopPins &pins = gradient.pins();
    for (std::size_t k = 1; k < pins.size(); ++k)
        _pinned[k] = pins[k].has_value();
    const int w = width();
    // One pixel high, as the colour varies only along x; paintEvent stretches it to StripHeight.
    _image = QImage(w, 1, QImage::Format_RGB32);
    _outside.assign(std::size_t(w), false);
    _outOfRange = 0.0;
    for (int x = 0; x < w; ++x) {
        // Sampled at the pixel's centre: in a strip 200 wide, column 0 is evaluated at 0.0025 and
        // column 199 at 0.9975.
        const glm::vec3 c = gradient.evaluate((x + 0.5) / w, _positions, GradientMix::Oklab)._color;
        double beyond = 0.0;
        for (int k = 0; k < 3; ++k)
            beyond = std::max({beyond, double(-c[k]), double(c[k]) - 1.0});
        // Half an 8-bit step, about 0.002, is tolerated: a channel at 1.001 leaves the column
        // unmarked, one at 1.01 marks it. _outOfRange keeps the raw excess, so the tooltip has to
        // apply the same threshold.
        _outside[std::size_t(x)] = beyond > 0.5 / 255.0;
        _outOfRange = std::max(_outOfRange, beyond);
        const auto byte = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        _image.setPixel(x, 0, qRgb(byte(c.r), byte(c.g), byte(c.b)));
    }
    update();
}

int GradientStrip::markX(int stop) const
{
    if (stop < 0 || std::size_t(stop) >= _positions.size())
        return -1;
    // The factor width() - 1 puts position 1 on the last pixel: at width 201, position 0.25 is at
    // x = 50.
    return int(std::lround(_positions[std::size_t(stop)] * (width() - 1)));
}

std::optional<int> GradientStrip::_markAt(int x) const
{
    // The nearest mark within reach; stop 0 is always at 0 and not moved.
    std::optional<int> nearest;
    // One more than the reach, so a mark 5 pixels away is caught and one 6 away is not.
    int best = GrabDistance + 1;
    for (int k = 1; k < int(_positions.size()); ++k) {
        const int d = std::abs(markX(k) - x);
        // At equal distance a later stop takes over only if it is pinned.
        if (d < best || (d == best && nearest && _pinned[std::size_t(k)])) {
            best = d;
            nearest = k;
        }
    }
    return nearest;
}

double GradientStrip::_positionAt(int x, bool snapped) const
{
    // The inverse of markX, held to 0..1 when the pointer leaves the widget during a drag. At
    // width 201, x = 25 gives 0.125, and snapped 0.13.
    const double position = std::clamp(double(x) / std::max(1, width() - 1), 0.0, 1.0);
    return snapped ? std::round(position * 100.0) / 100.0 : position;
}

void GradientStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, width(), StripHeight), _image);
    // Where the gradient leaves 0..1: a red line under those columns.
    for (int x = 0; x < int(_outside.size()); ++x)
        if (_outside[std::size_t(x)])
            painter.fillRect(QRect(x, StripHeight + MarkHeight, 1, RangeHeight), QColor(220, 0, 0));
    painter.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < int(_positions.size()); ++k) {
        // The dragged mark follows the pointer while the document, and so markX, still has the old
        // place.
        const int x = _dragged == k ? _dragX : markX(k);
        QPolygon mark;
        mark << QPoint(x, StripHeight) << QPoint(x - 3, StripHeight + MarkHeight) << QPoint(x + 3, StripHeight + MarkHeight);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setBrush(k == 0 || _pinned[std::size_t(k)] ? palette().brush(QPalette::WindowText) : Qt::NoBrush);
        painter.drawPolygon(mark);
    }
}

void GradientStrip::mousePressEvent(QMouseEvent *event)
{
    _dragged = event->button() == Qt::LeftButton ? _markAt(int(event->position().x())) : std::nullopt;
    if (_dragged)
        _dragX = markX(*_dragged);
}

void GradientStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!_dragged)
        return;
    const double position = _positionAt(int(event->position().x()), event->modifiers() & Qt::ShiftModifier);
    _dragX = int(std::lround(position * (width() - 1)));
    Q_EMIT dragging(QStringLiteral("Stop %1 at %2").arg(*_dragged).arg(percentText(position)));
    update();
}

void GradientStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_dragged)
        return;
    // The drag ends before the document changes, so a repaint from here on takes the mark's place
    // from markX again.
    const int stop = *_dragged;
    _dragged.reset();
    Q_EMIT dragging(QString());
    // A release on the mark's own pixel pins nothing, so a plain click there leaves the stop as it
    // was.
    if (_document && std::abs(int(event->position().x()) - markX(stop)) > 0)
        _document->pinStop(stop, _positionAt(int(event->position().x()), event->modifiers() & Qt::ShiftModifier));
    update();
}

void GradientStrip::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (const std::optional<int> stop = _markAt(int(event->position().x())); stop && _document)
        _document->unpinStop(*stop);
}

bool GradientStrip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QString text = QStringLiteral("The gradient itself, Oklab-spaced in the Oklab mix: drag a stop's mark to pin "
                                      "it (Shift: to hundredths), double-click it to unpin");
        if (_document && _document->gradient().hasPins()
            && std::all_of(_pinned.begin() + 1, _pinned.end(), [](bool pinned) { return pinned; }))
            text += QStringLiteral("\nEvery stop is placed by hand: the three spacings are alike");
        if (_outOfRange > 0.5 / 255.0)
            text += QStringLiteral("\nLeaves 0..1 by up to %1 where marked red: no fitted map can follow it there")
                        .arg(_outOfRange, 0, 'f', 3);
        QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

} // namespace quillet
