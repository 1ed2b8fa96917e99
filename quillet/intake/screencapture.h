#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <chrono>
#include <optional>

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

// Whether the program runs on Wayland, which lets no program read the
// screen (captures go through the desktop portal) and places its windows
// itself.
bool onWayland();

// The desktop's own colour picker through the portal (PickColor), for
// where it gives no screenshot: one colour, its three fractions 0..1.
struct PortalColor {
    std::optional<QColor> color;
    bool cancelled = false;
    QString error;
};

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

// The user picks at leisure: a long wait is theirs, not a hang.
inline constexpr std::chrono::milliseconds PickColorTimeout = std::chrono::minutes(10);
PortalColor pickColorThroughPortal(QDBusConnection bus, std::chrono::milliseconds timeout = PickColorTimeout);
#endif

// One screen's part of a picture of the whole desktop (as the portal
// gives it: the desktop's logical area `desktopArea`, all of it, at one
// scale), at the screen's own device pixels: `screenArea` is the screen's
// logical geometry, `devicePixelRatio` its scale. Empty for an empty
// picture or area.
QImage screenPartOf(const QImage &desktop, const QRect &desktopArea, const QRect &screenArea, qreal devicePixelRatio);

} // namespace quillet
