#include "gui/window/statusbar.h"

#include "core/contrast.h"

#include "core/code/numberformat.h"
#include "core/limits.h"
#include "gui/window/elidedlabel.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace quillet {

namespace {

// The box shows two decimals; the exposure is the nearest third of a stop,
// so that three steps make a whole one.
double thirds(double stops)
{
    return std::round(stops * 3.0) / 3.0;
}

} // namespace

StatusBar::StatusBar(QStatusBar *bar, QAction *drawGradient)
    : QObject(bar)
    , _bar(bar)
{
    // Notices and the zoom stay where the position display cannot
    // overwrite them.
    // The position is the bar's own message, drawn left of the permanent
    // widgets: an empty widget there keeps room for it (a position of six
    // digits a coordinate; more as the window widens) even while the
    // message hides it.
    auto *positionRoom = new QWidget(bar);
    positionRoom->setObjectName(QStringLiteral("positionRoom"));
    positionRoom->setMinimumWidth(bar->fontMetrics().horizontalAdvance(positionMessage({0.123456, 0.987654})) + 8);
    QSizePolicy keep = positionRoom->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    positionRoom->setSizePolicy(keep);
    bar->addWidget(positionRoom, 1);
    // Their texts are as long as what they say: each shows what fits and
    // the rest in its tooltip, so that no message widens the window.
    _noticeLabel = new ElidedLabel(bar);
    _noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
    // The start of a notice shows however narrow the window.
    _noticeLabel->setMinimumWidth(_noticeLabel->fontMetrics().averageCharWidth() * NoticeCharacters);
    bar->addPermanentWidget(_noticeLabel);
    _contrastLabel = new ElidedLabel(bar);
    _contrastLabel->setObjectName(QStringLiteral("contrastLabel"));
    _contrastLabel->setExplanation(QStringLiteral("The current colour's contrast with the history swatch chosen with "
                                                  "Ctrl+click: the WCAG 2 ratio and level, and APCA Lc of the current "
                                                  "colour as text on the other"));
    _contrastLabel->hide();
    bar->addPermanentWidget(_contrastLabel);
    _blendLabel = new ElidedLabel(bar);
    _blendLabel->setObjectName(QStringLiteral("blendLabel"));
    _blendLabel->setExplanation(QStringLiteral("How the gradient blends its stops: Gradient > Blend Space and Gradient > Hue"));
    _blendLabel->hide();
    bar->addPermanentWidget(_blendLabel);
    _zoomLabel = new QLabel(bar);
    _zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    _zoomLabel->setToolTip(QStringLiteral("The picker's zoom"));
    _zoomLabel->hide();
    bar->addPermanentWidget(_zoomLabel);
    // Shown and hidden as they have something to say: each keeps its
    // place, so that neither changes the least width of the window.
    for (QWidget *label : {static_cast<QWidget *>(_contrastLabel), static_cast<QWidget *>(_blendLabel), static_cast<QWidget *>(_zoomLabel)}) {
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
    }
    _noticeTimer = new QTimer(this);
    _noticeTimer->setObjectName(QStringLiteral("noticeTimer"));
    _noticeTimer->setSingleShot(true);
    connect(_noticeTimer, &QTimer::timeout, _noticeLabel, [this] { _noticeLabel->setText({}); });

    // Draw Gradient: the mode and the count of its stops, beside each other.
    auto *drawButton = new QToolButton(bar);
    drawButton->setDefaultAction(drawGradient);
    drawButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    _drawnStopCount = new QSpinBox(bar);
    _drawnStopCount->setObjectName(QStringLiteral("drawnStopCount"));
    _drawnStopCount->setRange(MinimumStops, MaximumStops);
    _drawnStopCount->setSuffix(QStringLiteral(" stops"));
    _drawnStopCount->setToolTip(QStringLiteral("How many stops Draw Gradient samples along its line"));
    // Permanent widgets come after the one normal widget.
    bar->insertPermanentWidget(1, drawButton);
    bar->insertPermanentWidget(2, _drawnStopCount);
    connect(_drawnStopCount, &QSpinBox::valueChanged, this, [this](int count) {
        if (_drawnStopCount->hasFocus())
            _stopCountChosen = true;
        Q_EMIT drawnStopCountChanged(count);
    });
    connect(_drawnStopCount, &QAbstractSpinBox::editingFinished, this, [this] { _stopCountChosen = true; });

    // Exposure and the values the forms give.
    _exposure = new QDoubleSpinBox(bar);
    _exposure->setObjectName(QStringLiteral("exposure"));
    _exposure->setRange(-10.0, 10.0);
    _exposure->setSingleStep(ExposureStep);
    _exposure->setDecimals(2);
    _exposure->setPrefix(QStringLiteral("Exposure "));
    _exposure->setToolTip(QStringLiteral("The exposure a float picture is shown at, in stops; its values stay as they are"));
    _valuesLabel = new ElidedLabel(bar);
    _valuesLabel->setObjectName(QStringLiteral("valuesLabel"));
    bar->insertPermanentWidget(1, _valuesLabel);
    bar->insertPermanentWidget(2, _exposure);
    connect(_exposure, &QDoubleSpinBox::valueChanged, this, [this](double stops) { Q_EMIT exposureChanged(thirds(stops)); });
}

