/*
 * Captures the screen without the program's own window in the way. grab() hides the window, waits
 * for it to leave the screen, runs the capturer and shows the window again. The waiting runs event
 * loops, so other handlers can run in the middle of a grab.
 */
#include "gui/picker/screengrabber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace quillet {

ScreenGrabber::ScreenGrabber(Capturer capturer)
    : _capture(std::move(capturer))
{
}

void ScreenGrabber::setCapturer(Capturer capturer)
{
    _capture = std::move(capturer);
}

quillet::ScreenCapture ScreenGrabber::captureScreenOrPortal(QScreen *screen)
{
#if QUILLET_HAS_DBUS
    // Wayland lets no program read the screen; the portal asks the desktop.
    if (quillet::onWayland())
        return quillet::captureThroughPortal(QDBusConnection::sessionBus());
    quillet::ScreenCapture grabbed = quillet::captureScreen(screen);
    if (!grabbed.image.isNull())
        return grabbed;
    quillet::ScreenCapture portal = quillet::captureThroughPortal(QDBusConnection::sessionBus());
    if (!portal.image.isNull())
        return portal;
    // When both ways fail, the error joins both reasons, the direct grab's first.
    portal.error = grabbed.error + QStringLiteral("; ") + portal.error;
    return portal;
#else
    return quillet::captureScreen(screen);
#endif
}

QScreen *ScreenGrabber::takeOffScreen(QWidget &window)
{
    // Found while the window is still shown; a centre outside all screens falls back to the
    // window's own.
    QScreen *screen = QGuiApplication::screenAt(window.frameGeometry().center());
    if (!screen)
        screen = window.screen();
    window.hide();
    QElapsedTimer waited;
    waited.start();
    // Ends once the window is no longer exposed, or at the time limit if that does not happen.
    while (window.windowHandle() && window.windowHandle()->isExposed() && waited.elapsed() < HiddenWindowWaitLimit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QEventLoop settle;
    QTimer::singleShot(HiddenWindowSettleTime, &settle, &QEventLoop::quit);
    settle.exec();
    return screen;
}

void ScreenGrabber::bringBack(QWidget &window)
{
    window.show();
    window.raise();
    window.activateWindow();
}

std::optional<quillet::ScreenCapture> ScreenGrabber::grab(QWidget &window)
{
    // A second grab started from those event loops gets nullopt, which differs from a capture that
    // failed with an error.
    if (_capturing)
        return std::nullopt;
    _capturing = true;
    QScreen *screen = takeOffScreen(window);
    quillet::ScreenCapture capture = _capture(screen);
    bringBack(window);
    _capturing = false;
    return capture;
}

} // namespace quillet
