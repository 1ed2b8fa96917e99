/*
 * Reads CSS numbers and names straight from their characters, with no pattern matching.
 * scanCssNumber finds where a number ends, and readCssDimension builds on it: it splits a token
 * there, checks and lowers the unit, and only then converts the digits. The character tests
 * compare plain code ranges, so digits and letters of other scripts do not match.
 */
#include "core/css/cssnumber.h"

#include <cmath>

namespace quillet {

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

qsizetype digitsFrom(QStringView text, qsizetype at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

} // namespace

qsizetype scanCssNumber(QStringView text, qsizetype at)
{
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-'))
        ++at;
    const qsizetype whole = digitsFrom(text, at);
    qsizetype end = whole;
    if (end < text.size() && text[end] == u'.') {
        const qsizetype fraction = digitsFrom(text, end + 1);
        if (fraction == end + 1)
            return -1; // "5." or "."
        // Here `whole` may equal `at`, as in ".5": digits before the point are optional once some
        // follow it.
        end = fraction;
    } else if (whole == at) {
        return -1;
    }
    if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
        qsizetype exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == u'+' || text[exponent] == u'-'))
            ++exponent;
        const qsizetype digits = digitsFrom(text, exponent);
        // The exponent is taken only when digits follow it. "1e3" ends at 3, but "1em" ends at 1
        // and leaves "em" as the unit.
        if (digits > exponent)
            end = digits;
    }
    return end;
}

std::optional<CssDimension> readCssDimension(QStringView token)
{
    const qsizetype end = scanCssNumber(token, 0);
    if (end < 0)
        return std::nullopt;
    CssDimension read;
    const QStringView unit = token.mid(end);
    if (unit == u"%") {
        read.unit = QStringLiteral("%");
    } else if (!unit.isEmpty()) {
        for (const QChar c : unit)
            if (!isAsciiLetter(c))
                return std::nullopt;
        // The loop above has let only ASCII letters through, so asciiLower returns a value and can
        // be dereferenced here.
        read.unit = *asciiLower(unit);
    }
    bool ok = false;
    read.value = token.left(end).toDouble(&ok);
    if (!ok || !std::isfinite(read.value))
        return std::nullopt;
    return read;
}

std::optional<QString> asciiLower(QStringView word)
{
    QString lower;
    lower.reserve(word.size());
    for (const QChar c : word) {
        if (c.unicode() >= 128)
            return std::nullopt;
        lower.append(c.unicode() >= 'A' && c.unicode() <= 'Z' ? QChar(c.unicode() + 32) : c);
    }
    return lower;
}

bool isCssNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' || u >= 128;
}

qsizetype pastCssString(QStringView text, qsizetype at)
{
    const QChar quote = text[at];
    for (++at; at < text.size(); ++at) {
        // Stepping over the escaped character keeps \" from closing the string, and a backslash
        // before a line break carries the string on.
        if (text[at] == u'\\')
            ++at;
        else if (text[at] == quote || text[at] == u'\n')
            return at + 1;
    }
    return text.size();
}

} // namespace quillet
