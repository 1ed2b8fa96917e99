/*
 * Shows a gradient to Qt's views as a table: column 0 holds a stop's colour, columns 1 to 3 its
 * weight under three spacing rules. data() reads the weights by row from lists computed
 * beforehand, so _determineWeights() must run after each new _gradient and before the views are
 * told of it. setData() builds and fits a gradient itself, while load() and change() take one
 * whose maps the caller has fitted. A drop is checked, given a target row and passed on as a
 * signal.
 */
#include "app/gradientmodel.h"

#include "core/stopposition.h"

#include <QFont>

#include "core/colorgradient.h"
#include "core/code/numberformat.h"
#include "core/colormath/srgbcurve.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

#include "app/tableheader.h"

#include <QColor>

namespace {

// The colour a stop shows: its components clamped to 0..1, as a screen
// shows them (a stop taken from a float picture may lie beyond).
QColor stopColor(const Color &stop)
{
    // A component of 5.15 shows as 1. Unclamped, fromRgbF would make an extended RGB colour of it
    // instead of an ordinary one.
    const auto shown = [](float c) { return std::clamp(c, 0.0f, 1.0f); };
    return QColor::fromRgbF(shown(stop._color.r), shown(stop._color.g), shown(stop._color.b));
}

// The stop's own values, as the fits take them.
QString stopValues(const Color &stop)
{
    return QStringLiteral("Stop values: %1, %2, %3")
        .arg(QString::fromLatin1(quillet::formatShortestFloat(stop._color.r)),
             QString::fromLatin1(quillet::formatShortestFloat(stop._color.g)),
             QString::fromLatin1(quillet::formatShortestFloat(stop._color.b)));
}

} // namespace

GradientModel::GradientModel(QObject *parent)
    : QAbstractTableModel(parent)
    , _gradient(DefaultGradient)
{
    // rowCount() reports the default gradient's rows from the start, so the weight lists must be
    // filled before a view asks for a cell. The colour maps stay empty until load(), change() or
    // setData().
    _determineWeights();
}

void GradientModel::_determineWeights()
{
    // data() indexes these lists by stop row without a check of its own; they have to come from
    // the same gradient that rowCount() counts.
    _unweightedWeights = _gradient.determineWeights(GradientWeight::Unweighted);
    _rgbWeights = _gradient.determineWeights(GradientWeight::RGB);
    _oklabWeights = _gradient.determineWeights(GradientWeight::Oklab);
}

// A table has no children under its cells; views and model checkers rely on
// valid parents having no rows.
int GradientModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_gradient._colors.size());
}

int GradientModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ColumnTitles.size());
}

bool GradientModel::beyondDisplay(const Color &stop)
{
    // The range test is negated so that a NaN component, which fails both comparisons, counts as
    // beyond display too.
    for (int c = 0; c < 3; ++c)
        if (!(stop._color[c] >= 0.0f && stop._color[c] <= 1.0f))
            return true;
    return false;
}

QString GradientModel::_valuesText(const Color &stop, bool linear) const
{
    QStringList values;
    for (int c = 0; c < 3; ++c) {
        // The sRGB decoding is for display alone; the stop keeps its encoded value.
        const double value = linear ? quillet::srgbToLinear(stop._color[c]) : double(stop._color[c]);
        values << QString::number(value, 'f', _decimals);
    }
    return values.join(QStringLiteral(", "));
}

QString GradientModel::editedText(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Color &stop = _gradient._colors[std::size_t(row)];
    // The values are passed as stored even while the table shows linear ones, so the editor's text
    // does not depend on that setting. They are still rounded to _decimals. A stop within 0..1
    // opens as its hex name instead: 1, 0, 0 gives #ff0000.
    if (beyondDisplay(stop))
        return QStringLiteral("vec3(%1)").arg(_valuesText(stop, false));
    return stopColor(stop).name();
}

void GradientModel::setDecimals(int decimals)
{
    if (decimals == _decimals)
        return;
    _decimals = decimals;
    // Only column 0 is announced, since decimals matter just for the text of stops beyond display;
    // the weights are handed out as plain numbers. An empty table has no valid index to announce.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

void GradientModel::setSimulation(quillet::VisionDeficiency type, double severity)
{
    _simulationType = type;
    _simulationSeverity = severity;
    // Swatch and text colour are the only roles that pass through _simulated(); values, weights
    // and fonts stay valid.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                           {Qt::BackgroundRole, Qt::ForegroundRole});
}

Color GradientModel::_simulated(const Color &stop) const
{
    if (_simulationType == quillet::VisionDeficiency::None)
        return stop;
    // The simulation gets the stop unclamped. Clamping comes afterwards, in stopColor(), for the
    // background.
    const glm::vec3 seen = quillet::simulateDeficiency(stop._color, _simulationType, _simulationSeverity);
    return Color(seen.x, seen.y, seen.z);
}

void GradientModel::setLinearValues(bool linear)
{
    if (linear == _linear)
        return;
    _linear = linear;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DisplayRole});
}

