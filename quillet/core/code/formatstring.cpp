/*
 * Cuts a format such as "{n} of {total}" into literal and field segments, then uses that one list
 * both to write text from values and to read values back out of text. The constructor does all the
 * checking of the format and throws std::invalid_argument on a bad one. The matching relies on
 * what it enforces: no two fields touch, and a text field is the last field. With these rules
 * match can run a Reader inwards from both ends in a single pass, without backtracking.
 */
#include "core/code/formatstring.h"

#include <QSet>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace quillet {

namespace {

[[noreturn]] void malformed(const QString &format, const char *why)
{
    throw std::invalid_argument("format string \"" + format.toStdString() + "\": " + why);
}

// Decides which literal characters form a word. Letters of any script count, so an accented word
// stays one segment.
bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// ASCII digits only, unlike QChar::isDigit. The number readers rely on this: what they collect
// must be something Qt's conversions can parse.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A cursor over the text being matched.
struct Reader {
    // Only a reference, so the string must outlive the reader.
    const QString &text;
    // The unread text is the half-open range from position to end. Reading forwards raises
    // position, reading backwards lowers end, and neither may pass the other.
    qsizetype position;
    qsizetype end;

    bool atEnd() const { return position >= end; }
    // Past the end this gives a null character, which is no digit, sign or point, so callers need
    // no bounds check of their own.
    QChar peek(qsizetype ahead = 0) const { return position + ahead < end ? text[position + ahead] : QChar(); }

    void skipSpace()
    {
        while (position < end && text[position].isSpace())
            ++position;
    }
    void skipSpaceBackward()
    {
        while (end > position && text[end - 1].isSpace())
            --end;
    }
    qsizetype skipDigits()
    {
        const qsizetype start = position;
        while (position < end && isDigit(text[position]))
            ++position;
        return position - start;
    }
    // Compares exactly, case included, and moves only on success. The length test keeps a literal
    // from reaching into text already taken from the back.
    bool take(const QString &literal)
    {
        if (end - position < literal.size() || QStringView(text).mid(position, literal.size()) != literal)
            return false;
        position += literal.size();
        return true;
    }
    bool takeBackward(const QString &literal)
    {
        if (end - position < literal.size() || QStringView(text).mid(end - literal.size(), literal.size()) != literal)
            return false;
        end -= literal.size();
        return true;
    }
};

// Takes an optional sign and at least one digit. A number too large for the type is clamped, so
// twenty nines read as the largest qlonglong and still match. After a failure the position may
// stand behind a sign, so the caller has to give up.
std::optional<qlonglong> readWholeNumber(Reader &reader)
{
    const qsizetype start = reader.position;
    if (reader.peek() == u'+' || reader.peek() == u'-')
        ++reader.position;
    if (reader.skipDigits() == 0)
        return std::nullopt;
    const QStringView digits = QStringView(reader.text).mid(start, reader.position - start);
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    if (ok)
        return number;
    // Only signs and digits got here, so this is overflow.
    return digits.startsWith(u'-') ? std::numeric_limits<qlonglong>::min() : std::numeric_limits<qlonglong>::max();
}

// Nothing for no number or one beyond a double's range.
std::optional<double> readFixed(Reader &reader, bool &tooLarge)
{
    const qsizetype start = reader.position;
    if (reader.peek() == u'+' || reader.peek() == u'-')
        ++reader.position;
    // Digits on both sides of the point count together, so "5." and ".5" are numbers and "." alone
    // is not.
    qsizetype digits = reader.skipDigits();
    if (reader.peek() == u'.') {
        ++reader.position;
        digits += reader.skipDigits();
    }
    if (digits == 0)
        return std::nullopt;
    // An exponent only with digits: "1e" is the number 1 and the word "e".
    if (reader.peek() == u'e' || reader.peek() == u'E') {
        // Looks ahead before it moves. In "1e-4" the sign puts ahead at 2, where a digit stands,
        // so the exponent is taken; in "2em" the position stays at the "e".
        qsizetype ahead = 1;
        if (reader.peek(ahead) == u'+' || reader.peek(ahead) == u'-')
            ++ahead;
        if (isDigit(reader.peek(ahead))) {
            reader.position += ahead;
            reader.skipDigits();
        }
    }
    const QStringView token = QStringView(reader.text).mid(start, reader.position - start);
    bool ok = false;
    const double number = token.toDouble(&ok);
    if (ok)
        return number;
    // A failed conversion is either too large or too small. 1e999 comes back infinite and is
    // refused, while 1e-999 falls through to zero.
    if (std::isinf(number)) {
        tooLarge = true;
        return std::nullopt;
    }
    // Underflow: too small to tell from zero.
    return token.startsWith(u'-') ? -0.0 : 0.0;
}

} // namespace

