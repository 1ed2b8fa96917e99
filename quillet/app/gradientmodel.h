#pragma once

#include "core/colorgradient.h"
#include "core/diagnostics.h"

#include <QAbstractTableModel>

#include <array>
#include <vector>

// The gradient editor's table: one row per stop, its colour and its weight
// under each spacing rule. The model also holds the six colour maps of its
// gradient, so that whoever changes a stop can hand the new maps on.
//
// Setting a row to a colour replaces that row's stop, builds the new
// gradient, refits all six maps and recomputes every weight before it
// announces the whole table as changed. Nothing is cached between edits.
class GradientModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr std::array<const char *, 4> ColumnTitles{"Name", "wLin", "wRgb", "wOkLab"};
    // The weight columns' header tooltips: how each spaces the stops.
    static constexpr std::array<const char *, 4> ColumnToolTips{
        nullptr,
        "Evenly spaced stops: stop k of n sits at k / n",
        "Stops spaced by RGB distance: each gap as long as the straight line between its two colours in RGB",
        "Stops spaced by Oklab distance: each gap as long as the straight line between its two colours in Oklab. "
        "Oklab is computed here from the stored, sRGB-encoded values as they are, without linearising them first, "
        "for this spacing and for the Oklab mix alike"};
    // The RGB and Oklab columns' tooltips when the gradient blends in linear
    // light.
    static constexpr std::array<const char *, 2> LinearColumnToolTips{
        "Stops spaced by RGB distance in linear light: each gap as long as the straight line between its two colours "
        "decoded by the sRGB curve",
        "Stops spaced by Oklab distance (deltaE OK): each gap as long as the straight line between its two colours in "
        "true Oklab, computed from the values decoded by the sRGB curve, for this spacing and for the Oklab mix alike"};

    explicit GradientModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Takes a QColor only, for Qt::EditRole only; anything else is refused
    // and changes nothing.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Dragged rows carry the stop's row (StopMimeType) and its colour, as a
    // colour and as hex text, so that a stop dropped in another program is
    // its colour. Drops never change the model itself: a row dropped on
    // another asks for a move, a colour (application/x-color, or #rrggbb
    // text) dropped on a row asks for that stop to take it; whoever keeps
    // the gradient decides.
    static constexpr auto StopMimeType = "application/x-quillet-stop";
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // Shows another gradient with maps the caller has fitted; a model reset.
    void load(std::vector<ColorMap> allColorMaps, ColorGradient gradient);
    // The same without a reset, so that views keep their current row: rows
    // added or removed at the end as the count changes, then every row
    // announced as changed.
    void change(std::vector<ColorMap> allColorMaps, ColorGradient gradient);

    // A stop with a component outside 0..1 (a float pick made a stop)
    // shows its values in the Name cell instead of the clamped colour's
    // name: "5.15, 4.55, 3.69", with the code table's decimals; under
    // Linear Values decoded by the sRGB curve. A change of either is
    // announced for the Name column.
    void setDecimals(int decimals);
    void setLinearValues(bool linear);
    // The swatches (and their text colour) as they look with a colour-vision
    // deficiency; None shows the stops as they are.
    void setSimulation(quillet::VisionDeficiency type, double severity);
    static bool beyondDisplay(const Color &stop);
    // The stop's values as its editor opens with them: vec3(5.15, 4.55, 3.69).
    QString editedText(int row) const;

    // Black on light stops, white on dark ones: the weighted sum
    // 0.299 r + 0.587 g + 0.114 b in double precision against 186/255, strictly.
    static QColor textColor(const Color &stop);

Q_SIGNALS:
    void moveRequested(int from, int to);
    void colorDropped(int row, const QColor &color);

public:
    // The gradient shown, its maps as given, and its three weight lists.
    const ColorGradient &gradient() const { return _gradient; }
    const std::vector<ColorMap> &allColorMaps() const { return _allColorMaps; }
    // Whether a stop is pinned: its three position cells show the pin, in
    // bold and underlined.
    bool isPinned(int row) const;
    const std::vector<double> &unweightedWeights() const { return _unweightedWeights; }
    const std::vector<double> &rgbWeights() const { return _rgbWeights; }
    const std::vector<double> &oklabWeights() const { return _oklabWeights; }

private:
    Color _simulated(const Color &stop) const;
    ColorGradient _gradient;
    std::vector<ColorMap> _allColorMaps;
    std::vector<double> _unweightedWeights;
    std::vector<double> _rgbWeights;
    std::vector<double> _oklabWeights;
    QString _valuesText(const Color &stop, bool linear) const;
    int _decimals = 2;
    bool _linear = false;
    quillet::VisionDeficiency _simulationType = quillet::VisionDeficiency::None;
    double _simulationSeverity = 1.0;
    void _determineWeights();
    // The row a drop lands on: the row under it, else the gap's row, within
    // the table.
    int _dropRow(int row, const QModelIndex &parent) const;
};
