/*
 * Reads and moves the pointer in a window's device pixels by talking to the X server over the
 * connection Qt already holds. Both functions first ask for that connection; without it, or in a
 * build without XCB, they answer with nothing or false, and the caller has to use Qt's logical
 * positions.
 */
#include "gui/screenpick/devicepointer.h"

#include <QGuiApplication>
#include <QWidget>

#if QUILLET_HAS_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace quillet {

#if QUILLET_HAS_XCB
namespace {

// The X server's connection, where the window has a window there.
xcb_connection_t *connectionFor(const QWidget &window)
{
    // The interface is null when Qt doesn't run on X11. internalWinId() is 0 until a native window
    // exists, and asking creates none.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && window.internalWinId() ? x11->connection() : nullptr;
}

} // namespace
#endif

std::optional<QPoint> devicePointerIn(const QWidget &window)
{
#if QUILLET_HAS_XCB
    xcb_connection_t *connection = connectionFor(window);
    if (!connection)
        return std::nullopt;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, xcb_window_t(window.internalWinId())), nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<QPoint> position;
    // On another X screen the window-relative coordinates mean nothing.
    if (reply->same_screen)
        position = QPoint(reply->win_x, reply->win_y);
    // xcb leaves the reply to its caller to free.
    std::free(reply);
    return position;
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

bool moveDevicePointer(const QWidget &window, QPoint pixel)
{
#if QUILLET_HAS_XCB
    xcb_connection_t *connection = connectionFor(window);
    if (!connection)
        return false;
    xcb_warp_pointer(connection, XCB_NONE, xcb_window_t(window.internalWinId()), 0, 0, 0, 0, qint16(pixel.x()),
                     qint16(pixel.y()));
    // xcb queues requests; unflushed, the warp could wait.
    xcb_flush(connection);
    return true;
#else
    Q_UNUSED(window);
    Q_UNUSED(pixel);
    return false;
#endif
}

} // namespace quillet
