/*
 * Measures a document's gradient in one band and shows the result as three plots, a test strip and
 * lines of text. Changes of the document and of the choices lead to _update(), which diagnoses the
 * gradient, compares the chosen form's map with it and hands the results to the three displays.
 * DiagnosticsPlots does no measuring: it keeps what showData() gave it last and draws that. The
 * choice of a vision deficiency also goes out as simulationChanged, for views outside the panel.
 */
#include "gui/gradient/diagnosticspanel.h"

#include "core/limits.h"
#include "core/code/colormaptext.h"
#include "core/colormath/srgbcurve.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillet {

namespace {

constexpr int PlotHeight = 46;
constexpr int PlotGap = 6;
// The size of the array in paintEvent(), and the source of the widget's height: 3 * 46 + 2 * 6 =
// 150.
constexpr int Plots = 3;

// Brings a polynomial map into the type the cyclic and cosine maps already have, so that _update()
// treats the three forms alike from there on.
FittedMap fittedOf(const ColorMap &map)
{
    FittedMap fitted{MapForm::Polynomial, map.weight, map.mix, false, {}, map.report};
    fitted.coefficients.assign(map.coefficients.begin(), map.coefficients.end());
    return fitted;
}

// Fixed notation with a decimal point in any locale, so a very small value shows as zeros and not
// with an exponent.
QString figure(double value, int decimals = 4)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

DiagnosticsPlots::DiagnosticsPlots(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("diagnosticsPlots"));
    setMinimumHeight(Plots * PlotHeight + (Plots - 1) * PlotGap);
}

QSize DiagnosticsPlots::sizeHint() const
{
    return {DiagnosticsPanel::StripWidth, Plots * PlotHeight + (Plots - 1) * PlotGap};
}

// Keeps its own data, because update() only schedules the painting, which happens after the caller
// has returned.
void DiagnosticsPlots::showData(const Diagnostics &diagnostics, std::vector<double> stops, std::vector<double> errors)
{
    _diagnostics = diagnostics;
    _stops = std::move(stops);
    _errors = std::move(errors);
    update();
}

void DiagnosticsPlots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), palette().base());
    const std::size_t n = _diagnostics.steps.size();
    // Before the first measurement only the background is drawn.
    if (n == 0)
        return;
    // The number of steps sets the number of samples, so oklab must hold at least as many entries
    // as steps.
    std::vector<double> lightness(n);
    for (std::size_t i = 0; i < n; ++i)
        lightness[i] = _diagnostics.oklab[i].x;
    struct Plot {
        const char *title;
        // Refers to the local lightness or to a member, without a copy, so a Plot must not outlive
        // this call.
        const std::vector<double> &values;
        double top;  // the value at the plot's top
        double mean; // drawn dashed when >= 0
    };
    const auto largest = [](const std::vector<double> &v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    // Lightness has a fixed scale, so its height can be compared between gradients. The other two
    // fit their largest value with a tenth to spare: 0.02 gives a top of 0.022. The floor of 1e-6
    // avoids a division by zero when all values are 0, as with stops of one colour.
    const Plot plots[Plots] = {
        {"Lightness L", lightness, 1.0, -1.0},
        {"Step (deltaE OK)", _diagnostics.steps, std::max(largest(_diagnostics.steps) * 1.1, 1e-6), _diagnostics.stepMean},
        {"Map's error (deltaE OK)", _errors, std::max(largest(_errors) * 1.1, 1e-6), -1.0},
    };
    const double width = double(this->width());
    for (int p = 0; p < Plots; ++p) {
        const Plot &plot = plots[p];
        const QRectF area(0, p * (PlotHeight + PlotGap), width, PlotHeight);
        painter.setPen(palette().mid().color());
        // Half a pixel inwards, the line runs through the middle of the pixels and stays sharp
        // under antialiasing.
        painter.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
        // Leaves 2 pixels free above and below. In the first plot, 46 high, a value of 0 lies at y
        // = 44 and the top value at y = 2. The clamp keeps anything beyond the scale inside the
        // frame.
        const auto y = [&](double v) { return area.bottom() - 2 - (area.height() - 4) * std::clamp(v / plot.top, 0.0, 1.0); };
        if (p == 0) {
            // The stops, where they sit along t.
            painter.setPen(QPen(palette().mid().color(), 1, Qt::DotLine));
            for (const double w : _stops)
                painter.drawLine(QPointF(w * width, area.top()), QPointF(w * width, area.bottom()));
        }
        if (plot.mean >= 0.0) {
            painter.setPen(QPen(palette().text().color(), 1, Qt::DashLine));
            painter.drawLine(QPointF(area.left(), y(plot.mean)), QPointF(area.right(), y(plot.mean)));
        }
        if (!plot.values.empty()) {
            QPainterPath path;
            for (std::size_t i = 0; i < plot.values.size(); ++i) {
                // Sample i stands at i / n of the width, so the curve ends one step short of the
                // right edge: four values lie at 0, 1/4, 1/2 and 3/4.
                const QPointF point(width * double(i) / double(plot.values.size()), y(plot.values[i]));
                if (i == 0)
                    path.moveTo(point);
                else
                    path.lineTo(point);
            }
            painter.setPen(QPen(palette().highlight().color(), 1.5));
            painter.drawPath(path);
        }
        // The title comes last, so the curve does not cover it.
        painter.setPen(palette().text().color());
        painter.drawText(area.adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(plot.title));
    }
}

