// The lenient Base64 decoder against a plain reading of its rules: refuse
// any text with a byte outside ASCII, keep the alphabet and "=", cut where padding completes a group, and hand the rest,
// padded, to Qt's strict decoder. Both accept and refuse the same texts, and
// give the same bytes.
#include "intake/base64.h"
#include "fuzzing.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace {

bool inAlphabet(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::optional<QByteArray> reference(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return std::nullopt;
    QByteArray data;      // the data characters so far
    char last = 0;        // the last symbol kept: a data character or "="
    for (const char c : text) {
        if (inAlphabet(c)) {
            data += c;
        } else if (c == '=') {
            // Padding that completes a group ends decoding.
            const bool ends = data.size() % 4 == 3 || (data.size() % 4 == 2 && last == '=');
            if (ends)
                return QByteArray::fromBase64(data + QByteArray(4 - data.size() % 4, '='));
        } else {
            continue;
        }
        last = c;
    }
    if (data.size() % 4 != 0)
        return std::nullopt;
    return QByteArray::fromBase64(data);
}

} // namespace

int testOneInput(const std::uint8_t *bytes, std::size_t size)
{
    if (size > 4096)
        return 0;
    const std::string_view text(reinterpret_cast<const char *>(bytes), size);
    std::optional<QByteArray> decoded;
    try {
        decoded = quillet::decodeBase64Leniently(text);
    } catch (const std::runtime_error &) {
    }
    const std::optional<QByteArray> expected = reference(text);
    FUZZ_CHECK(decoded.has_value() == expected.has_value());
    if (decoded)
        FUZZ_CHECK(*decoded == *expected);
    return 0;
}
