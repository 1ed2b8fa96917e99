#pragma once

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <optional>
#include <vector>

class QScreen;

namespace quillet {

class Loupe;

// One screen frozen for a pick: a frameless window over the whole screen
// showing the screen's picture at one device pixel for one, with the
// loupe beside the pointer and a line of the keys at the edge away from
// it. The pixel picked is the device pixel under the pointer's hot spot,
// or the one the arrow keys moved to since. Keys are the pick's (see
// ScreenPick); the window reports the pointer's clicks.
class ScreenPickOverlay : public QWidget
{
    Q_OBJECT

public:
    // Logical pixels between the pointer and the loupe.
    static constexpr int LoupeGap = 24;
    static constexpr auto KeysLine =
        "Click, Space or Return: pick  ·  Ctrl+click: pick and go on  ·  Arrows: one pixel (Shift: ten)  ·  "
        "Wheel: zoom  ·  [ ]: average %1 × %1  ·  Esc or right click: cancel";

    // `picture` is the screen at its device pixels.
    ScreenPickOverlay(QScreen *screen, const QImage &picture);

    QScreen *pickedScreen() const { return _screen; }
    const QImage &picture() const { return _picture; }
    // The device pixel a pick takes now, if the pointer has been here.
    std::optional<QPoint> pixel() const { return _pixel; }
    // Moves the pick to a device pixel (kept on the picture) and the
    // pointer with it as near as the window system allows.
    void movePixel(QPoint pixel);
    void setSampleSize(int size);
    int sampleSize() const { return _sampleSize; }
    void setLoupeBlockSize(int size);
    const Loupe &loupe() const { return *_loupe; }
    // The line of keys as shown, and where.
    QString keysText() const;
    QRect keysLineArea() const;
    // Puts the window over its screen.
    void showOverScreen();

Q_SIGNALS:
    // A click: the pixel, and whether the pick goes on after it (Ctrl).
    void pickRequested(QPoint pixel, bool more);
    void cancelRequested();
    // The pointer moved here: keys go to this screen from now on.
    void pointerArrived();
    // Drawn for the first time, at last on the screen.
    void firstPainted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _setPixel(QPoint pixel);
    void _placeLoupe();

    QPointer<QScreen> _screen;
    QImage _picture;
    Loupe *_loupe;
    std::optional<QPoint> _pixel;
    // Where the arrow keys sent the pointer, in logical pixels, oldest
    // first: the motion each causes comes later, after the keys that
    // follow it, and names a pixel the keys have moved on from (or, at
    // scale 2 without the window system's device pixels, a neighbour of
    // the one chosen). Such motion is not taken; any other is the user's.
    std::vector<QPointF> _sentTo;
    int _sampleSize = 1;
    bool _painted = false;
};

} // namespace quillet