QColor GradientModel::textColor(const Color &stop)
{
    // Pure green weighs 0.587, below the limit of about 0.729, and gets white text; yellow weighs
    // 0.299 + 0.587 = 0.886 and gets black.
    const double luma = 0.299 * double(stop._color.r) + 0.587 * double(stop._color.g)
                        + 0.114 * double(stop._color.b);
    return luma > 186.0 / 255.0 ? QColor(Qt::black) : QColor(Qt::white);
}

QVariant GradientModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const auto row = std::size_t(index.row());
    const Color &stop = _gradient._colors[row];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        // The cell's type depends on the stop: a QColor within 0..1, a text of three numbers
        // beyond it. Whatever reads this role must expect both.
        case 0:
            if (beyondDisplay(stop))
                return _valuesText(stop, _linear);
            return stopColor(stop);
        case 1:
            return _unweightedWeights[row];
        case 2:
            return _rgbWeights[row];
        case 3:
            return _oklabWeights[row];
        }
        return {};
    case Qt::BackgroundRole:
        // The column is not asked for, so the whole row wears the stop's colour, the weight cells
        // included.
        return stopColor(_simulated(stop));
    case Qt::ToolTipRole:
        if (index.column() == 0)
            return stopValues(stop);
        // isPinned() has to come first: it proves that the pin list reaches this row and holds a
        // value, which the dereference below relies on.
        if (isPinned(index.row()))
            return QStringLiteral("Pinned at %1 in every spacing; type another position to move it, or clear the "
                                  "text to give it back to the spacing rule")
                .arg(quillet::percentText(*_gradient.pins()[row]));
        return {};
    case Qt::FontRole:
        // Column 0 shows the colour, not a position, so a pin leaves its font alone.
        if (index.column() > 0 && isPinned(index.row())) {
            QFont pinned;
            pinned.setBold(true);
            pinned.setUnderline(true);
            return pinned;
        }
        return {};
    case Qt::ForegroundRole:
        return textColor(_simulated(stop));
    }
    return {};
}

QVariant GradientModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section >= 0
        && std::size_t(section) < ColumnToolTips.size() && ColumnToolTips[std::size_t(section)]) {
        // Even spacing does not depend on the blend space, so only sections 2 and 3 have a linear
        // text. Their array starts at section 2, hence the offset: section 3 reads entry 1.
        if (_gradient.blend().space == quillet::BlendSpace::Linear && section >= 2)
            return QString::fromLatin1(LinearColumnToolTips[std::size_t(section) - 2]);
        return QString::fromLatin1(ColumnToolTips[std::size_t(section)]);
    }
    return quillet::tableHeaderData(ColumnTitles, section, orientation, role);
}

bool GradientModel::isPinned(int row) const
{
    const StopPins &pins = _gradient.pins();
    // Stop 0 never counts as pinned, and an empty list means that no stop is. The size test covers
    // that case before the entry is read.
    return row > 0 && std::size_t(row) < pins.size() && pins[std::size_t(row)].has_value();
}

Qt::ItemFlags GradientModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the space outside the rows. It accepts drops as well, but there
    // is nothing there to edit or drag.
    const Qt::ItemFlags base = QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
    return index.isValid() ? base | Qt::ItemIsEditable | Qt::ItemIsDragEnabled : base;
}

bool GradientModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // An index of another model could name a row this gradient lacks.
    if (!index.isValid() || index.model() != this || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    // A view's in-place editor would hand back a text; only colours set stops.
    if (value.metaType().id() != QMetaType::QColor)
        return false;
    // The invalid colour reads as 0, 0, 0: the stop becomes black.
    const auto color = value.value<QColor>();
    std::vector<Color> stops = _gradient._colors;
    stops[std::size_t(index.row())] = Color(color.redF(), color.greenF(), color.blueF(), ColorSpace::RGB);
    // Blend and pins are handed over, so that recolouring a stop keeps both; the number of stops
    // is unchanged and each pin still belongs to its row.
    _gradient = ColorGradient(std::move(stops), _gradient.blend(), _gradient.pins());
    _allColorMaps = _gradient.allColorMaps();
    // Maps and weights must match the new gradient before the signal goes out, because views may
    // read cells while they handle it.
    _determineWeights();
    // Every row's RGB and Oklab weights can move with one stop.
    Q_EMIT dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1), {Qt::EditRole});
    return true;
}

