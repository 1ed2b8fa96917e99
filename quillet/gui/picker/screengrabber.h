#pragma once

#include "intake/screencapture.h"

#include <functional>
#include <optional>

class QScreen;
class QWidget;

namespace quillet {

// Grab Screen's steps around a capture: the window off the screen (hidden,
// unmapped by the window system, then a moment for the compositor to draw
// what lay beneath), the screen that held the window's centre captured, the
// window shown again. What to do with the picture is the caller's.
class ScreenGrabber
{
public:
    // How long the compositor is given to take the hidden window off the
    // screen before the capture, in milliseconds.
    static constexpr int HiddenWindowSettleTime = 250;
    // How long to wait at most for the window system to unmap the window.
    static constexpr int HiddenWindowWaitLimit = 2000;

    // Takes a picture of the given screen.
    using Capturer = std::function<quillet::ScreenCapture(QScreen *)>;

    explicit ScreenGrabber(Capturer capturer = captureScreenOrPortal);

    void setCapturer(Capturer capturer);

    // The capture Grab Screen takes by default: through the desktop portal
    // on Wayland, else Qt's grab of the screen, and the portal where that
    // grab gives nothing.
    static quillet::ScreenCapture captureScreenOrPortal(QScreen *screen);

    // The screen without `window` on it. Nothing while a grab is under way
    // (the capturer may run an event loop, in which Grab Screen can be asked
    // for again).
    std::optional<quillet::ScreenCapture> grab(QWidget &window);

    // The window off the screen: hidden, unmapped by the window system,
    // then a moment for the compositor to draw what lay beneath. Returns
    // the screen that held the window's centre.
    static QScreen *takeOffScreen(QWidget &window);
    static void bringBack(QWidget &window);

private:
    Capturer _capture;
    bool _capturing = false;
};

} // namespace quillet
