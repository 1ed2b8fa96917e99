#include "gui/picker/pickablecolorlabel.h"

#include "app/programdirectory.h"
#include "core/limits.h"
#include "gui/picker/pictureloader.h"
#include "intake/imagesample.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Whole pixel coordinate of a fractional one. Non-finite and huge values map to
// a coordinate that no image contains instead of overflowing the int.
int pixelCoordinate(double value)
{
    const double floored = std::floor(value);
    if (!(floored >= std::numeric_limits<int>::min() && floored <= std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(floored);
}

} // namespace

PickableColorLabel::PickableColorLabel(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , _loader(new quillet::PictureLoader([this](const QImage &image) { setImage(image); }, this))
{
    connect(_loader, &quillet::PictureLoader::failed, this, &PickableColorLabel::dropFailed);
    connect(_loader, &quillet::PictureLoader::filesDropped, this, &PickableColorLabel::filesDropped);
    setMouseTracking(true);
    setAcceptDrops(true);
    // A press, or Tab, gives the picker the keyboard: Space picks, the
    // arrow keys move the pick.
    setFocusPolicy(Qt::StrongFocus);
    // A missing or unreadable start image leaves the picker empty.
    _picture = quillet::Picture(QImage(quillet::programFile(QString::fromLatin1(DefaultImage))));
    _image = _picture.pixels();
}

void PickableColorLabel::setImage(const QImage &image)
{
    _picture = quillet::Picture(image);
    _image = _picture.shownImage(_exposure);
    _spareImage = QImage();
    // A new picture starts with the whole of it in view.
    _view.fit();
    _syncView();
    _viewChanged();
    Q_EMIT imageChanged(_image);
}

const QImage &PickableColorLabel::_drawnImage()
{
    _syncView();
    const QRect area = _view.area();
    if (!_drawnStale && _drawn.size() == area.size())
        return _drawn;
    _drawnStale = false;
    if (_image.isNull() || area.isEmpty()) {
        _drawn = QImage();
        return _drawn;
    }
    std::vector<int> columns(static_cast<std::size_t>(area.width()));
    for (int x = 0; x < area.width(); ++x)
        columns[std::size_t(x)] = *_view.column(area.left() + x);
    // The buffer of the last picture, where it fits: a zoom step redraws
    // into memory already mapped.
    if (_drawn.size() != area.size() || !_drawn.isDetached())
        _drawn = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    // Images in the drawn format are read in place. Any other is converted
    // one source row at a time, once for all the screen rows that show it,
    // and only the columns in view: the image may be large and zoomed far.
    const bool inPlace = _image.format() == QImage::Format_RGB32
                         || _image.format() == QImage::Format_ARGB32_Premultiplied;
    const int first = columns.front();
    const int span = columns.back() - first + 1;
    int convertedRow = -1;
    QImage row;
    const QRgb *source = nullptr;
    for (int y = 0; y < area.height(); ++y) {
        const int sourceRow = *_view.row(area.top() + y);
        if (sourceRow != convertedRow) {
            if (inPlace) {
                source = reinterpret_cast<const QRgb *>(_image.constScanLine(sourceRow)) + first;
            } else {
                row = _image.copy(first, sourceRow, span, 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
                source = reinterpret_cast<const QRgb *>(row.constScanLine(0));
            }
            convertedRow = sourceRow;
        }
        auto *target = reinterpret_cast<QRgb *>(_drawn.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            target[x] = source[columns[std::size_t(x)] - first];
    }
    return _drawn;
}

void PickableColorLabel::_syncView()
{
    const QSize imageSize = _image.isNull() ? QSize() : _image.size();
    const double zoomBefore = _view.zoom();
    const QRectF viewBefore = _view.viewRect();
    _view.setSizes(imageSize, size());
    if (_view.zoom() != zoomBefore || _view.viewRect() != viewBefore)
        _drawnStale = true;
    if (_view.zoom() != _shownZoom) {
        _shownZoom = _view.zoom();
        Q_EMIT zoomChanged(_shownZoom);
    }
}

bool PickableColorLabel::event(QEvent *event)
{
    // Every key press comes here first, shortcuts (Copy between two arrow
    // steps) included; the arrows themselves and lone modifiers (Shift held
    // for steps of ten) do not end a walk.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Shift: case Qt::Key_Control: case Qt::Key_Alt: case Qt::Key_Meta: case Qt::Key_AltGr:
            break;
        default:
            if (!key->isAutoRepeat())
                Q_EMIT stepsInterrupted();
        }
    }
    return QWidget::event(event);
}

void PickableColorLabel::_viewChanged()
{
    _drawnStale = true;
    update();
    if (_view.zoom() != _shownZoom) {
        _shownZoom = _view.zoom();
        Q_EMIT zoomChanged(_shownZoom);
    }
}

double PickableColorLabel::zoom() const
{
    return _view.zoom();
}

bool PickableColorLabel::keepProportions() const
{
    return _view.keepProportions();
}

void PickableColorLabel::setKeepProportions(bool keep)
{
    if (keep == keepProportions())
        return;
    _syncView();
    _view.setKeepProportions(keep);
    _viewChanged();
}

QRect PickableColorLabel::pictureArea() const
{
    quillet::PickView view = _view;
    view.setSizes(_image.isNull() ? QSize() : _image.size(), size());
    return view.area();
}

void PickableColorLabel::setZoom(double zoom, QPointF anchor)
{
    _syncView();
    _view.setZoom(zoom, anchor);
    _viewChanged();
}

void PickableColorLabel::panBy(QPointF widgetPixels)
{
    _syncView();
    _view.panBy(widgetPixels);
    _viewChanged();
}

std::optional<QPoint> PickableColorLabel::imagePixelAt(QPointF widgetPosition) const
{
    // The view as it stands for the widget's current size.
    quillet::PickView view = _view;
    view.setSizes(_image.isNull() ? QSize() : _image.size(), size());
    return view.imagePixelAt(widgetPosition);
}

int PickableColorLabel::sampleSize() const
{
    return _sampleSize;
}

void PickableColorLabel::setSampleSize(int size)
{
    if (!quillet::isSampleSize(size))
        return;
    const int before = _sampleSize;
    _sampleSize = size;
    update();
    Q_EMIT sampleSizeChanged(size);
    // The pick of a pixel is taken again at the new size: what shows is
    // what the chosen size averages. A colour chosen otherwise (from the
    // history) stays.
    if (size == before || !_current.pixel || !_picture.valid(*_current.pixel)
        || _current.value._color != _picture.value(*_current.pixel, before)._color)
        return;
    const QColor old = _current.color;
    _setPick({_current.cursor, sampleAt(*_current.pixel), _picture.value(*_current.pixel, size), _current.linear,
              _current.pixel});
    Q_EMIT pickResampled(old, _current.color);
}

QPointF PickableColorLabel::_zoomAnchor() const
{
    // About the last pick, while it is in view; else about the centre.
    if (_current.pixel) {
        const QPointF at = _view.widgetPosition(_current.cursor);
        if (_view.area().contains(at.toPoint()))
            return at;
    }
    return {width() / 2.0, height() / 2.0};
}

void PickableColorLabel::zoomIn()
{
    setZoom(zoom() * ZoomStep, _zoomAnchor());
}

void PickableColorLabel::zoomOut()
{
    setZoom(zoom() / ZoomStep, _zoomAnchor());
}

void PickableColorLabel::fit()
{
    _view.fit();
    _viewChanged();
}

QColor PickableColorLabel::sampleAt(QPoint pixel) const
{
    return _picture.shown(pixel, _sampleSize, _exposure);
}

Color PickableColorLabel::pickedValue() const
{
    return _current.value;
}

Color PickableColorLabel::pickedStop() const
{
    return _current.linear ? quillet::Picture::encoded(_current.value) : _current.value;
}

void PickableColorLabel::_setPick(const Pick &pick)
{
    _current = pick;
    Q_EMIT picked(_current.cursor, _current.color);
    update();
}

void PickableColorLabel::setExposure(double stops)
{
    stops = std::clamp(stops, -10.0, 10.0);
    if (stops == _exposure)
        return;
    _exposure = stops;
    if (!_picture.isFloat())
        return;
    // The values stay; what shows of them changes. The image shown before
    // last is drawn into: whoever held it has the last one by now.
    QImage next = _picture.shownImage(_exposure, std::exchange(_spareImage, QImage()));
    _spareImage = std::exchange(_image, std::move(next));
    _drawnStale = true;
    update();
    Q_EMIT imageChanged(_image);
    Pick pick = _current;
    if (pick.pixel && pick.value._color == _picture.value(*pick.pixel, _sampleSize)._color)
        pick.color = sampleAt(*pick.pixel);
    _setPick(pick);
}

void PickableColorLabel::setDownloader(Downloader downloader)
{
    _loader->setDownloader(std::move(downloader));
}

PickableColorLabel::Loaded PickableColorLabel::loadFromMimeImage(const QMimeData &data)
{
    return _loader->loadFromMimeImage(data);
}

PickableColorLabel::Loaded PickableColorLabel::loadFromHTML(const QString &html)
{
    return _loader->loadFromHTML(html);
}

PickableColorLabel::Loaded PickableColorLabel::loadFromBinary(const QByteArray &data)
{
    return _loader->loadFromBinary(data);
}

void PickableColorLabel::dragEnterEvent(QDragEnterEvent *event)
{
    QWidget::dragEnterEvent(event);
    if (quillet::PictureLoader::accepts(*event->mimeData()))
        event->acceptProposedAction();
}

void PickableColorLabel::dropEvent(QDropEvent *event)
{
    QWidget::dropEvent(event);
    _loader->drop(*event->mimeData());
}

QPointF PickableColorLabel::relativePosition(const QPointF &position, const QSize &widgetSize)
{
    return {position.x() / static_cast<double>(widgetSize.width()),
            position.y() / static_cast<double>(widgetSize.height())};
}

QPoint PickableColorLabel::imagePoint(const QPointF &relative, const QSize &imageSize)
{
    return {pixelCoordinate(relative.x() * static_cast<double>(imageSize.width())),
            pixelCoordinate(relative.y() * static_cast<double>(imageSize.height()))};
}

QColor PickableColorLabel::contrastColor(const QColor &color)
{
    // Perceived brightness on the 0..255 scale; strictly above 186 reads as light.
    const double luma = 0.299 * color.red() + 0.587 * color.green() + 0.114 * color.blue();
    return luma > 186.0 ? QColor(Qt::black) : QColor(Qt::white);
}

void PickableColorLabel::setDrawsGradient(bool draws)
{
    _drawsGradient = draws;
    setCursor(draws ? Qt::CrossCursor : Qt::ArrowCursor);
}

void PickableColorLabel::setDrawnStopCount(int count)
{
    _drawnStopCount = std::clamp(count, int(quillet::MinimumStops), int(quillet::MaximumStops));
}

void PickableColorLabel::_drawTo(QPointF position)
{
    _syncView();
    _drawing->setP2(position);
    _drawnGradient = quillet::drawGradient(_picture, _view, *_drawing, _drawnStopCount, _sampleSize);
    update();
}

void PickableColorLabel::_emitDrawing(bool released)
{
    if (_drawnGradient.refused)
        Q_EMIT gradientDrawingRefused(*_drawnGradient.refused);
    else if (released)
        Q_EMIT gradientDrawn(_drawnGradient.stops);
    else
        Q_EMIT gradientDrawing(_drawnGradient.stops);
}

void PickableColorLabel::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    Q_EMIT stepsInterrupted();
    if (event->button() == Qt::LeftButton && (_drawsGradient || (event->modifiers() & Qt::ShiftModifier))
        && !_image.isNull()) {
        _drawing = QLineF(event->position(), event->position());
        _drawTo(event->position());
        _emitDrawing(false);
        return;
    }
    _beforePress = _current;
    _picking = true;
    _pick(event);
}

void PickableColorLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (_drawing) {
        _drawTo(event->position());
        _drawing.reset();
        update();
        _emitDrawing(true);
        return;
    }
    // After Escape the drag is over already, and its release picks nothing;
    // nor does one outside the picture.
    if (std::exchange(_picking, false) && _current.pixel)
        Q_EMIT pickFinished(_current.color);
}

