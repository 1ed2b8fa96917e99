#pragma once

#include <QRect>

namespace quillet {

// A window's place on a screen whose available area (without panels and
// docks) is `available`, all in device-independent pixels: as large as it
// asks, but no larger than the area less room for the frame the window
// manager adds (`frame`: the frame's width on each side and the title's
// height on top, as far as known before the window shows), and moved so
// that the whole of it, frame included, lies inside the area. On a screen
// too small even for the window's minimum size, the minimum wins and the
// top left corner stays inside the area, where the title bar can be
// grabbed.
QRect fittedWindowGeometry(QRect window, QRect available, QSize minimum, QMargins frame);

} // namespace quillet
