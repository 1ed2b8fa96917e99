#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// Mouse events at fractional widget positions, delivered straight to the
// widget's handlers (QTest's helpers only take whole pixels).
namespace mouse {

inline void send(QWidget *widget, QEvent::Type type, QPointF position, Qt::MouseButton button,
                 Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, modifiers);
    QCoreApplication::sendEvent(widget, &event);
}

inline void press(QWidget *widget, QPointF position, Qt::MouseButton button = Qt::LeftButton,
                  Qt::MouseButtons held = Qt::NoButton, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    send(widget, QEvent::MouseButtonPress, position, button, held | button, modifiers);
}

inline void release(QWidget *widget, QPointF position, Qt::MouseButton button = Qt::LeftButton,
                    Qt::MouseButtons stillHeld = Qt::NoButton)
{
    send(widget, QEvent::MouseButtonRelease, position, button, stillHeld);
}

inline void move(QWidget *widget, QPointF position, Qt::MouseButtons held = Qt::NoButton)
{
    send(widget, QEvent::MouseMove, position, Qt::NoButton, held);
}

// The events of a double-click as the window system delivers them.
inline void doubleClick(QWidget *widget, QPointF position, Qt::MouseButton button = Qt::LeftButton)
{
    press(widget, position, button);
    release(widget, position, button);
    send(widget, QEvent::MouseButtonDblClick, position, button, button);
    release(widget, position, button);
}

} // namespace mouse
