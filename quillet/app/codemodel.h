#pragma once

#include "core/color.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <array>
#include <optional>
#include <utility>

// Target languages of the colour code forms, shown by their names.
enum class Language { GLSL, HLSL, Python, C, CSS };

// The nine code forms of a colour. Each has one template that serves both for
// writing a colour and for reading a typed text back (see FormatString):
//   Vec3       vec3({redf:.2f}, {greenf:.2f}, {bluef:.2f})
//   Vec4       vec4({redf:.2f}, {greenf:.2f}, {bluef:.2f}, 1.)
//   Float3     {{{redf:.2f}f, {greenf:.2f}f, {bluef:.2f}f}}
//   Float4     {{{redf:.2f}f, {greenf:.2f}f, {bluef:.2f}f, 1.0f}}
//   ListInt    [{red}, {green}, {blue}]
//   ListFloat  [{redf:.2f}, {greenf:.2f}, {bluef:.2f}]
//   QColor     QColor({red}, {green}, {blue})
//   color_t    {{{redf:.2f}, {greenf:.2f}, {bluef:.2f}}}
//   Hex        {name}
// redf.. are QColor's redF().., red.. its 0..255 components, name its name().
// The alpha parts are fixed text: written colours are opaque, and reading
// never takes an alpha.
//   Float3Call float3({redf:.2f}, {greenf:.2f}, {bluef:.2f})
//   Float4Call float4({redf:.2f}, {greenf:.2f}, {bluef:.2f}, 1.0)
// The last two are HLSL's constructors, which compile inside an expression
// (lerp(a, float3(...), t)) where an initialiser list does not.
enum class Representation { Vec3, Vec4, Float3, Float4, ListInt, ListFloat, QColor, color_t, Hex, Float3Call, Float4Call };

QString languageName(Language language);
const QString &representationTemplate(Representation representation);

// The colour written in the given form, its fractions with `decimals` digits
// after the point (the templates' two by default). At 3 every 8-bit colour
// reads back to the same 8-bit components, at 5 every 16-bit colour to the
// same 16-bit components.
QString formatRepresentation(Representation representation, const QColor &color, int decimals = 2);
// The same for a float picture's pick: the fraction forms from its values,
// unclamped (a non-zero value that would show as 0 in exponent form), the
// whole-number forms and hex from the colour shown. NaN and the infinities
// as the language writes them: float('nan') and float('inf') in Python,
// NAN and INFINITY in C (<math.h>); GLSL and HLSL have no literal for
// them, and their rows say NotANumberText.
inline constexpr auto NotANumberText = "not a number";
QString formatRepresentation(Representation representation, const QColor &shown, const Color &values, int decimals);

// The colour a text describes in the given form, or nothing when the text does
// not read under the form's template. Fractions go to QColor::fromRgbF as
// typed (outside 0..1 Qt keeps them as an extended-RGB colour, in half
// precision: a fraction beyond +-65504 is refused); whole numbers
// outside 0..255 give the invalid colour, as QColor::fromRgb would; an unknown
// colour name gives the invalid colour too.
std::optional<QColor> readRepresentation(Representation representation, const QString &text);
// A fraction form's three numbers as typed, in single precision; nothing
// for the other forms, for a text they do not read, or beyond a float.
std::optional<Color> readFractions(Representation representation, const QString &text);
// The valid colour that the first of the nine forms reads from a text, in
// the code table's order; nothing when none does (an unknown name, which
// the hex form reads as the invalid colour, does not count).
std::optional<QColor> readAnyRepresentation(const QString &text);

// One colour in its nine code forms, a row each: Language, Repr., Value.
// The Value cells are editable; an editor starts from the cell's text. A
// typed text that reads back under its row's form becomes the colour, and
// every row changes with it; the cell's own text handed back changes
// nothing, even where its rounded fractions would read as another colour.
class CodeModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Row {
        Language language;
        Representation representation;
        const char *shortName;
    };

    static constexpr std::array<const char *, 3> ColumnTitles{"Language", "Repr.", "Value"};
    static constexpr std::array<Row, 11> RowMetadata{{
        {Language::GLSL, Representation::Vec3, "vec3"},
        {Language::GLSL, Representation::Vec4, "vec4"},
        {Language::HLSL, Representation::Float3, "float3"},
        {Language::HLSL, Representation::Float4, "float4"},
        {Language::Python, Representation::ListInt, "List[int]"},
        {Language::Python, Representation::ListFloat, "List[float]"},
        {Language::Python, Representation::QColor, "QColor"},
        {Language::C, Representation::color_t, "color_t"},
        {Language::CSS, Representation::Hex, "hex"},
        {Language::HLSL, Representation::Float3Call, "float3(…)"},
        {Language::HLSL, Representation::Float4Call, "float4(…)"},
    }};
    static constexpr int ValueColumn = 2;
    // Digits after the point in the fraction forms.
    static constexpr int FewestDecimals = 2;
    static constexpr int MostDecimals = 5;

    explicit CodeModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Shows another colour; announced as a reset, not as dataChanged.
    void load(const QColor &color);
    // A float picture's pick: its values for the fraction forms, the colour
    // shown for the others.
    void load(const QColor &shown, const Color &values);
    // Linear Values: an 8- or 16-bit colour's fraction forms show it decoded
    // by the sRGB curve, and fractions typed are read as linear values,
    // shown by the colour they encode to. Float picks are linear already.
    void setLinearValues(bool linear);
    bool linearValues() const { return _linear; }
    // Writes the fraction forms with this many decimals, FewestDecimals to
    // MostDecimals; others are refused. Announced as dataChanged of the
    // Value column for the display role.
    void setDecimals(int decimals);
    int decimals() const { return _decimals; }
    // The values that came with the colour (a float pick's, typed linear
    // values), where it has them; linear light.
    std::optional<Color> floatValues() const { return _floatValues ? _values : std::nullopt; }

    // The colour shown.
    const QColor &color() const { return _color; }
    // The fraction forms' values where they are not the colour's own: a
    // float pick's, typed linear values, or the colour decoded under Linear
    // Values.
    const std::optional<Color> &values() const { return _values; }

Q_SIGNALS:
    // A typed text that no form and no CSS colour reads.
    void refused(const QString &text);

public:
    // The form a colour text means, as shaders and style sheets write it
    // (see quillet::colorTextCandidates): the first row's form that reads
    // it, else the exact values of a CSS colour as vec3; with the text that
    // form reads.
    static std::optional<std::pair<Representation, QString>> readableForm(const QString &text);

private:
    QColor _color;
    std::optional<Color> _values;
    QString _text(Representation representation) const;
    void _setColor(const QColor &color);
    bool _linear = false;
    // _values came with the colour (a float pick, typed linear values).
    bool _floatValues = false;

    int _decimals = FewestDecimals;
};