void PickableColorLabel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT pointerPixelChanged(std::nullopt);
}

void PickableColorLabel::pickValues(const QColor &shown, const Color &values)
{
    _setPick({_current.cursor, shown, values, true, _current.pixel});
    Q_EMIT pickFinished(_current.color);
}

void PickableColorLabel::pickColor(const QColor &color)
{
    _setPick({_current.cursor, color, quillet::stopColorOf(color), false, _current.pixel});
    Q_EMIT pickFinished(_current.color);
}

void PickableColorLabel::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (_drawing) {
        _drawTo(event->position());
        _emitDrawing(false);
    } else if (_picking) {
        _pick(event);
    }
    _hover(event->position());
}

void PickableColorLabel::wheelEvent(QWheelEvent *event)
{
    Q_EMIT stepsInterrupted();
    _syncView();
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // sqrt(2) a wheel step of 120; finer touchpad steps in proportion.
        const int steps = angle.y() != 0 ? angle.y() : angle.x();
        setZoom(zoom() * std::pow(ZoomStep, steps / 120.0), event->position());
        _hover(event->position());
        event->accept();
        return;
    }
    if (zoom() == 1.0) {
        QWidget::wheelEvent(event);
        return;
    }
    // Content follows the fingers and the wheel: a step up shows what lies
    // above. Shift turns a vertical wheel horizontal.
    QPointF delta = event->pixelDelta().isNull()
                        ? QPointF(angle.x() / 120.0 * width() / 10.0, angle.y() / 120.0 * height() / 10.0)
                        : QPointF(event->pixelDelta());
    if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0.0)
        delta = QPointF(delta.y(), 0.0);
    panBy(-delta);
    _hover(event->position());
    event->accept();
}

