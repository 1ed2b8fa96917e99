#pragma once

#include "core/blend.h"
#include "gui/window/elidedlabel.h"

#include <QObject>
#include <QPointF>
#include <QString>

#include <optional>

class QAction;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class QStatusBar;
class QTimer;

namespace quillet {

// What the window's status bar shows and holds: the pointer's position
// (the bar's own message), a notice that the position does not overwrite,
// the zoom while zoomed, Draw Gradient with its count of stops, and how a
// float picture shows (its exposure, which values the forms give).
class StatusBar : public QObject
{
    Q_OBJECT

public:
    // One step of the exposure: three make a stop.
    static constexpr double ExposureStep = 1.0 / 3.0;
    // The least a notice shows of itself, in characters.
    static constexpr int NoticeCharacters = 10;

    // Fills `bar`; `drawGradient` is the action its button triggers.
    StatusBar(QStatusBar *bar, QAction *drawGradient);

    // "Position: x = 0.25, y = 0.5".
    static QString positionMessage(const QPointF &cursor);
    // "400 %": the zoom as the bar shows it.
    static QString zoomMessage(double zoom);

    // A notice for `milliseconds`, replacing any other.
    void showNotice(const QString &notice, int milliseconds);
    void showPosition(const QPointF &cursor);
    // The last position again, after a menu's status tip.
    void showLastPosition();
    // Shown only while zoomed in or out.
    void showZoom(double zoom);
    // The exposure is for float pictures; the label says which values the
    // code forms give.
    void showValues(bool floatPicture, bool linearValues);
    // "Blend: linear light, OKLCH longer hue"; hidden for the defaults.
    void showBlend(const Blend &blend);
    // The contrast of the current colour (as text) with the compared one
    // (as background): "vs #1e1e2e: 7.9:1 AAA, Lc −72.4"; hidden until a
    // colour is compared.
    void showContrast(const QColor &current, const QColor &compared);
    static QString contrastMessage(const QColor &current, const QColor &compared);
    // Why there is no contrast to show, in its place.
    void showContrastText(const QString &text);
    // The count of drawn stops follows the gradient's until the user sets
    // one.
    void followStopCount(int count);
    // By whole steps, to the nearest third of a stop; 0 resets.
    void stepExposure(int steps);
    void resetExposure();

    ElidedLabel *noticeLabel() const { return _noticeLabel; }
    QLabel *zoomLabel() const { return _zoomLabel; }
    QSpinBox *drawnStopCount() const { return _drawnStopCount; }
    QDoubleSpinBox *exposure() const { return _exposure; }
    ElidedLabel *valuesLabel() const { return _valuesLabel; }
    ElidedLabel *blendLabel() const { return _blendLabel; }
    ElidedLabel *contrastLabel() const { return _contrastLabel; }

Q_SIGNALS:
    // The exposure float pictures show at, the nearest third of a stop.
    void exposureChanged(double stops);
    void drawnStopCountChanged(int count);

private:
    QStatusBar *_bar;
    ElidedLabel *_noticeLabel;
    QLabel *_zoomLabel;
    QSpinBox *_drawnStopCount;
    QDoubleSpinBox *_exposure;
    ElidedLabel *_valuesLabel;
    ElidedLabel *_blendLabel;
    ElidedLabel *_contrastLabel;
    QTimer *_noticeTimer;
    std::optional<QPointF> _lastPosition;
    // The user set the count: it no longer follows the gradient.
    bool _stopCountChosen = false;
};

} // namespace quillet