// Works in two passes: the first cuts the segments, the second checks neighbours. A field with a
// conversion is Fixed, one named in wholeNumberFields is WholeNumber, and the rest are Text.
// Listed names that the format lacks are ignored.
FormatString::FormatString(const QString &format, const QStringList &wholeNumberFields)
    : _format(format)
{
    const auto addLiteral = [&](QChar c) {
        // Runs of spaces and of word characters grow into one segment, but each punctuation mark
        // gets its own, so that match can allow spaces around every mark: "km/h" becomes "km",
        // "/", "h".
        const Kind kind = c.isSpace() ? Kind::Space : isWordCharacter(c) ? Kind::Word : Kind::Punctuation;
        if (kind != Kind::Punctuation && !_segments.empty() && _segments.back().kind == kind)
            _segments.back().text += c;
        else
            _segments.push_back({kind, QString(c)});
    };

    QSet<QString> names;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // A doubled brace stands for a literal one. "{{{n}}}" filled with 5 gives "{5}": the first
        // two braces are a literal, the third opens the field.
        const bool doubled = i + 1 < format.size() && format[i + 1] == c;
        if (c == u'}') {
            if (!doubled)
                malformed(format, "single '}' outside a field");
            addLiteral(c);
            ++i;
        } else if (c != u'{') {
            addLiteral(c);
        } else if (doubled) {
            addLiteral(c);
            ++i;
        } else {
            // The field ends at the first closing brace, so neither a name nor a conversion can
            // hold one.
            const qsizetype close = format.indexOf(u'}', i + 1);
            if (close < 0)
                malformed(format, "unclosed field");
            const QString field = format.mid(i + 1, close - i - 1);
            const qsizetype colon = field.indexOf(u':');
            const QString name = colon < 0 ? field : field.left(colon);
            if (name.isEmpty() || name.contains(u'{'))
                malformed(format, "empty or broken field name");
            // Names are the keys of the captured values, so a second use would overwrite the
            // first.
            if (names.contains(name))
                malformed(format, "a field name used twice");
            names.insert(name);
            Kind kind = wholeNumberFields.contains(name) ? Kind::WholeNumber : Kind::Text;
            if (colon >= 0) {
                // The conversion only marks the field as Fixed. How many decimals are written is
                // up to the fixedDecimals given to fill.
                if (field.mid(colon + 1) != QStringLiteral(".2f"))
                    malformed(format, "only the conversion .2f is known");
                kind = Kind::Fixed;
            }
            _segments.push_back({kind, name});
            // Continues behind the field, as the loop's own increment steps over the closing
            // brace.
            i = close;
        }
    }

    bool textSeen = false;
    for (std::size_t s = 0; s < _segments.size(); ++s) {
        const Segment &segment = _segments[s];
        // A text field takes whatever lies between its neighbours, so a field after it would have
        // no recognisable start.
        if (textSeen && isField(segment.kind))
            malformed(format, "a field after a text field");
        textSeen = textSeen || segment.kind == Kind::Text;
        if (!isField(segment.kind) || s + 1 == _segments.size())
            continue;
        const Segment &next = _segments[s + 1];
        // Nothing would tell where one value ends and the next begins: "{a}{b}" could split "123"
        // in two ways.
        if (isField(next.kind))
            malformed(format, "two fields side by side");
        if (next.kind != Kind::Word)
            continue;
        // Digits after a number would be read as part of it: "{n}2nd" with 1 writes "12nd", which
        // reads back as 12. After a Fixed field an "e" is refused too, as it could start an
        // exponent.
        const QChar first = next.text[0];
        if ((segment.kind == Kind::WholeNumber && isDigit(first))
            || (segment.kind == Kind::Fixed && (isDigit(first) || first == u'e' || first == u'E')))
            malformed(format, "a number field runs into the word after it");
    }
}

// Lists the fields in the order of the format, without the literals.
std::vector<std::pair<QString, FormatString::FieldType>> FormatString::fields() const
{
    std::vector<std::pair<QString, FieldType>> found;
    for (const Segment &segment : _segments) {
        if (segment.kind == Kind::WholeNumber)
            found.emplace_back(segment.text, FieldType::WholeNumber);
        else if (segment.kind == Kind::Fixed)
            found.emplace_back(segment.text, FieldType::Fixed);
        else if (segment.kind == Kind::Text)
            found.emplace_back(segment.text, FieldType::Text);
    }
    return found;
}

bool FormatString::spaceAllowedBetween(const Segment &before, const Segment &after)
{
    // Words and numbers would run together; everything else may stand apart.
    const auto wordLike = [](const Segment &segment) { return segment.kind == Kind::Word || isField(segment.kind); };
    return !(wordLike(before) && wordLike(after));
}