void PickableColorLabel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && _drawing) {
        _drawing.reset();
        update();
        Q_EMIT gradientDrawingCancelled();
        return;
    }
    if (event->key() == Qt::Key_Escape && _picking) {
        // The drag ends where it began; the release that follows picks
        // nothing.
        _picking = false;
        _setPick(_beforePress);
        update();
        return;
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && !_image.isNull() && !_picking) {
        // From the keyboard alone: the last pick again, or the pixel under
        // the middle of the picker; the arrow keys walk on from there.
        _syncView();
        const std::optional<QPoint> pixel = _current.pixel ? _current.pixel : _view.imagePixelAt(QRectF(rect()).center());
        if (pixel) {
            _pickPixel(*pixel);
            _drawnStale = true;
            Q_EMIT pickFinished(_current.color);
        }
        return;
    }
    QPoint step;
    switch (event->key()) {
    case Qt::Key_Left: step = {-1, 0}; break;
    case Qt::Key_Right: step = {1, 0}; break;
    case Qt::Key_Up: step = {0, -1}; break;
    case Qt::Key_Down: step = {0, 1}; break;
    default:
        // Keys sent straight to the picker skip the shortcut override.
        if (!event->isAutoRepeat())
            Q_EMIT stepsInterrupted();
        QWidget::keyPressEvent(event);
        return;
    }
    if (_image.isNull() || !_current.pixel) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        step *= 10;
    const QPoint moved(std::clamp(_current.pixel->x() + step.x(), 0, _image.width() - 1),
                       std::clamp(_current.pixel->y() + step.y(), 0, _image.height() - 1));
    _syncView();
    _view.ensureVisible(moved);
    _pickPixel(moved);
    _drawnStale = true;
    Q_EMIT stepPicked(_current.color);
}