DiagnosticsPanel::DiagnosticsPanel(QWidget *parent)
    : QWidget(parent)
    , _band(new QComboBox(this))
    , _form(new QComboBox(this))
    , _deficiency(new QComboBox(this))
    , _severity(new QDoubleSpinBox(this))
    , _plots(new DiagnosticsPlots(this))
    , _strip(new QLabel(this))
    , _figures(new QLabel(this))
{
    setObjectName(QStringLiteral("diagnosticsPanel"));
    _band->setObjectName(QStringLiteral("diagnosticsBand"));
    // The entries follow MapBands, because _update() uses the chosen index for that table and for
    // the document's lists of maps.
    for (const MapBand &band : MapBands)
        _band->addItem(colorMapTitle(band.weight, band.mix));
    _band->setCurrentIndex(int(MapBands.size()) - 1);
    _band->setToolTip(QStringLiteral("The band the measures are of, in the preview's order"));
    _form->setObjectName(QStringLiteral("diagnosticsForm"));
    // The order must match the enumerators of Form, to which _update() casts the index.
    _form->addItems({QStringLiteral("Polynomial"), QStringLiteral("Cyclic"), QStringLiteral("Cosine")});
    _form->setToolTip(QStringLiteral("The form whose error is plotted and whose map fills the test strip"));
    _deficiency->setObjectName(QStringLiteral("cvdType"));
    // The order must match VisionDeficiency, to which simulationType() casts the index.
    _deficiency->addItems({QStringLiteral("None"), QStringLiteral("Protanopia"), QStringLiteral("Deuteranopia"),
                           QStringLiteral("Tritanopia")});
    _deficiency->setToolTip(QStringLiteral("Show the preview, the stops and the strip as they look with a colour-vision "
                                           "deficiency (Machado, Oliveira and Fernandes 2009)"));
    _severity->setObjectName(QStringLiteral("cvdSeverity"));
    _severity->setRange(0.0, 1.0);
    _severity->setSingleStep(0.1);
    _severity->setDecimals(1);
    _severity->setValue(1.0);
    _severity->setToolTip(QStringLiteral("How strong the deficiency is: 1 is dichromacy"));
    _plots->setToolTip(QStringLiteral("Lightness over t with the stops dotted; the step between neighbouring samples "
                                      "with its mean dashed; the chosen form's deltaE OK from the gradient"));
    _strip->setObjectName(QStringLiteral("sineRampStrip"));
    // The ramp is rendered at one fixed size and stretched to the label, which may therefore
    // shrink to half the height.
    _strip->setScaledContents(true);
    _strip->setMinimumHeight(StripHeight / 2);
    _strip->setToolTip(QStringLiteral("The map over a ramp plus a small sine rising in frequency, fading downwards: "
                                      "where the stripes vanish early the map is flat there"));
    _figures->setObjectName(QStringLiteral("diagnosticsFigures"));
    _figures->setWordWrap(true);
    _figures->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *choices = new QHBoxLayout;
    choices->addWidget(_band, 2);
    choices->addWidget(_form, 1);
    choices->addWidget(new QLabel(QStringLiteral("Vision:"), this));
    choices->addWidget(_deficiency, 1);
    choices->addWidget(_severity);
    // The measures scroll when the window leaves them less room than they
    // take, rather than being drawn over each other.
    auto *measures = new QWidget;
    auto *measuresLayout = new QVBoxLayout(measures);
    measuresLayout->setContentsMargins(0, 0, 0, 0);
    // The figures first: they hold the verdicts, and must not wait below
    // the plots for a scroll.
    measuresLayout->addWidget(_figures);
    measuresLayout->addWidget(_plots);
    measuresLayout->addWidget(_strip);
    measuresLayout->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("diagnosticsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the view. With the horizontal bar switched off, anything
    // wider would be out of reach; the figures wrap instead.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hands measures, made without a parent, to the scroll area, which deletes it from then on.
    scroll->setWidget(measures);
    // As tall as the plots and the strip: the figures and the plots show,
    // the strip may scroll.
    scroll->setMinimumHeight(_plots->minimumHeight() + StripHeight + 2 * measuresLayout->spacing());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(choices);
    layout->addWidget(scroll);

    // The connections are made after the boxes are filled and set, so none of that calls _update()
    // or emits simulationChanged.
    connect(_band, &QComboBox::currentIndexChanged, this, &DiagnosticsPanel::_update);
    connect(_form, &QComboBox::currentIndexChanged, this, &DiagnosticsPanel::_update);
    // The band and the form concern this panel alone. The deficiency and its severity also change
    // what others show, so these two emit the signal, after the panel's own update.
    const auto simulation = [this] {
        _update();
        Q_EMIT simulationChanged(simulationType(), simulationSeverity());
    };
    connect(_deficiency, &QComboBox::currentIndexChanged, this, simulation);
    connect(_severity, &QDoubleSpinBox::valueChanged, this, simulation);
}

VisionDeficiency DiagnosticsPanel::simulationType() const
{
    // The index is -1 when nothing is chosen; that counts as the first entry, None.
    return VisionDeficiency(std::max(_deficiency->currentIndex(), 0));
}

double DiagnosticsPanel::simulationSeverity() const
{
    return _severity->value();
}

// Until this is called, _update() does nothing. The panel keeps a plain pointer and does not own
// the document, which has to live as long as the panel may update.
void DiagnosticsPanel::followDocument(const quillet::GradientDocument &document)
{
    _document = &document;
    connect(&document, &quillet::GradientDocument::shownChanged, this, &DiagnosticsPanel::_update);
    _update();
}

void DiagnosticsPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // isHidden() is already false by now, so _update() gets past its guard.
    _update();
}

