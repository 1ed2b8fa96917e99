/*
 * Runs a pick from frozen pictures of the screens. start() captures first, then builds one overlay
 * per usable picture and routes the overlays' signals and, through an event filter, their keys and
 * wheel back here. A pick samples the overlay's stored picture, not the live screen, and emits the
 * colour before the overlays go. The list of overlays is itself the running state: _end() empties
 * it and then emits finished(). Sample size and loupe zoom are kept here and pushed to every
 * overlay, so all screens agree.
 */
#include "gui/screenpick/screenpick.h"

#include "gui/screenpick/screenpickoverlay.h"
#include "intake/imagesample.h"
#include "intake/screencapture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWheelEvent>

#include <algorithm>

namespace quillet {

namespace {

#if QUILLET_HAS_DBUS
// The portal's one picture of the whole desktop, cut into its screens.
ScreenPick::Shots desktopThroughPortal()
{
    ScreenPick::Shots shots;
    const ScreenCapture capture = captureThroughPortal(QDBusConnection::sessionBus());
    if (capture.image.isNull()) {
        shots.error = capture.error;
        return shots;
    }
    // The union of all screens places each one inside the single picture. Two 1920x1080 screens
    // side by side give a 3840x1080 rectangle, the second starting at x 1920.
    QRect desktop;
    for (QScreen *screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    for (QScreen *screen : QGuiApplication::screens())
        shots.shots.push_back(
            {screen, screenPartOf(capture.image, desktop, screen->geometry(), screen->devicePixelRatio())});
    return shots;
}
#endif

} // namespace

ScreenPick::Shots ScreenPick::captureEveryScreen()
{
    Shots shots;
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        shots.error = QStringLiteral("no screen");
        return shots;
    }
#if QUILLET_HAS_DBUS
    // Wayland lets no program read the screen; the portal asks the desktop.
    if (onWayland())
        return desktopThroughPortal();
#endif
    for (QScreen *screen : screens) {
        ScreenCapture capture = captureScreen(screen);
        if (capture.image.isNull()) {
#if QUILLET_HAS_DBUS
            // One screen without a picture drops those already grabbed: the portal's set replaces
            // them whole, never mixed. If that fails too, the error carries both reasons.
            Shots portal = desktopThroughPortal();
            if (portal.error.isEmpty())
                return portal;
            portal.error = capture.error + QStringLiteral("; ") + portal.error;
            return portal;
#else
            shots.shots.clear();
            shots.error = capture.error;
            return shots;
#endif
        }
        shots.shots.push_back({screen, capture.image});
    }
    return shots;
}

PortalColor ScreenPick::pickWithDesktop()
{
#if QUILLET_HAS_DBUS
    return pickColorThroughPortal(QDBusConnection::sessionBus());
#else
    return {{}, false, QStringLiteral("no desktop portal in this build")};
#endif
}

ScreenPick::ScreenPick(Capturer capturer, QObject *parent)
    : QObject(parent)
    , _capture(std::move(capturer))
{
}

ScreenPick::~ScreenPick()
{
    for (auto &overlay : _overlays)
        overlay->releaseKeyboard();
}

void ScreenPick::setSampleSize(int size)
{
    // A refused size leaves the previous one in force, so _sampleSize stays a value that
    // _stepSampleSize() can find in its list.
    if (!isSampleSize(size))
        return;
    _sampleSize = size;
    for (auto &overlay : _overlays)
        overlay->setSampleSize(size);
}

bool ScreenPick::start()
{
    // Starting again during a pick counts as success and takes no new capture, which would have
    // the overlays in it.
    if (running())
        return true;
    _error.clear();
    // Every screen is in the picture before anything of the pick shows.
    Shots shots = _capture();
    if (shots.shots.empty()) {
        _error = shots.error.isEmpty() ? QStringLiteral("no picture of the screen") : shots.error;
        return false;
    }
    _painted = 0;
    _current = nullptr;
    for (Shot &shot : shots.shots) {
        // The screen pointer clears itself if the screen is unplugged after the capture. Skipped
        // shots get no overlay, so they don't hold up the count that shown() waits for.
        if (!shot.screen || shot.image.isNull())
            continue;
        auto overlay = std::make_unique<ScreenPickOverlay>(shot.screen, shot.image);
        // The lambdas need a plain pointer, since the unique_ptr is moved into the list below.
        ScreenPickOverlay *raw = overlay.get();
        overlay->setSampleSize(_sampleSize);
        overlay->setLoupeBlockSize(_loupeBlock);
        overlay->installEventFilter(this);
        connect(raw, &ScreenPickOverlay::pickRequested, this,
                [this, raw](QPoint pixel, bool more) { _pick(*raw, pixel, more); });
        connect(raw, &ScreenPickOverlay::cancelRequested, this, &ScreenPick::cancel);
        connect(raw, &ScreenPickOverlay::pointerArrived, this, [this, raw] {
            if (_current == raw)
                return;
            _current = raw;
            // On X11 the keyboard follows the grab, which follows the
            // pointer from screen to screen.
            _holdKeyboard(raw, KeyboardGrabTries);
            raw->activateWindow();
        });
        connect(raw, &ScreenPickOverlay::firstPainted, this, [this, raw] {
            if (raw == _active())
                _holdKeyboard(raw, KeyboardGrabTries);
            // With two overlays the second first paint emits shown(). All overlays are in the list
            // before any is shown, so the total is already final.
            if (++_painted == int(_overlays.size()))
                Q_EMIT shown();
        });
        _overlays.push_back(std::move(overlay));
    }
    if (_overlays.empty()) {
        _error = QStringLiteral("no picture of the screen");
        return false;
    }
    for (auto &overlay : _overlays)
        overlay->showOverScreen();
    _current = _active();
    if (_current)
        _current->activateWindow();
    return true;
}

ScreenPickOverlay *ScreenPick::_active() const
{
    // The screen the pointer last arrived on wins. Before any arrival the cursor's position
    // decides, and if no overlay's screen holds it, the first overlay.
    if (_current)
        return _current;
    const QPoint pointer = QCursor::pos();
    for (const auto &overlay : _overlays)
        if (overlay->pickedScreen() && overlay->pickedScreen()->geometry().contains(pointer))
            return overlay.get();
    return _overlays.empty() ? nullptr : _overlays.front().get();
}

void ScreenPick::_holdKeyboard(ScreenPickOverlay *overlay, int tries)
{
    // Wayland gives a full-screen window the keyboard of itself.
    if (onWayland())
        return;
    overlay->grabKeyboard();
    // A refused grab is tried again until the tries run out: 40 tries with 50 ms between them last
    // about two seconds.
    if (!overlay->windowHandle() || overlay->windowHandle()->setKeyboardGrabEnabled(true) || tries <= 1)
        return;
    QTimer::singleShot(KeyboardGrabRetry, this, [this, overlay = QPointer<ScreenPickOverlay>(overlay), tries] {
        // The retry lapses when the overlay is gone, the pick has ended (_current is then null) or
        // the pointer has moved to another screen, whose overlay makes its own grab.
        if (overlay && overlay == _current)
            _holdKeyboard(overlay, tries - 1);
    });
}

void ScreenPick::cancel()
{
    if (running())
        _end();
}

void ScreenPick::_pick(ScreenPickOverlay &overlay, QPoint pixel, bool more)
{
    // An invalid colour is no pick: nothing is emitted and the overlays stay up.
    const QColor color = sampleSquare(overlay.picture(), pixel, _sampleSize);
    if (!color.isValid())
        return;
    Q_EMIT picked(color, more);
    if (!more)
        _end();
}

void ScreenPick::_stepSampleSize(int direction)
{
    const auto at = std::find(SampleSizes.begin(), SampleSizes.end(), _sampleSize);
    // Clamping the index stops at either end instead of wrapping round: with sizes 1, 3, 5 and 9,
    // a step up from 9 asks for index 4 and gets 3, which is 9 again.
    const int index = std::clamp(int(at - SampleSizes.begin()) + direction, 0, int(SampleSizes.size()) - 1);
    setSampleSize(SampleSizes[std::size_t(index)]);
}

void ScreenPick::_zoom(int steps)
{
    _loupeBlock = std::clamp(_loupeBlock + steps, LeastLoupeBlock, MostLoupeBlock);
    for (auto &overlay : _overlays)
        overlay->setLoupeBlockSize(_loupeBlock);
}

void ScreenPick::_end()
{
    // Taken apart later: this may run inside one of the overlays' own
    // event handlers.
    for (auto &overlay : _overlays) {
        overlay->releaseKeyboard();
        overlay->hide();
        // release() gives the overlay up to the event loop, so clearing the list below deletes
        // nothing while a handler may still be on the stack.
        overlay.release()->deleteLater();
    }
    // Emptied before finished() goes out, so a listener already sees running() as false.
    _overlays.clear();
    _current = nullptr;
    Q_EMIT finished();
}

bool ScreenPick::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        // Sideways scrolling counts only when there is no vertical part.
        const int angle = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        // One block wider or narrower a wheel step of 120; a touchpad's
        // finer steps add up.
        _wheelRest += angle;
        // Three touchpad moves of 50 add up to 150: one step, with 30 kept for the next. Division
        // truncates towards zero, so -150 likewise gives -1 and keeps -30.
        const int steps = _wheelRest / 120;
        _wheelRest -= steps * 120;
        if (steps != 0)
            _zoom(steps);
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keys act on the active overlay, which need not be the one that received the event.
    ScreenPickOverlay *overlay = _active();
    if (!overlay)
        return false;
    const bool more = key->modifiers() & Qt::ControlModifier;
    const int step = key->modifiers() & Qt::ShiftModifier ? 10 : 1;
    // With no pixel set yet, keys start from the middle of the picture: (960, 540) in one of
    // 1920x1080.
    const QPoint from = overlay->pixel().value_or(QPoint(overlay->picture().width() / 2, overlay->picture().height() / 2));
    switch (key->key()) {
    case Qt::Key_Escape:
        cancel();
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        _pick(*overlay, from, more);
        return true;
    case Qt::Key_Left:
        // The target may lie outside the picture; movePixel() clamps it to the edge.
        overlay->movePixel(from + QPoint(-step, 0));
        return true;
    case Qt::Key_Right:
        overlay->movePixel(from + QPoint(step, 0));
        return true;
    case Qt::Key_Up:
        overlay->movePixel(from + QPoint(0, -step));
        return true;
    case Qt::Key_Down:
        overlay->movePixel(from + QPoint(0, step));
        return true;
    case Qt::Key_BracketLeft:
        _stepSampleSize(-1);
        return true;
    case Qt::Key_BracketRight:
        _stepSampleSize(1);
        return true;
    default:
        // Other keys are swallowed too, so none reaches the overlay's own handling.
        return true;
    }
}

} // namespace quillet
