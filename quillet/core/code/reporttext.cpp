/*
 * Replaces what a terminal could act on, one character at a time. ASCII is decided in printable
 * itself; any other byte goes to utf8Sequence, whose result selects a plain copy, a code point
 * escape or a byte escape. A malformed sequence consumes one byte only, so decoding resumes at the
 * very next one.
 */
#include "core/code/reporttext.h"

#include <cstdint>
#include <cstdio>

namespace quillet {

namespace {

std::string hexEscape(const char *format, unsigned value)
{
    char escaped[16];
    std::snprintf(escaped, sizeof escaped, format, value);
    return escaped;
}

// The length of the UTF-8 sequence at `at` and its code point; 0 when the
// bytes there are no well-formed sequence.
std::size_t utf8Sequence(std::string_view text, std::size_t at, std::uint32_t &codePoint)
{
    // Plain char may be signed, which would make bytes from 0x80 up negative in the comparisons
    // below.
    const auto byte = [&](std::size_t i) { return std::uint8_t(text[at + i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, codePoint = lead & 0x1f, minimum = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, codePoint = lead & 0x0f, minimum = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, codePoint = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // Keeps the loop below inside the text when a sequence is cut off at its end.
    if (text.size() - at < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: e2 82 ac goes 0x2, 0x82, 0x20ac.
        codePoint = (codePoint << 6) | (byte(i) & 0x3f);
    }
    // The minimum refuses overlong forms: e0 80 af decodes to 0x2f, below 0x800. Surrogates are
    // refused too.
    if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return 0;
    return length;
}

} // namespace

std::string printable(std::string_view text, std::size_t maxCharacters)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        // Tested only while text remains, so one of exactly maxCharacters gets no dots. An escape
        // counts as one character, however long it is written.
        if (characters == maxCharacters) {
            out += "...";
            break;
        }
        const auto byte = std::uint8_t(text[at]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7f)
                out += hexEscape("\\x%02x", byte);
            else
                out += char(byte);
            ++at;
            continue;
        }
        std::uint32_t codePoint = 0;
        const std::size_t length = utf8Sequence(text, at, codePoint);
        if (length == 0) {
            out += hexEscape("\\x%02x", byte);
            ++at;
        } else if (codePoint <= 0x9f) {
            out += hexEscape("\\u{%02x}", codePoint);
            at += length;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

std::string quotedUrl(std::string_view url)
{
    return '"' + printable(url, ReportedUrlCharacters) + '"';
}

} // namespace quillet
