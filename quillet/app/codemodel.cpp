#include "app/codemodel.h"

#include "core/colormath/srgbcurve.h"
#include "core/colortext.h"
#include "core/css/csscolor.h"
#include "core/code/numberformat.h"
#include "intake/picture.h"

#include "core/code/formatstring.h"
#include "app/tableheader.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

constexpr int RepresentationCount = 11;

const quillet::FormatString &parsedTemplate(Representation representation)
{
    static const std::array<quillet::FormatString, RepresentationCount> templates = [] {
        const QStringList wholeNumbers{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue")};
        const auto make = [&](const char *format) {
            return quillet::FormatString(QString::fromLatin1(format), wholeNumbers);
        };
        return std::array<quillet::FormatString, RepresentationCount>{
            make("vec3({redf:.2f}, {greenf:.2f}, {bluef:.2f})"),
            make("vec4({redf:.2f}, {greenf:.2f}, {bluef:.2f}, 1.)"),
            make("{{{redf:.2f}f, {greenf:.2f}f, {bluef:.2f}f}}"),
            make("{{{redf:.2f}f, {greenf:.2f}f, {bluef:.2f}f, 1.0f}}"),
            make("[{red}, {green}, {blue}]"),
            make("[{redf:.2f}, {greenf:.2f}, {bluef:.2f}]"),
            make("QColor({red}, {green}, {blue})"),
            make("{{{redf:.2f}, {greenf:.2f}, {bluef:.2f}}}"),
            make("{name}"),
            make("float3({redf:.2f}, {greenf:.2f}, {bluef:.2f})"),
            make("float4({redf:.2f}, {greenf:.2f}, {bluef:.2f}, 1.0)"),
        };
    }();
    return templates[static_cast<std::size_t>(representation)];
}

template<typename T>
const T *captured(const quillet::FormatString::Values &values, const char *field)
{
    const auto found = values.constFind(QString::fromLatin1(field));
    return found == values.constEnd() ? nullptr : std::get_if<T>(&*found);
}

} // namespace

QString languageName(Language language)
{
    switch (language) {
    case Language::GLSL:
        return QStringLiteral("GLSL");
    case Language::HLSL:
        return QStringLiteral("HLSL");
    case Language::Python:
        return QStringLiteral("Python");
    case Language::C:
        return QStringLiteral("C");
    case Language::CSS:
        return QStringLiteral("CSS");
    }
    return {};
}

const QString &representationTemplate(Representation representation)
{
    return parsedTemplate(representation).format();
}

namespace {

// The templates' fields: the fractions, and the whole numbers and name of
// the colour shown.
quillet::FormatString::Values fieldsOf(const QColor &shown, double red, double green, double blue)
{
    return {
        {QStringLiteral("redf"), red},
        {QStringLiteral("greenf"), green},
        {QStringLiteral("bluef"), blue},
        {QStringLiteral("red"), qlonglong(shown.red())},
        {QStringLiteral("green"), qlonglong(shown.green())},
        {QStringLiteral("blue"), qlonglong(shown.blue())},
        {QStringLiteral("name"), shown.name()},
    };
}

} // namespace

QString formatRepresentation(Representation representation, const QColor &color, int decimals)
{
    return parsedTemplate(representation)
        .fill(fieldsOf(color, double(color.redF()), double(color.greenF()), double(color.blueF())), decimals);
}

QString formatRepresentation(Representation representation, const QColor &shown, const Color &values, int decimals)
{
    QString text = parsedTemplate(representation)
                       .fill(fieldsOf(shown, double(values._color.r), double(values._color.g), double(values._color.b)),
                             decimals, true);
    const glm::vec3 &v = values._color;
    if (std::isfinite(v.r) && std::isfinite(v.g) && std::isfinite(v.b))
        return text;
    // NaN and the infinities as each language writes them, where it can;
    // GLSL and HLSL have no literal for them.
    static const QRegularExpression nan(QStringLiteral("\\bnan\\b"));
    static const QRegularExpression inf(QStringLiteral("\\binf\\b"));
    switch (representation) {
    case Representation::Vec3:
    case Representation::Vec4:
    case Representation::Float3:
    case Representation::Float4:
    case Representation::Float3Call:
    case Representation::Float4Call: return QString::fromLatin1(NotANumberText);
    case Representation::ListFloat:
        return text.replace(nan, QStringLiteral("float('nan')")).replace(inf, QStringLiteral("float('inf')"));
    case Representation::color_t: return text.replace(nan, QStringLiteral("NAN")).replace(inf, QStringLiteral("INFINITY"));
    default: return text;
    }
}

