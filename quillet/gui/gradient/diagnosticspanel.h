#pragma once

#include "app/gradientdocument.h"
#include "core/colorgradient.h"
#include "core/diagnostics.h"

#include <QImage>
#include <QWidget>

#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace quillet {

// What the measures of core/diagnostics say of one band, drawn so that they
// read at a glance: lightness over t with the stops marked, the step
// between neighbouring samples with its mean, the chosen form's deltaE OK
// from the gradient; a sine-ramp test strip (the map over a ramp plus a
// small sine whose frequency rises along t and whose amplitude fades
// downwards), where flat stretches of a map show as stripes that vanish;
// and the figures, one line each, with words where one crosses a threshold.
class DiagnosticsPlots : public QWidget
{
    Q_OBJECT

public:
    explicit DiagnosticsPlots(QWidget *parent = nullptr);

    void showData(const Diagnostics &diagnostics, std::vector<double> stops, std::vector<double> errors);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Diagnostics _diagnostics;
    std::vector<double> _stops;
    std::vector<double> _errors;
};

class DiagnosticsPanel : public QWidget
{
    Q_OBJECT

public:
    // The forms the error plot and the strip can show.
    enum Form { Polynomial, Cyclic, Cosine };
    // Stops closer than this under the chosen simulation are named.
    static constexpr double AlikeDeltaE = 0.02;
    // Steps whose coefficient of variation is above this are uneven to see.
    static constexpr double UnevenStepCV = 0.3;
    static constexpr int StripWidth = 512;
    static constexpr int StripHeight = 40;

    explicit DiagnosticsPanel(QWidget *parent = nullptr);

    // Shows what the document shows, and follows it: its gradient and the
    // maps fitted there (the panel fits none of its own); measured only
    // while the panel is shown.
    void followDocument(const quillet::GradientDocument &document);
    // A band in the preview's order.
    void setBand(int band);

    QComboBox *bandChoice() const { return _band; }
    QComboBox *formChoice() const { return _form; }
    QComboBox *deficiencyChoice() const { return _deficiency; }
    QDoubleSpinBox *severityChoice() const { return _severity; }
    QLabel *figures() const { return _figures; }
    QLabel *strip() const { return _strip; }
    DiagnosticsPlots *plots() const { return _plots; }
    const Diagnostics &diagnostics() const { return _diagnostics; }
    VisionDeficiency simulationType() const;
    double simulationSeverity() const;

    // The figures in words, as the panel shows them; the stops that look
    // alike under the chosen simulation last.
    static QStringList figureLines(const Diagnostics &diagnostics, const QString &formName, const MapError &error,
                                   const std::vector<Color> &stops, VisionDeficiency type, double severity);
    // The strip of a map: t = x + a(y) sin(2 pi (8 x + 24 x^2)), x and y in
    // 0..1 across and down, a(y) = 0.05 (1 - y)^2; then simulated.
    static QImage sineRamp(const FittedMap &map, VisionDeficiency type, double severity);

Q_SIGNALS:
    void simulationChanged(quillet::VisionDeficiency type, double severity);

protected:
    // Measured when shown: hidden, the panel costs nothing.
    void showEvent(QShowEvent *event) override;

private:
    void _update();

    QComboBox *_band;
    QComboBox *_form;
    QComboBox *_deficiency;
    QDoubleSpinBox *_severity;
    DiagnosticsPlots *_plots;
    QLabel *_strip;
    QLabel *_figures;
    const quillet::GradientDocument *_document = nullptr;
    Diagnostics _diagnostics;
};

} // namespace quillet