QString StatusBar::positionMessage(const QPointF &cursor)
{
    return QStringLiteral("Position: x = %1, y = %2").arg(formatShortest(cursor.x()), formatShortest(cursor.y()));
}

QString StatusBar::zoomMessage(double zoom)
{
    return QStringLiteral("%1 %").arg(qRound(zoom * 100.0));
}

void StatusBar::showNotice(const QString &notice, int milliseconds)
{
    _noticeLabel->setText(notice);
    _noticeTimer->start(milliseconds);
}

void StatusBar::showPosition(const QPointF &cursor)
{
    _lastPosition = cursor;
    _bar->showMessage(positionMessage(cursor));
}

void StatusBar::showLastPosition()
{
    if (_lastPosition)
        _bar->showMessage(positionMessage(*_lastPosition));
    else
        _bar->clearMessage();
}

void StatusBar::showBlend(const Blend &blend)
{
    _blendLabel->setText(QStringLiteral("Blend: %1").arg(blendDescription(blend)));
    _blendLabel->setVisible(!blend.isDefault());
}

QString StatusBar::contrastMessage(const QColor &current, const QColor &compared)
{
    const double ratio = wcagContrast(current, compared);
    const double lc = apcaContrast(current, compared);
    // A minus sign, not a hyphen, as the figure is signed.
    QString apca = QString::number(std::abs(lc), 'f', 1);
    if (lc < 0.0 && apca != QLatin1String("0.0"))
        apca.prepend(QChar(0x2212));
    return QStringLiteral("vs %1: %2:1 %3, Lc %4")
        .arg(compared.name(), QString::number(ratio, 'f', 1), QLatin1String(wcagLevel(ratio)), apca);
}

void StatusBar::showContrast(const QColor &current, const QColor &compared)
{
    showContrastText(contrastMessage(current, compared));
}

void StatusBar::showContrastText(const QString &text)
{
    _contrastLabel->setText(text);
    _contrastLabel->show();
}

void StatusBar::showZoom(double zoom)
{
    _zoomLabel->setText(zoomMessage(zoom));
    _zoomLabel->setVisible(zoom != 1.0);
}

void StatusBar::showValues(bool floatPicture, bool linearValues)
{
    _exposure->setEnabled(floatPicture);
    _valuesLabel->setText(floatPicture   ? QStringLiteral("Linear values of a float picture")
                          : linearValues ? QStringLiteral("Linear values (sRGB decoded)")
                                         : QStringLiteral("sRGB values"));
}

void StatusBar::followStopCount(int count)
{
    if (_stopCountChosen)
        return;
    {
        const QSignalBlocker quiet(_drawnStopCount);
        _drawnStopCount->setValue(count);
    }
    Q_EMIT drawnStopCountChanged(_drawnStopCount->value());
}

void StatusBar::stepExposure(int steps)
{
    _exposure->setValue(thirds(_exposure->value() + steps * ExposureStep));
}

void StatusBar::resetExposure()
{
    _exposure->setValue(0.0);
}

} // namespace quillet
