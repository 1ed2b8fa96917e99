/*
 * Runs two commands that need the window out of sight: one hands a picture of the screen to a
 * callback, the other feeds picked colours to the picker. The grab finishes within its call, while
 * a started pick goes on after pickFromScreen returns and ends with the finished signal, which
 * brings the window back. Failures reach the user through _notify.
 */
#include "gui/window/screencommands.h"

#include "gui/picker/pickablecolorlabel.h"

#include <QWidget>

#include <iostream>
#include <utility>

namespace quillet {

ScreenCommands::ScreenCommands(QWidget &window, PickableColorLabel &picker, Notify notify, Grabbed grabbed, QObject *parent)
    : QObject(parent)
    , _window(window)
    , _picker(picker)
    , _notify(std::move(notify))
    , _grabbed(std::move(grabbed))
{
}

void ScreenCommands::setGrabCapturer(ScreenGrabber::Capturer capturer)
{
    _screenGrabber.setCapturer(std::move(capturer));
}

void ScreenCommands::setPickCapturer(ScreenPick::Capturer capturer, DesktopPicker desktop)
{
    _pickCapturer = std::move(capturer);
    _desktopPicker = std::move(desktop);
}

void ScreenCommands::grabScreen()
{
    const std::optional<ScreenCapture> capture = _screenGrabber.grab(_window);
    // No value means there is nothing to report; a failure comes as a capture with a null image
    // and its error text.
    if (!capture)
        return;
    if (capture->image.isNull()) {
        _notify(QStringLiteral("Screen capture failed: %1").arg(capture->error), FailureNoticeTime);
        return;
    }
    _grabbed(capture->image);
}

void ScreenCommands::pickFromScreen()
{
    // A second pick would replace the running one and destroy it midway.
    if (_screenPick && _screenPick->running())
        return;
    // Off the screen first: the window is no part of what is picked from.
    ScreenGrabber::takeOffScreen(_window);
    _screenPick = std::make_unique<ScreenPick>(_pickCapturer);
    _screenPick->setSampleSize(_picker.sampleSize());
    connect(_screenPick.get(), &ScreenPick::picked, &_picker, [this](const QColor &color, bool) { _picker.pickColor(color); });
    connect(_screenPick.get(), &ScreenPick::finished, this, [this] { ScreenGrabber::bringBack(_window); });
    if (_screenPick->start())
        return;
    // No picture of the screen: the desktop's own picker, if it has one.
    const QString why = _screenPick->error();
    std::cerr << "quillet: no picture of the screen (" << why.toStdString()
              << "); picking with the desktop's own colour picker" << std::endl;
    // The window is still off the screen while the desktop's picker runs. As start() failed, it is
    // brought back here by hand, before any notice; a cancelled pick ends without one.
    const PortalColor desktop = _desktopPicker();
    ScreenGrabber::bringBack(_window);
    if (desktop.color)
        _picker.pickColor(*desktop.color);
    else if (!desktop.cancelled)
        _notify(QStringLiteral("Pick from Screen failed: %1; %2").arg(why, desktop.error), FailureNoticeTime);
}

} // namespace quillet