namespace {

// The three fractions of a fraction form's matched text, as typed.
std::optional<std::array<double, 3>> fractionsOf(const quillet::FormatString::Values &values)
{
    const auto *redf = captured<double>(values, "redf");
    const auto *greenf = captured<double>(values, "greenf");
    const auto *bluef = captured<double>(values, "bluef");
    if (!redf || !greenf || !bluef)
        return std::nullopt;
    return std::array<double, 3>{*redf, *greenf, *bluef};
}

} // namespace

std::optional<Color> readFractions(Representation representation, const QString &text)
{
    const auto values = parsedTemplate(representation).match(text);
    const std::optional<std::array<double, 3>> typed = values ? fractionsOf(*values) : std::nullopt;
    if (!typed)
        return std::nullopt;
    const Color read{float((*typed)[0]), float((*typed)[1]), float((*typed)[2])};
    if (!std::isfinite(read._color.r) || !std::isfinite(read._color.g) || !std::isfinite(read._color.b))
        return std::nullopt;
    return read;
}

std::optional<QColor> readRepresentation(Representation representation, const QString &text)
{
    const auto values = parsedTemplate(representation).match(text);
    if (!values)
        return std::nullopt;

    if (const std::optional<std::array<double, 3>> fractions = fractionsOf(*values)) {
        // Qt keeps fractions outside 0..1 in half precision, whose largest
        // value is 65504; beyond it the colour would hold infinity, which no
        // form can show or read back.
        constexpr double LargestHalf = 65504.0;
        for (const double fraction : *fractions)
            if (!(std::abs(fraction) <= LargestHalf))
                return std::nullopt;
        return QColor::fromRgbF(float((*fractions)[0]), float((*fractions)[1]), float((*fractions)[2]));
    }

    const auto *red = captured<qlonglong>(*values, "red");
    const auto *green = captured<qlonglong>(*values, "green");
    const auto *blue = captured<qlonglong>(*values, "blue");
    if (red && green && blue) {
        // QColor::fromRgb gives the invalid colour for these too, but warns on
        // the console each time; and the numbers may not even fit an int.
        const auto inRange = [](qlonglong v) { return v >= 0 && v <= 255; };
        if (!inRange(*red) || !inRange(*green) || !inRange(*blue))
            return QColor();
        return QColor::fromRgb(int(*red), int(*green), int(*blue));
    }

    if (const auto *name = captured<QString>(*values, "name"))
        return QColor::fromString(*name);
    return std::nullopt;
}

std::optional<QColor> readAnyRepresentation(const QString &text)
{
    for (const CodeModel::Row &row : CodeModel::RowMetadata)
        if (const std::optional<QColor> color = readRepresentation(row.representation, text); color && color->isValid())
            return color;
    return std::nullopt;
}

CodeModel::CodeModel(QObject *parent)
    : QAbstractTableModel(parent)
    , _color(QColor::fromRgb(0, 0, 0))
{
}

// A table has no children under its cells; Qt's views and model checkers rely
// on valid parents having no rows.
int CodeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(RowMetadata.size());
}

int CodeModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ColumnTitles.size());
}

QVariant CodeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Row &row = RowMetadata[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return languageName(row.language);
        case 1:
            return QString::fromUtf8(row.shortName);
        case ValueColumn:
            return _text(row.representation);
        }
        return {};
    case Qt::EditRole:
        // The editor starts from what the cell shows.
        if (index.column() == ValueColumn)
            return _text(row.representation);
        return {};
    case Qt::BackgroundRole:
        return index.row() % 2 == 0 ? QColor(225, 225, 225) : QColor(183, 183, 183);
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    }
    return {};
}

QVariant CodeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return quillet::tableHeaderData(ColumnTitles, section, orientation, role);
}

Qt::ItemFlags CodeModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    return index.isValid() && index.column() == ValueColumn ? base | Qt::ItemIsEditable : base;
}

