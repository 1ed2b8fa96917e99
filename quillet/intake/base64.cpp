/*
 * Decodes Base64 text to bytes in one pass, dropping ASCII characters outside the alphabet.
 * Six-bit values from a table built at compile time gather in an integer, and every fourth one
 * releases three bytes. Completing padding releases the shorter last group and ends decoding,
 * though the remaining text is still checked for non-ASCII bytes.
 */
#include "intake/base64.h"

#include <array>
#include <stdexcept>
#include <string>

namespace quillet {

namespace {

constexpr int Skip = -1;

constexpr std::array<int, 128> makeAlphabet()
{
    std::array<int, 128> values{};
    // Filled first because a zero would read as "A"; the loop then gives "A" 0 and so on up to "/"
    // 63.
    values.fill(Skip);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        values[std::size_t(alphabet[i])] = int(i);
    return values;
}

constexpr std::array<int, 128> Alphabet = makeAlphabet();

std::runtime_error nonAscii(std::size_t offset)
{
    return std::runtime_error("Base64 text holds a non-ASCII character at offset " + std::to_string(offset));
}

} // namespace

QByteArray decodeBase64Leniently(std::string_view text)
{
    QByteArray data;
    data.reserve(qsizetype(text.size() / 4 * 3));
    unsigned group = 0; // data characters so far, 6 bits each
    int inGroup = 0;
    int padding = 0; // "=" seen since the group's last data character
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80)
            throw nonAscii(i);
        if (byte == '=') {
            // "=" after two or three data characters may complete the group.
            if (inGroup >= 2 && inGroup + ++padding >= 4) {
                if (inGroup == 2) {
                    // "TQ==" gathers 12 bits, 19 * 64 + 16 = 1232; dropping the low four leaves
                    // 77, "M".
                    data.append(char(group >> 4));
                } else {
                    data.append(char(group >> 10));
                    data.append(char((group >> 2) & 0xff));
                }
                // What follows is ignored, but must be ASCII all the same.
                for (std::size_t j = i + 1; j < text.size(); ++j)
                    if (static_cast<unsigned char>(text[j]) >= 0x80)
                        throw nonAscii(j);
                return data;
            }
            continue;
        }
        const int value = Alphabet[byte];
        if (value == Skip)
            continue;
        // A count left over from a broken pair would otherwise let a single "=" end a later group
        // of two.
        padding = 0;
        group = (group << 6) | unsigned(value);
        if (++inGroup == 4) {
            data.append(char((group >> 16) & 0xff));
            data.append(char((group >> 8) & 0xff));
            data.append(char(group & 0xff));
            group = 0;
            inGroup = 0;
        }
    }
    if (inGroup != 0)
        throw std::runtime_error("Base64 text ends inside a group of four, after " + std::to_string(inGroup)
                                 + " data character(s) without padding");
    return data;
}

} // namespace quillet