void DiagnosticsPanel::setBand(int band)
{
    // Goes through the box, whose signal calls _update(). Setting the band already chosen emits
    // nothing and measures nothing.
    _band->setCurrentIndex(band);
}

// Works from its parameters alone and reads no widget. The lines are lightness, steps, the map's
// error, one for each deficiency at full severity and, with a simulation chosen, one for the stops
// that look alike under it.
QStringList DiagnosticsPanel::figureLines(const Diagnostics &d, const QString &formName, const MapError &error,
                                          const std::vector<Color> &stops, VisionDeficiency type, double severity)
{
    QStringList lines;
    QString lightness = QStringLiteral("Lightness %1 to %2").arg(figure(d.lightnessMin, 3), figure(d.lightnessMax, 3));
    // A cyclic map rises and falls at least once; more turns are worth a word.
    if (d.lightnessTurns > 2)
        lightness += QStringLiteral(": lightness turns %1 times").arg(d.lightnessTurns);
    else
        lightness += QStringLiteral(", turning %1 times").arg(d.lightnessTurns);
    lines << lightness;
    QString steps = QStringLiteral("Steps %1 to %2, mean %3, CV %4 (%5)")
                        .arg(figure(d.stepMin, 5), figure(d.stepMax, 5), figure(d.stepMean, 5), figure(d.stepCV, 2),
                             d.stepCV > UnevenStepCV ? QStringLiteral("uneven: above %1").arg(figure(UnevenStepCV, 1))
                                                     : QStringLiteral("even"));
    const FlatRun flat = longestFlatRun(d);
    // A run that ends where it starts means there is none. An end beyond 1 is shown as 1.00.
    if (flat.to > flat.from)
        steps += QStringLiteral("; flat: steps below a quarter of the mean from t = %1 to %2")
                     .arg(figure(flat.from, 2), figure(std::min(flat.to, 1.0), 2));
    lines << steps;
    lines << QStringLiteral("%1 map: deltaE OK from the gradient largest %2, mean %3")
                 .arg(formName, figure(error.max), figure(error.mean));
    // The same index serves both lists, so d.deficiencies must be in the order of
    // VisionDeficiencies.
    for (std::size_t k = 0; k < VisionDeficiencies.size(); ++k) {
        const DeficiencyFigures &f = d.deficiencies[k];
        QString name = visionDeficiencyName(VisionDeficiencies[k]);
        name[0] = name[0].toUpper();
        // These three are always at full severity, whatever the simulation
        // chosen below shows; the line says so.
        const QString verdict = f.allPairsMin.deltaE < AlikeDeltaE
                                    ? QStringLiteral("; stops %1 and %2 are hard to tell apart (closer than %3)")
                                          .arg(f.allPairsMin.first)
                                          .arg(f.allPairsMin.second)
                                          .arg(figure(AlikeDeltaE, 2))
                                    : QString();
        // The numbers are made strings first, because this form of arg() takes strings only. It
        // fills all eight places in one pass; the verdict is empty when the closest pair is at
        // least AlikeDeltaE apart.
        lines << QStringLiteral("%1 (full severity): neighbours at least %2 apart (stops %3, %4), any two %5 (stops %6, %7)%8")
                     .arg(name, figure(f.neighbourMin.deltaE), QString::number(f.neighbourMin.first),
                          QString::number(f.neighbourMin.second), figure(f.allPairsMin.deltaE),
                          QString::number(f.allPairsMin.first), QString::number(f.allPairsMin.second), verdict);
    }
    if (type != VisionDeficiency::None) {
        QStringList alike;
        for (const StopPair &pair : alikeStops(stops, type, severity, AlikeDeltaE))
            alike << QStringLiteral("%1 and %2 (%3)").arg(pair.first).arg(pair.second).arg(figure(pair.deltaE));
        // A severity of 0.7 gives "70 %"; the last percent sign has no digit after it and stays as
        // it is.
        const QString simulated = QStringLiteral("%1 %2 %").arg(visionDeficiencyName(type)).arg(qRound(severity * 100.0));
        lines << (alike.isEmpty() ? QStringLiteral("Simulated %1: no two stops closer than %2").arg(simulated, figure(AlikeDeltaE, 2))
                                  : QStringLiteral("Simulated %1: stops alike: %2").arg(simulated, alike.join(QStringLiteral(", "))));
    }
    return lines;
}

