#include "gui/screenpick/screenpickoverlay.h"

#include "app/pickoverlaylayout.h"
#include "gui/picker/loupe.h"
#include "gui/screenpick/devicepointer.h"
#include "intake/screencapture.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

constexpr int KeysLineMargin = 6;
constexpr int LoupeFrame = 2;

// The device pixel under the pointer for an event at `position`: the window
// system's own where it tells (X11, which Qt rounds to logical pixels), as
// long as it is the place of this event, and else the event's position.
QPoint pixelOfEvent(const QWidget &widget, QPointF position)
{
    const double ratio = widget.devicePixelRatioF();
    if (const std::optional<QPoint> device = devicePointerIn(widget)) {
        const QPointF logical = QPointF(*device) / ratio;
        if (std::abs(logical.x() - position.x()) <= 0.5 && std::abs(logical.y() - position.y()) <= 0.5)
            return *device;
    }
    return devicePixelAt(position, ratio);
}

} // namespace

ScreenPickOverlay::ScreenPickOverlay(QScreen *screen, const QImage &picture)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                           // X11: above everything and out of the window manager's hands
                           // (which may put a full-screen window on one screen only);
                           // the keyboard is then the pick's by a grab.
                           | (onWayland() ? Qt::WindowFlags() : Qt::X11BypassWindowManagerHint))
    , _screen(screen)
    , _picture(picture)
    , _loupe(new Loupe(this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowTitle(QStringLiteral("Quillet: Pick from Screen"));
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The loupe reads its pixels from the picture as it is, by device
    // pixel; a line under its blocks needs a ground of its own.
    _loupe->setAutoFillBackground(true);
    _loupe->setImage(_picture);
    _loupe->setAttribute(Qt::WA_TransparentForMouseEvents);
    _loupe->resize(_loupe->sizeHint());
    _loupe->hide();
}

void ScreenPickOverlay::showOverScreen()
{
    if (!windowHandle())
        create();
    if (_screen)
        windowHandle()->setScreen(_screen);
    if (_screen)
        setGeometry(_screen->geometry());
    // The picture shows at one device pixel for one at the screen's own
    // scale.
    _picture.setDevicePixelRatio(_screen ? _screen->devicePixelRatio() : 1.0);
    if (onWayland())
        showFullScreen();
    else
        show();
    raise();
    activateWindow();
    // Where the pointer is now, before it moves: a key pressed at once
    // picks there.
    const QPoint pointer = mapFromGlobal(QCursor::pos(_screen));
    if (rect().contains(pointer))
        _setPixel(pixelOfEvent(*this, QPointF(pointer)));
}

QString ScreenPickOverlay::keysText() const
{
    return QString::fromUtf8(KeysLine).arg(_sampleSize);
}

QRect ScreenPickOverlay::keysLineArea() const
{
    const int height = fontMetrics().height() + 2 * KeysLineMargin;
    const QPoint pointer = _pixel ? logicalPositionOf(*_pixel, devicePixelRatioF()).toPoint() : QPoint();
    if (keysLineAtTop(pointer, rect()))
        return QRect(0, 0, width(), height);
    return QRect(0, this->height() - height, width(), height);
}

void ScreenPickOverlay::movePixel(QPoint pixel)
{
    pixel.setX(std::clamp(pixel.x(), 0, std::max(0, _picture.width() - 1)));
    pixel.setY(std::clamp(pixel.y(), 0, std::max(0, _picture.height() - 1)));
    // Against an edge: nowhere to go, and no motion to wait for.
    if (pixel == _pixel)
        return;
    _setPixel(pixel);
    if (moveDevicePointer(*this, pixel)) {
        _sentTo.push_back(QPointF(pixel) / devicePixelRatioF());
        return;
    }
    const QPointF centre = logicalPositionOf(pixel, devicePixelRatioF());
    const QPoint logical(int(std::floor(centre.x())), int(std::floor(centre.y())));
    if (logical != mapFromGlobal(QCursor::pos(_screen))) {
        _sentTo.push_back(QPointF(logical));
        QCursor::setPos(_screen, mapToGlobal(logical));
    }
}

void ScreenPickOverlay::setSampleSize(int size)
{
    _sampleSize = size;
    _loupe->setSampleSize(size);
    update(keysLineArea());
}

void ScreenPickOverlay::setLoupeBlockSize(int size)
{
    _loupe->setBlockSize(size);
    _loupe->resize(_loupe->sizeHint());
    _placeLoupe();
}

void ScreenPickOverlay::_setPixel(QPoint pixel)
{
    const QRect before = keysLineArea();
    _pixel = pixel;
    _loupe->setPointerPixel(pixel);
    _placeLoupe();
    if (keysLineArea() != before) {
        update(before);
        update(keysLineArea());
    }
}

void ScreenPickOverlay::_placeLoupe()
{
    if (!_pixel)
        return;
    const QPoint pointer = logicalPositionOf(*_pixel, devicePixelRatioF()).toPoint();
    const QRect before = _loupe->isVisible() ? _loupe->geometry() : QRect();
    _loupe->move(loupePosition(pointer, _loupe->size(), rect(), LoupeGap));
    _loupe->show();
    // Its frame, drawn around it here.
    if (_loupe->geometry() != before) {
        update(before.adjusted(-LoupeFrame, -LoupeFrame, LoupeFrame, LoupeFrame));
        update(_loupe->geometry().adjusted(-LoupeFrame, -LoupeFrame, LoupeFrame, LoupeFrame));
    }
}

void ScreenPickOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _placeLoupe();
}

void ScreenPickOverlay::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawImage(dirty, _picture,
                      QRectF(QPointF(dirty.topLeft()) * _picture.devicePixelRatio(),
                             QSizeF(dirty.size()) * _picture.devicePixelRatio()));
    const QRect keys = keysLineArea();
    if (dirty.intersects(keys)) {
        painter.fillRect(keys, QColor(0, 0, 0, 170));
        painter.setPen(Qt::white);
        painter.drawText(keys.adjusted(KeysLineMargin, 0, -KeysLineMargin, 0), Qt::AlignCenter, keysText());
    }
    // A black and a white ring set the loupe apart from any picture.
    if (_loupe->isVisible()) {
        const QRect loupe = _loupe->geometry();
        painter.setPen(Qt::white);
        painter.drawRect(loupe.adjusted(-1, -1, 0, 0));
        painter.setPen(Qt::black);
        painter.drawRect(loupe.adjusted(-2, -2, 1, 1));
    }
    if (!_painted) {
        _painted = true;
        Q_EMIT firstPainted();
    }
}

void ScreenPickOverlay::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT pointerArrived();
    // Qt reports a position rounded to whole logical pixels on X11.
    const auto sent = std::find_if(_sentTo.begin(), _sentTo.end(), [event](QPointF to) {
        return std::abs(to.x() - event->position().x()) <= 0.51 && std::abs(to.y() - event->position().y()) <= 0.51;
    });
    if (sent != _sentTo.end()) {
        _sentTo.erase(_sentTo.begin(), sent + 1);
        return;
    }
    _sentTo.clear();
    _setPixel(pixelOfEvent(*this, event->position()));
}

void ScreenPickOverlay::mousePressEvent(QMouseEvent *event)
{
    Q_EMIT pointerArrived();
    if (event->button() == Qt::RightButton) {
        Q_EMIT cancelRequested();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pixel = pixelOfEvent(*this, event->position());
    _setPixel(pixel);
    Q_EMIT pickRequested(pixel, event->modifiers() & Qt::ControlModifier);
}

} // namespace quillet