bool CodeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    // Only a text can be a code form; a number or colour handed in by other
    // code is refused rather than guessed at.
    if (value.metaType().id() != QMetaType::QString)
        return false;
    // The shown text handed back unchanged (an editor opened and closed)
    // keeps the colour: its rounded fractions may read as a neighbour.
    Representation representation = RowMetadata[std::size_t(index.row())].representation;
    if (value.toString() == _text(representation))
        return true;
    // The row's own form first; then a colour as shaders and style sheets
    // write it, read as the form it means.
    QString text = value.toString();
    std::optional<QColor> color = readRepresentation(representation, text);
    // An invalid colour (a name no one knows, in the hex row) is what the
    // row makes of the text only when no other form reads it.
    if (!color || !color->isValid())
        if (const std::optional<std::pair<Representation, QString>> other = readableForm(text)) {
            representation = other->first;
            text = other->second;
            color = readRepresentation(representation, text);
        }
    if (!color) {
        Q_EMIT refused(value.toString());
        return false;
    }
    const std::optional<Color> typed = _linear ? readFractions(representation, text) : std::nullopt;
    if (typed) {
        // Typed linear values: shown as the 8 bits they encode to.
        const Color encoded = quillet::Picture::encoded(*typed);
        const auto shown = [](float c) { return std::clamp(double(c), 0.0, 1.0); };
        _color = QColor::fromRgbF(float(shown(encoded._color.r)), float(shown(encoded._color.g)), float(shown(encoded._color.b)));
        _values = typed;
        _floatValues = true;
    } else {
        _setColor(*color);
    }
    Q_EMIT dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1), {Qt::EditRole});
    return true;
}

std::optional<std::pair<Representation, QString>> CodeModel::readableForm(const QString &text)
{
    const QStringList candidates = quillet::colorTextCandidates(text);
    for (const QString &candidate : candidates)
        for (const Row &row : RowMetadata)
            if (const std::optional<QColor> color = readRepresentation(row.representation, candidate); color && color->isValid())
                return std::pair{row.representation, candidate};
    // Any colour CSS writes, as its exact values.
    const std::optional<Color> css = quillet::readCssColor(candidates.value(0));
    if (!css)
        return std::nullopt;
    const QString exact = QStringLiteral("vec3(%1, %2, %3)")
                              .arg(QString::fromLatin1(quillet::formatShortestFloat(css->_color.r)),
                                   QString::fromLatin1(quillet::formatShortestFloat(css->_color.g)),
                                   QString::fromLatin1(quillet::formatShortestFloat(css->_color.b)));
    if (!readRepresentation(Representation::Vec3, exact))
        return std::nullopt;
    return std::pair{Representation::Vec3, exact};
}

void CodeModel::setDecimals(int decimals)
{
    if (decimals < FewestDecimals || decimals > MostDecimals || decimals == _decimals)
        return;
    _decimals = decimals;
    Q_EMIT dataChanged(index(0, ValueColumn), index(rowCount() - 1, ValueColumn), {Qt::DisplayRole});
}

void CodeModel::load(const QColor &color)
{
    beginResetModel();
    _setColor(color);
    endResetModel();
}

void CodeModel::load(const QColor &shown, const Color &values)
{
    beginResetModel();
    _color = shown;
    _values = values;
    _floatValues = true;
    endResetModel();
}

void CodeModel::_setColor(const QColor &color)
{
    _color = color;
    _floatValues = false;
    _values.reset();
    if (_linear && color.isValid())
        _values = Color(float(quillet::srgbToLinear(color.redF())), float(quillet::srgbToLinear(color.greenF())),
                        float(quillet::srgbToLinear(color.blueF())));
}

void CodeModel::setLinearValues(bool linear)
{
    if (linear == _linear)
        return;
    _linear = linear;
    // A float pick's values are linear whatever the switch says.
    if (!_floatValues)
        _setColor(_color);
    Q_EMIT dataChanged(index(0, ValueColumn), index(rowCount() - 1, ValueColumn), {Qt::DisplayRole});
}

QString CodeModel::_text(Representation representation) const
{
    if (!_values)
        return formatRepresentation(representation, _color, _decimals);
    return formatRepresentation(representation, _color, *_values, _decimals);
}