void GradientModel::load(std::vector<ColorMap> allColorMaps, ColorGradient gradient)
{
    // rowCount() follows _gradient, so the assignment has to lie between the begin and end calls.
    // Views drop their current row and selection on a reset; change() avoids that.
    beginResetModel();
    _allColorMaps = std::move(allColorMaps);
    _gradient = std::move(gradient);
    _determineWeights();
    endResetModel();
}

void GradientModel::change(std::vector<ColorMap> allColorMaps, ColorGradient gradient)
{
    // Going from 5 to 8 stops announces rows 5 to 7 as inserted, going back announces the same
    // rows as removed. Both counts are taken before _gradient is replaced, as Qt wants the begin
    // call while the old rows still stand.
    const int before = rowCount();
    const int after = int(gradient._colors.size());
    if (after > before)
        beginInsertRows({}, before, after - 1);
    else if (after < before)
        beginRemoveRows({}, after, before - 1);
    _allColorMaps = std::move(allColorMaps);
    // Compared before the move below overwrites the old blend. headerData() words the tooltips of
    // sections 2 and 3 by blend space, so those headers are announced when it changes.
    const bool spaceChanges = gradient.blend().space != _gradient.blend().space;
    _gradient = std::move(gradient);
    _determineWeights();
    if (spaceChanges)
        Q_EMIT headerDataChanged(Qt::Horizontal, 2, 3);
    if (after > before)
        endInsertRows();
    else if (after < before)
        endRemoveRows();
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::EditRole});
}

namespace {

// A colour dropped as text: "#rrggbb" only, as colour pickers drag it.
std::optional<QColor> droppedColor(const QMimeData &data)
{
    // Real colour data wins over text; an invalid colour falls through to the text.
    if (data.hasColor()) {
        const QColor color = qvariant_cast<QColor>(data.colorData());
        if (color.isValid())
            return color;
    }
    if (data.hasText()) {
        const QString text = data.text().trimmed();
        // The anchors demand the whole trimmed text, so a colour name such as "red" or a longer
        // text that merely contains a hex code is refused.
        static const QRegularExpression hex(QStringLiteral("^#[0-9a-fA-F]{6}$"));
        if (hex.match(text).hasMatch())
            return QColor::fromString(text);
    }
    return std::nullopt;
}

} // namespace

QStringList GradientModel::mimeTypes() const
{
    return {QString::fromLatin1(StopMimeType), QStringLiteral("application/x-color"), QStringLiteral("text/plain")};
}

QMimeData *GradientModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty() || !indexes.front().isValid())
        return nullptr;
    // Only the first index counts: a drag carries one stop, however many cells are selected. The
    // row travels as decimal text, which dropMimeData() reads back with toInt().
    const int row = indexes.front().row();
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(StopMimeType), QByteArray::number(row));
    const QColor color = this->data(index(row, 0)).value<QColor>();
    data->setColorData(color);
    data->setText(color.name());
    return data;
}

Qt::DropActions GradientModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

int GradientModel::_dropRow(int row, const QModelIndex &parent) const
{
    const int target = parent.isValid() ? parent.row() : row;
    // A drop on a cell takes that cell's row. A drop outside the rows arrives as -1 and goes to
    // the last one.
    return std::clamp(target < 0 ? rowCount() - 1 : target, 0, rowCount() - 1);
}

bool GradientModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    // The position plays no part, only the data does. dropMimeData() relies on this test: without
    // a stop's row, droppedColor() must have a value.
    return data && (data->hasFormat(QString::fromLatin1(StopMimeType)) || droppedColor(*data));
}

bool GradientModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                 const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    const int target = _dropRow(row, parent);
    // Tested before the colour because a dragged row carries its colour too; the other way round,
    // moving a stop would recolour the one it lands on.
    if (data->hasFormat(QString::fromLatin1(StopMimeType))) {
        bool ok = false;
        const int from = data->data(QString::fromLatin1(StopMimeType)).toInt(&ok);
        if (!ok || from < 0 || from >= rowCount())
            return false;
        // Between rows, the stop goes into the gap: below itself that is
        // one place less once it has left its own.
        const int to = parent.isValid() || row < 0 || row <= from ? target : std::max(0, target - 1);
        // A stop dropped on its own place is accepted, but asks for nothing.
        if (to != from)
            Q_EMIT moveRequested(from, to);
        return true;
    }
    Q_EMIT colorDropped(target, *droppedColor(*data));
    return true;
}
