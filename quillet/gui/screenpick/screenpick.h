#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QString>

#include "intake/screencapture.h"

#include <functional>
#include <memory>
#include <vector>

class QScreen;

namespace quillet {

class ScreenPickOverlay;

// A pick from anywhere on the screen: every screen captured first (so
// hover states, menus and tooltips stay, and nothing of the pick's own
// shows in the picture), then frozen under a ScreenPickOverlay each. The
// keys work on the screen the pointer was last on:
//   Space, Return      pick the pixel (Ctrl: and go on)
//   arrows             move one device pixel (Shift: ten)
//   [ and ]            the average's size, through quillet::SampleSizes
//   wheel              zoom the loupe
//   Escape             cancel (a right click too)
// A pick takes the mean of the square of the sample size about the pixel,
// as a pick in the picker does.
class ScreenPick : public QObject
{
    Q_OBJECT

public:
    // A desktop's shortcut that started the pick may still hold the
    // keyboard for a moment (the key that launched it is still down): the
    // grab is tried again this often, this many times.
    static constexpr int KeyboardGrabRetry = 50;
    static constexpr int KeyboardGrabTries = 40;
    // The loupe's blocks, in pixels: larger at first than the window's
    // loupe, a full screen having the room; the wheel changes them.
    static constexpr int FirstLoupeBlock = 12;
    static constexpr int LeastLoupeBlock = 3;
    static constexpr int MostLoupeBlock = 30;

    // The screens' pictures, or why there are none.
    struct Shot {
        QPointer<QScreen> screen;
        QImage image;
    };
    struct Shots {
        std::vector<Shot> shots;
        QString error;
    };
    using Capturer = std::function<Shots()>;

    // Each screen as it is now: through the desktop portal on Wayland
    // (one picture of the desktop, cut into its screens), else each
    // screen grabbed by the window system, and the portal where that
    // gives nothing.
    static Shots captureEveryScreen();
    // Where there is no picture of the screen: the desktop's own picker
    // (the portal's PickColor: no loupe, no average).
    static PortalColor pickWithDesktop();

    explicit ScreenPick(Capturer capturer = captureEveryScreen, QObject *parent = nullptr);
    ~ScreenPick() override;

    // 1, 3, 5 or 9; others are refused.
    void setSampleSize(int size);
    int sampleSize() const { return _sampleSize; }

    // Captures and shows the overlays; false, with error(), when there is
    // no picture of the screen.
    bool start();
    QString error() const { return _error; }
    bool running() const { return !_overlays.empty(); }
    const std::vector<std::unique_ptr<ScreenPickOverlay>> &overlays() const { return _overlays; }
    // Ends the pick as Escape does.
    void cancel();

Q_SIGNALS:
    // A colour picked; `more` when the pick goes on for another (Ctrl).
    // Emitted while the overlays still show (and hold the keyboard, which
    // on Wayland is what lets the clipboard be set).
    void picked(const QColor &color, bool more);
    // The overlays are gone: after a pick without Ctrl, or a cancel.
    void finished();
    // Every overlay drawn at least once.
    void shown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _pick(ScreenPickOverlay &overlay, QPoint pixel, bool more);
    void _stepSampleSize(int direction);
    void _zoom(int steps);
    void _end();
    void _holdKeyboard(ScreenPickOverlay *overlay, int tries);
    ScreenPickOverlay *_active() const;

    Capturer _capture;
    std::vector<std::unique_ptr<ScreenPickOverlay>> _overlays;
    ScreenPickOverlay *_current = nullptr;
    QString _error;
    int _sampleSize = 1;
    int _loupeBlock = FirstLoupeBlock;
    int _painted = 0;
    int _wheelRest = 0;
};

} // namespace quillet