void PickableColorLabel::_hover(QPointF position)
{
    _syncView();
    Q_EMIT hovered(_view.imageFraction(position));
    Q_EMIT pointerPixelChanged(rect().contains(position.toPoint()) ? _view.imagePixelAt(position) : std::nullopt);
}

void PickableColorLabel::_pick(QMouseEvent *event)
{
    _syncView();
    const QPointF position = event->position();
    const std::optional<QPoint> pixel = _view.imagePixelAt(position);
    // valid() also rejects every point of an empty image; asking pixelColor()
    // for such a point would print a warning on each move of a drag.
    _setPick({_view.imageFraction(position), pixel ? sampleAt(*pixel) : QColor(),
              pixel ? _picture.value(*pixel, _sampleSize) : Color(), _picture.isFloat(), pixel});
}

void PickableColorLabel::_pickPixel(QPoint pixel)
{
    // The centre of the pixel, as fractions of the image.
    _setPick({QPointF((pixel.x() + 0.5) / _image.width(), (pixel.y() + 0.5) / _image.height()), sampleAt(pixel),
              _picture.value(pixel, _sampleSize), _picture.isFloat(), pixel});
}

void PickableColorLabel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const QColor contrast = contrastColor(_current.color);

    QPainter painter(this);
    // Enlarged images show their pixels as blocks, which is what a user
    // picking single pixels needs to see.
    painter.setRenderHint(QPainter::Antialiasing);

    const double height = this->height();
    // Drawn 1:1: the scaling is ours, pixel for pixel as a pick reads it.
    // Around a picture in its own proportions, the window's background.
    const QImage &drawn = _drawnImage();
    if (_view.area() != rect())
        painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!drawn.isNull())
        painter.drawImage(_view.area().topLeft(), drawn);
    _paintGrid(painter);

    QPen pen = painter.pen();
    pen.setWidthF(1.0);
    pen.setColor(contrast);
    painter.setPen(pen);

    const QPointF p = _view.widgetPosition(_current.cursor);
    const double s = CursorSize * height;
    const QPointF corner = p - QPointF(s / 2.0, s / 2.0);

    // Crosshair and two thin rings in the contrast colour; the thick ring in
    // the picked colour then covers the inner half of each thin ring, leaving
    // it edged by a fine contrasting line on both sides.
    painter.drawLine(QLineF(p + QPointF(-s, 0.0), p + QPointF(s, 0.0)));
    painter.drawLine(QLineF(p + QPointF(0.0, -s), p + QPointF(0.0, s)));
    painter.drawEllipse(QRectF(corner - QPointF(2.0, 2.0), QSizeF(s + 4.0, s + 4.0)));
    painter.drawEllipse(QRectF(corner + QPointF(2.0, 2.0), QSizeF(s - 4.0, s - 4.0)));

    pen = painter.pen();
    pen.setWidthF(4.0);
    pen.setColor(_current.color);
    painter.setPen(pen);
    painter.drawEllipse(QRectF(corner, QSizeF(s, s)));

    _paintSampleSquare(painter, s, contrast);
    _paintDrawing(painter);
}

