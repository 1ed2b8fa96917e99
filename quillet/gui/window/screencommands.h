#pragma once

#include "gui/picker/screengrabber.h"
#include "gui/screenpick/screenpick.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class PickableColorLabel;
class QWidget;

namespace quillet {

// File > Grab Screen and Edit > Pick from Screen for a window: each takes
// the window off the screen first, so that it is no part of the picture,
// and brings it back after.
class ScreenCommands : public QObject
{
    Q_OBJECT

public:
    // How long a notice of a failure shows, in milliseconds.
    static constexpr int FailureNoticeTime = 8000;

    using Notify = std::function<void(const QString &notice, int milliseconds)>;
    // What a grab of the screen gives the window.
    using Grabbed = std::function<void(const QImage &picture)>;
    using DesktopPicker = std::function<PortalColor()>;

    ScreenCommands(QWidget &window, PickableColorLabel &picker, Notify notify, Grabbed grabbed, QObject *parent = nullptr);

    // Stand-ins for the captures, so that tests decide what they give.
    void setGrabCapturer(ScreenGrabber::Capturer capturer);
    void setPickCapturer(ScreenPick::Capturer capturer, DesktopPicker desktop);

    // Grab Screen: the screen that held the window's centre, handed to
    // `grabbed`; a failure says why.
    void grabScreen();
    // Pick from Screen: every screen frozen (ScreenPick), each colour picked
    // picked in the picker; without a picture, the desktop's own picker.
    void pickFromScreen();
    // The pick from the screen under way, if any.
    ScreenPick *screenPick() const { return _screenPick.get(); }

private:
    QWidget &_window;
    PickableColorLabel &_picker;
    Notify _notify;
    Grabbed _grabbed;
    ScreenGrabber _screenGrabber;
    std::unique_ptr<ScreenPick> _screenPick;
    ScreenPick::Capturer _pickCapturer = ScreenPick::captureEveryScreen;
    DesktopPicker _desktopPicker = ScreenPick::pickWithDesktop;
};

} // namespace quillet