// With 2 decimals the limit is 0.005, so 0.004 becomes "4.00e-3" where plain rounding would give
// "0.00". Zero itself stays fixed. readFixed accepts exponents, so match can read such text back.
QString FormatString::fixedText(double number, int decimals, bool tinyInExponent)
{
    // Half of the last place: anything smaller would show as 0.
    if (tinyInExponent && number != 0.0 && std::abs(number) < 0.5 * std::pow(10.0, -decimals)) {
        QString text = QString::number(number, 'e', 2);
        // 1.00e-04 as 1.00e-4: the exponent's digits as they count.
        const qsizetype e = text.indexOf(u'e');
        // Starts behind the "e" and its sign. The loop stops short of the last character, so at
        // least one exponent digit remains.
        qsizetype digits = e + 2;
        while (digits < text.size() - 1 && text[digits] == u'0')
            text.remove(digits, 1);
        return text;
    }
    return QString::number(number, 'f', decimals);
}

// Each field needs a value of its name, or this throws; values the format does not mention are
// ignored.
QString FormatString::fill(const Values &values, int fixedDecimals, bool tinyInExponent) const
{
    QString text;
    for (const Segment &segment : _segments) {
        if (!isField(segment.kind)) {
            text += segment.text;
            continue;
        }
        const auto found = values.constFind(segment.text);
        if (found == values.constEnd())
            throw std::invalid_argument("no value for field " + segment.text.toStdString());
        const Value &value = *found;
        if (segment.kind == Kind::Fixed) {
            // Only a double will do here. A whole number is not converted, it throws.
            if (const auto *number = std::get_if<double>(&value))
                text += fixedText(*number, fixedDecimals, tinyInExponent);
            else
                throw std::invalid_argument("field " + segment.text.toStdString() + " needs a number");
        } else if (const auto *whole = std::get_if<qlonglong>(&value)) {
            // Whole-number and text fields are treated alike: either may hold a whole number or a
            // string, and only a value that is neither throws.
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
    Reader reader{text, 0, text.size()};
    // Space around the whole text never counts, whatever the format says.
    reader.skipSpace();
    reader.skipSpaceBackward();

    // Everything before a text field reads forwards; what follows one (only
    // literal text) reads backwards from the end, and the field takes what
    // lies between. Nothing is ever tried twice.
    std::size_t textField = _segments.size();
    // At most one text field can exist, so this finds the one. Without any, textField stays at the
    // segment count and the forward loop below covers everything.
    for (std::size_t s = 0; s < _segments.size(); ++s)
        if (_segments[s].kind == Kind::Text)
            textField = s;

    Values captures;
    for (std::size_t s = 0; s < textField; ++s) {
        const Segment &segment = _segments[s];
        // A space in the format matches any amount of white space, even none: "{n} px" accepts
        // "5px" as well as "5 px".
        if (segment.kind == Kind::Space) {
            reader.skipSpace();
            continue;
        }
        // Spaces the format does not show are allowed next to punctuation: "{n}/{m}" matches "3 /
        // 10", but "v{n}" does not match "v 3".
        if (s > 0 && spaceAllowedBetween(_segments[s - 1], segment))
            reader.skipSpace();
        switch (segment.kind) {
        case Kind::Word:
        case Kind::Punctuation:
            if (!reader.take(segment.text))
                return std::nullopt;
            break;
        case Kind::WholeNumber: {
            const auto number = readWholeNumber(reader);
            if (!number)
                return std::nullopt;
            captures.insert(segment.text, *number);
            break;
        }
        case Kind::Fixed: {
            bool tooLarge = false;
            const auto number = readFixed(reader, tooLarge);
            if (!number)
                return std::nullopt;
            captures.insert(segment.text, *number);
            break;
        }
        // Not reached: spaces were handled above, and the loop ends before the text field.
        case Kind::Space:
        case Kind::Text:
            break;
        }
    }

    // Without a text field the segments must use up the text, so anything left over is a mismatch.
    if (textField == _segments.size())
        return reader.atEnd() ? std::optional(captures) : std::nullopt;

    // The test comes before the decrement, so the unsigned index cannot wrap. With 5 segments and
    // the text field at 2, the body sees 4 and then 3.
    for (std::size_t s = _segments.size(); s-- > textField + 1;) {
        const Segment &segment = _segments[s];
        if (segment.kind == Kind::Space) {
            reader.skipSpaceBackward();
            continue;
        }
        if (s + 1 < _segments.size() && spaceAllowedBetween(segment, _segments[s + 1]))
            reader.skipSpaceBackward();
        if (!reader.takeBackward(segment.text))
            return std::nullopt;
    }
    const Segment &field = _segments[textField];
    // Spaces are trimmed only on a side where they are optional. "[{name}]" reads "two words" from
    // "[ two words ]", while "id{name}" keeps the space in "id Bob".
    if (textField > 0 && spaceAllowedBetween(_segments[textField - 1], field))
        reader.skipSpace();
    if (textField + 1 < _segments.size() && spaceAllowedBetween(field, _segments[textField + 1]))
        reader.skipSpaceBackward();
    // An empty text field is a mismatch, so text filled in with an empty string does not read
    // back.
    if (reader.atEnd())
        return std::nullopt;
    captures.insert(field.text, text.mid(reader.position, reader.end - reader.position));
    return captures;
}

} // namespace quillet
