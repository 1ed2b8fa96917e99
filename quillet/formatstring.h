#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace quillet {

// A format string that can be filled from values and matched against a text.
//
// Syntax: "{{" and "}}" are literal braces; "{name}" is a plain field;
// "{name:.2f}" a fixed-point field; everything else is literal text.
//
// Filling writes plain fields as they are (whole numbers in decimal digits,
// texts unchanged) and fixed-point fields with exactly two decimals.
//
// Matching reads a whole text, ignoring white space at its start and end:
// - a space of the format accepts any run of white space, or none;
// - other literal text must appear exactly, letter case included;
// - a fixed-point field reads a decimal number: optional sign, digits with an
//   optional fraction or a fraction alone, optional exponent (1, 1., .5, 5e-1);
// - a plain field declared a whole number reads an optional sign and digits;
// - any other plain field reads one or more characters.
//
// Both directions work from the same parsed format, so what fill() writes,
// match() reads back.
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
    QString fill(const Values &values) const;

    // The captured values by field name, or nothing when the text does not
    // match. Whole numbers too long for qlonglong saturate at its limits.
    std::optional<Values> match(const QString &text) const;

    const QString &format() const { return _format; }

private:
    enum class Kind { Literal, WholeNumber, Text, Fixed };
    struct Segment {
        Kind kind;
        QString text; // the literal text, or the field's name
    };

    QString _format;
    std::vector<Segment> _segments;
    QRegularExpression _pattern;
};

} // namespace quillet
