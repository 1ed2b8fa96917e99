#pragma once

#include <QPoint>

#include <optional>

class QWidget;

namespace quillet {

// Where the pointer is over a window, in the window system's own device
// pixels, where the window system says so exactly. X11 counts in device
// pixels, but Qt hands its widgets positions divided by the scale and
// rounded to whole logical pixels: at scale 2 every odd device pixel is
// lost. Asked of the X server itself; nothing elsewhere (Wayland reports
// logical positions in 1/256, which Qt keeps).
std::optional<QPoint> devicePointerIn(const QWidget &window);
// Sends the pointer to a device pixel of the window, where the window
// system allows one exactly (X11); false elsewhere.
bool moveDevicePointer(const QWidget &window, QPoint pixel);

} // namespace quillet
