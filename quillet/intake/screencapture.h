#pragma once

#include <QImage>
#include <QString>

#include <chrono>

#if QUILLET_HAS_DBUS
#include <QDBusConnection>
#endif

class QScreen;

namespace quillet {

// A picture of a whole screen, or why there is none: exactly one of the two
// is set.
struct ScreenCapture {
    QImage image;
    QString error;
};

// The screen as the window system shows it, at its full device resolution
// (a screen at twice the scale gives twice its logical size in pixels),
// through Qt's own grab. Works where Qt may read the screen (X11, Windows);
// a null grab (Wayland) gives an error.
ScreenCapture captureScreen(QScreen *screen);

#if QUILLET_HAS_DBUS
// How long the desktop portal may take to answer.
inline constexpr std::chrono::milliseconds PortalTimeout = std::chrono::seconds(60);

// The screen through the desktop portal on the bus, the way a Wayland
// desktop lets programs take a screenshot: org.freedesktop.portal.Screenshot
// with interactive false, its Response awaited (subscribed to before the
// call, as the portal requires, and heard only from the portal's own
// connection) in a local event loop, and the file its uri names read: a
// regular file only, decoded as an untrusted picture under the limit of a
// file the user opens. The file is the portal's and stays where it is.
// Errors: no portal on the bus, "cancelled", another response, no answer
// within `timeout`, a uri that is no local file, a file that is no regular
// file or does not read or decode.
ScreenCapture captureThroughPortal(QDBusConnection bus, std::chrono::milliseconds timeout = PortalTimeout);
#endif

} // namespace quillet
