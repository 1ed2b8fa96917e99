#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace quillet {

// A format string that can be filled from values and matched against a text.
//
// Syntax: "{{" and "}}" are literal braces; "{name}" is a plain field;
// "{name:.2f}" a fixed-point field; everything else is literal text, each
// character standing for itself.
//
// Filling writes plain fields as they are (whole numbers in decimal digits,
// texts unchanged) and fixed-point fields with exactly two decimals, or as
// many as the fill asks for.
//
// Matching reads a whole text in one pass, without backtracking, so its time
// grows linearly with the text:
// - white space (any Unicode white space, any amount or none) is accepted at
//   the ends, where the format has white space, and before and after every
//   field and every punctuation mark; never inside a word of the format
//   ("vec3"), inside a number, or between a number and a word that follows it
//   (the "f" of "1.0f");
// - other literal text must appear exactly, letter case included;
// - a fixed-point field reads a decimal number: optional sign, digits with an
//   optional fraction or a fraction alone, optional exponent (1, 1., .5, 5e-1);
//   a number too small for a double reads as 0, one too large is no match;
// - a plain field declared a whole number reads an optional sign and the
//   digits 0-9;
// - any other plain field reads one or more characters up to the literal text
//   that ends the format.
//
// Both directions work from the same parsed format. The parser refuses
// formats whose fill could read back otherwise: a name used twice, two fields
// side by side, a number field directly followed by a word it could run
// into, and a text field followed by another field. For every format it
// accepts, match(fill(values)) gives the values back (numbers as filled,
// texts without white space at their ends).
class FormatString
{
public:
    // A field's value: a whole number, a fixed-point number or a text.
    using Value = std::variant<qlonglong, double, QString>;
    using Values = QHash<QString, Value>;

    // Throws std::invalid_argument for a malformed format (an unpaired brace,
    // an empty field name or an unknown conversion).
    explicit FormatString(const QString &format, const QStringList &wholeNumberFields = {});

    // Throws std::invalid_argument when a field has no value or one of the
    // wrong kind.
    // With `tinyInExponent`, a fixed-point value other than 0 that would
    // show as 0 at that many decimals is written with three significant
    // digits in exponent form instead (1.00e-4), which reads back.
    QString fill(const Values &values, int fixedDecimals = 2, bool tinyInExponent = false) const;
    static QString fixedText(double number, int decimals, bool tinyInExponent);

    // The captured values by field name, or nothing when the text does not
    // match. Whole numbers too long for qlonglong saturate at its limits.
    std::optional<Values> match(const QString &text) const;

    const QString &format() const { return _format; }

    // The fields in order of appearance, with what each reads.
    enum class FieldType { WholeNumber, Fixed, Text };
    std::vector<std::pair<QString, FieldType>> fields() const;

private:
    enum class Kind { Word, Punctuation, Space, WholeNumber, Text, Fixed };
    struct Segment {
        Kind kind;
        QString text; // the literal text, or the field's name
    };

    static bool isField(Kind kind) { return kind == Kind::WholeNumber || kind == Kind::Text || kind == Kind::Fixed; }
    // Whether white space may stand between two neighbouring segments.
    static bool spaceAllowedBetween(const Segment &before, const Segment &after);

    QString _format;
    std::vector<Segment> _segments;
};

} // namespace quillet