void PickableColorLabel::_paintDrawing(QPainter &painter)
{
    if (!_drawing || _drawnGradient.points.empty())
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Black under white: the line reads on any picture.
    const QLineF line(_drawnGradient.points.front(), _drawnGradient.points.back());
    painter.setPen(QPen(Qt::black, 3.0));
    painter.drawLine(line);
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawLine(line);
    // Each sample point a dot of the colour it takes, ringed the same way.
    const double radius = std::clamp(height() * 0.012, 3.0, 7.0);
    for (std::size_t k = 0; k < _drawnGradient.points.size(); ++k) {
        const Color &stop = _drawnGradient.stops[k];
        painter.setBrush(QColor::fromRgbF(std::clamp(stop._color.r, 0.0f, 1.0f), std::clamp(stop._color.g, 0.0f, 1.0f),
                                          std::clamp(stop._color.b, 0.0f, 1.0f)));
        painter.setPen(QPen(Qt::black, 3.0));
        painter.drawEllipse(_drawnGradient.points[k], radius, radius);
        painter.setPen(QPen(Qt::white, 1.0));
        painter.drawEllipse(_drawnGradient.points[k], radius, radius);
    }
    painter.restore();
}

void PickableColorLabel::_paintGrid(QPainter &painter)
{
    // Only zoomed in: at zoom 1 the picture is the image alone.
    const QSizeF pixel = _view.pixelSizeOnScreen();
    if (_image.isNull() || _view.zoom() == 1.0 || pixel.width() < GridFromPixelSize
        || pixel.height() < GridFromPixelSize)
        return;
    // Mid grey, faint: it reads on dark and light pixels alike.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(128, 128, 128, 90), 1.0));
    const QRect area = _view.area();
    painter.setClipRect(area);
    const QRectF view = _view.viewRect();
    for (int k = int(std::ceil(view.left())); k <= int(std::floor(view.right())); ++k) {
        const double x = std::floor(_view.widgetX(k));
        painter.drawLine(QLineF(x + 0.5, area.top(), x + 0.5, area.bottom() + 1));
    }
    for (int k = int(std::ceil(view.top())); k <= int(std::floor(view.bottom())); ++k) {
        const double y = std::floor(_view.widgetY(k));
        painter.drawLine(QLineF(area.left(), y + 0.5, area.right() + 1, y + 0.5));
    }
    painter.restore();
}

void PickableColorLabel::_paintSampleSquare(QPainter &painter, double ringSize, const QColor &contrast)
{
    if (_sampleSize == 1 || !_current.pixel || _image.isNull())
        return;
    const int half = _sampleSize / 2;
    const QRectF square(QPointF(_view.widgetX(_current.pixel->x() - half), _view.widgetY(_current.pixel->y() - half)),
                        QPointF(_view.widgetX(_current.pixel->x() + half + 1), _view.widgetY(_current.pixel->y() + half + 1)));
    if (square.width() <= ringSize)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(contrast, 1.0));
    painter.drawRect(square);
    painter.restore();
}
