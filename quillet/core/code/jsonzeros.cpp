/*
 * Walks the raw bytes with one index that only moves forward, first to the wanted member and then
 * through its value. Both stages step over strings with pastString, so brackets, colons and digits
 * inside them are not taken for structure. Nothing is validated: the results rely on well-formed
 * JSON.
 */
#include "core/code/jsonzeros.h"

namespace quillet {

namespace {

// Past the string whose opening quote is at `at`.
qsizetype pastString(const QByteArray &text, qsizetype at)
{
    for (++at; at < text.size(); ++at) {
        // A backslash takes the next byte with it, so an escaped quote does not end the string.
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    return text.size();
}

bool isNumberChar(char c)
{
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

} // namespace

std::vector<bool> negativeZerosOf(const QByteArray &json, const QByteArray &key)
{
    const QByteArray quoted = '"' + key + '"';
    qsizetype at = 0;
    // The member: its quoted name, then a colon.
    for (;;) {
        while (at < json.size() && json[at] != '"')
            ++at;
        if (at >= json.size())
            return {};
        const qsizetype end = pastString(json, at);
        const bool named = json.mid(at, end - at) == quoted;
        at = end;
        while (at < json.size() && (json[at] == ' ' || json[at] == '\n' || json[at] == '\r' || json[at] == '\t'))
            ++at;
        // A string value equal to the key has no colon after it, so the search goes on.
        if (named && at < json.size() && json[at] == ':') {
            ++at;
            break;
        }
    }
    // Its value: one number, or everything up to the bracket or brace that
    // closes it.
    std::vector<bool> zeros;
    int depth = 0;
    while (at < json.size()) {
        const char c = json[at];
        if (c == '"') {
            at = pastString(json, at);
        } else if (c == '[' || c == '{') {
            ++depth, ++at;
        } else if (c == ']' || c == '}') {
            // Depth returns to 0 at the value's own closing bracket, or drops to -1 at the end of
            // the object around a bare number. In [[0,-0.0],1] the inner bracket only goes from 2
            // to 1, and the result is false, true, false.
            if (--depth <= 0)
                break;
            ++at;
        } else if (c == ',' && depth == 0) {
            break;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype start = at;
            while (at < json.size() && isNumberChar(json[at]))
                ++at;
            const QByteArray number = json.mid(start, at - start);
            bool ok = false;
            zeros.push_back(number.startsWith('-') && number.toDouble(&ok) == 0.0 && ok);
        } else {
            ++at;
        }
    }
    return zeros;
}

} // namespace quillet