QImage DiagnosticsPanel::sineRamp(const FittedMap &map, VisionDeficiency type, double severity)
{
    return sineRampImage(map, type, severity, QSize(StripWidth, StripHeight));
}

void DiagnosticsPanel::_update()
{
    // Hidden, the panel measures nothing; showEvent catches up.
    if (!_document || isHidden())
        return;
    const ColorGradient &gradient = _document->gradient();
    // The one index picks the weight and mix here and the matching map from the document below.
    const std::size_t band = std::size_t(std::max(_band->currentIndex(), 0));
    const auto [weight, mix] = MapBands[band];
    // Has to come before mapDeltaE(), which compares the map with the samples in
    // _diagnostics.oklab.
    _diagnostics = diagnose(gradient, weight, mix);
    FittedMap map;
    switch (Form(std::max(_form->currentIndex(), 0))) {
    case Polynomial: map = fittedOf(_document->allColorMaps()[band]); break;
    case Cyclic: map = _document->cyclicMaps()[band]; break;
    case Cosine: map = _document->cosineMaps()[band]; break;
    }
    const MapError error = mapDeltaE(map, _diagnostics.oklab);
    // The stops' places along t depend on the band's weight, so the dotted lines can move when the
    // band changes.
    _plots->showData(_diagnostics, gradient.determineWeights(weight), error.errors);
    // The simulation goes into the strip and the figures; the plots and the map's error are of the
    // colours without it.
    _strip->setPixmap(QPixmap::fromImage(sineRamp(map, simulationType(), simulationSeverity())));
    _figures->setText(figureLines(_diagnostics, _form->currentText(), error, gradient._colors, simulationType(),
                                  simulationSeverity())
                          .join(QLatin1Char('\n')));
}

} // namespace quillet
