/*
 * Parses a format string once, in the constructor, into a list of segments and derives a regular
 * expression from that list. fill() walks the segments to write a text from named values; match()
 * runs the expression and walks the same segments to give each captured group its field's name and
 * type. Both are const and work only on what the constructor built.
 */
#include "formatstring.h"

#include <limits>
#include <stdexcept>
#include <utility>

namespace quillet {

namespace {

// Each field pattern has exactly one capturing group, with (?:) for the inner ones, because
// match() counts groups to find the field they belong to.
const QString WholeNumberPattern = QStringLiteral("([+-]?[0-9]+)");
const QString FixedPattern =
    QStringLiteral("([+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)");
// Greedy: "{a}-{b}" on "x-y-z" gives a = "x-y" and b = "z".
const QString TextPattern = QStringLiteral("(.+)");

[[noreturn]] void malformed(const QString &format, const char *why)
{
    throw std::invalid_argument("format string \"" + format.toStdString() + "\": " + why);
}

} // namespace

FormatString::FormatString(const QString &format, const QStringList &wholeNumberFields)
    : _format(format)
{
    QString literal;
    // Ends the literal gathered so far, if there is any; the exchange leaves it empty for the next
    // one.
    const auto flushLiteral = [&] {
        if (!literal.isEmpty())
            _segments.push_back({Kind::Literal, std::exchange(literal, {})});
    };

    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        const bool doubled = i + 1 < format.size() && format[i + 1] == c;
        // A field's closing brace is skipped by i = close below, so a '}' seen here is outside any
        // field and has to be doubled. "{{{a}}}" gives the literal "{", the field a and the
        // literal "}".
        if (c == u'}') {
            if (!doubled)
                malformed(format, "single '}' outside a field");
            literal += c;
            ++i;
        } else if (c != u'{') {
            literal += c;
        } else if (doubled) {
            literal += c;
            ++i;
        } else {
            const qsizetype close = format.indexOf(u'}', i + 1);
            if (close < 0)
                malformed(format, "unclosed field");
            const QString field = format.mid(i + 1, close - i - 1);
            const qsizetype colon = field.indexOf(u':');
            const QString name = colon < 0 ? field : field.left(colon);
            if (name.isEmpty() || name.contains(u'{'))
                malformed(format, "empty or broken field name");
            Kind kind = wholeNumberFields.contains(name) ? Kind::WholeNumber : Kind::Text;
            if (colon >= 0) {
                // An empty conversion, as in "{x:}", is refused too. With .2f the field is
                // fixed-point even if its name is among wholeNumberFields.
                if (field.mid(colon + 1) != QStringLiteral(".2f"))
                    malformed(format, "only the conversion .2f is known");
                kind = Kind::Fixed;
            }
            flushLiteral();
            _segments.push_back({kind, name});
            i = close;
        }
    }
    flushLiteral();

    QString pattern;
    for (const Segment &segment : _segments) {
        switch (segment.kind) {
        case Kind::Literal: {
            // A space of the format stands for any run of white space, or none.
            const QStringList parts = segment.text.split(u' ');
            for (qsizetype p = 0; p < parts.size(); ++p) {
                if (p > 0)
                    pattern += QStringLiteral("\\s*");
                pattern += QRegularExpression::escape(parts[p]);
            }
            break;
        }
        case Kind::WholeNumber:
            pattern += WholeNumberPattern;
            break;
        case Kind::Text:
            pattern += TextPattern;
            break;
        case Kind::Fixed:
            pattern += FixedPattern;
            break;
        }
    }
    // Anchored, so that the text must match from end to end; the option lets a text field take in
    // line breaks.
    _pattern = QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                  QRegularExpression::DotMatchesEverythingOption);
}

QString FormatString::fill(const Values &values) const
{
    QString text;
    for (const Segment &segment : _segments) {
        if (segment.kind == Kind::Literal) {
            text += segment.text;
            continue;
        }
        const auto found = values.constFind(segment.text);
        if (found == values.constEnd())
            throw std::invalid_argument("no value for field " + segment.text.toStdString());
        const Value &value = *found;
        // Kinds are not converted: a whole number is refused for a fixed-point field, and a double
        // for a plain one. 2.5 is written as 2.50.
        if (segment.kind == Kind::Fixed) {
            if (const auto *number = std::get_if<double>(&value))
                text += QString::number(*number, 'f', 2);
            else
                throw std::invalid_argument("field " + segment.text.toStdString() + " needs a number");
        } else if (const auto *whole = std::get_if<qlonglong>(&value)) {
            text += QString::number(*whole);
        } else if (const auto *string = std::get_if<QString>(&value)) {
            text += *string;
        } else {
            throw std::invalid_argument("field " + segment.text.toStdString() + " needs a text or whole number");
        }
    }
    return text;
}

std::optional<FormatString::Values> FormatString::match(const QString &text) const
{
    const QRegularExpressionMatch found = _pattern.match(text.trimmed());
    if (!found.hasMatch())
        return std::nullopt;

    Values captures;
    int group = 0;
    for (const Segment &segment : _segments) {
        if (segment.kind == Kind::Literal)
            continue;
        // Group 0 is the whole match, so fields count from 1.
        const QString captured = found.captured(++group);
        switch (segment.kind) {
        case Kind::WholeNumber: {
            bool ok = false;
            qlonglong number = captured.toLongLong(&ok);
            if (!ok) // the pattern only lets digits through, so this is overflow
                number = captured.startsWith(u'-') ? std::numeric_limits<qlonglong>::min()
                                                   : std::numeric_limits<qlonglong>::max();
            captures.insert(segment.text, number);
            break;
        }
        case Kind::Fixed: {
            bool ok = false;
            const double number = captured.toDouble(&ok);
            if (!ok) // out of double's range
                return std::nullopt;
            captures.insert(segment.text, number);
            break;
        }
        case Kind::Text:
            // insert replaces an earlier value, so of two fields with one name the last counts:
            // "{a}/{a}" on "1/2" gives a = "2".
            captures.insert(segment.text, captured);
            break;
        case Kind::Literal:
            break;
        }
    }
    return captures;
}

} // namespace quillet
