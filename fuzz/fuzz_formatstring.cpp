// The format-string matcher. The input up to the first NUL byte pair is a
// format (fields named n... read whole numbers); the rest feeds the values.
// Every format the parser accepts reads back its own fill.
#include "core/code/formatstring.h"
#include "fuzzing.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace {

struct Bytes {
    const std::uint8_t *data;
    std::size_t size;
    std::size_t at = 0;

    std::uint64_t take(int count)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | (at < size ? data[at++] : 0x5a);
        return value;
    }
};

} // namespace

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    std::size_t split = 0;
    while (split + 1 < size && !(data[split] == 0 && data[split + 1] == 0))
        ++split;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(std::min(split, size)));

    // The names of the whole-number fields, found by a loose scan; a name
    // that is no field does no harm.
    QStringList whole;
    for (qsizetype i = text.indexOf(u'{'); i >= 0; i = text.indexOf(u'{', i + 1))
        if (i + 1 < text.size() && text[i + 1] == u'n')
            whole << text.mid(i + 1, text.indexOf(u'}', i) - i - 1);

    std::optional<quillet::FormatString> format;
    try {
        format.emplace(text, whole);
    } catch (const std::invalid_argument &) {
        return 0;
    }

    Bytes bytes{data, size, std::min(size, split + 2)};
    quillet::FormatString::Values values;
    for (const auto &[name, type] : format->fields()) {
        switch (type) {
        case quillet::FormatString::FieldType::WholeNumber:
            values.insert(name, qlonglong(bytes.take(8)));
            break;
        case quillet::FormatString::FieldType::Fixed:
            // Values with two decimals, as filling writes them.
            values.insert(name, double(std::int32_t(bytes.take(4))) / 100.0);
            break;
        case quillet::FormatString::FieldType::Text: {
            QString value;
            const int length = 1 + int(bytes.take(1) % 8);
            for (int i = 0; i < length; ++i)
                value += QChar(char16_t(0x21 + bytes.take(1) % 0x5e));
            values.insert(name, value);
            break;
        }
        }
    }
    const QString filled = format->fill(values);
    const auto read = format->match(filled);
    FUZZ_CHECK(read.has_value());
    FUZZ_CHECK(*read == values);
    // And whatever the text, matching answers.
    format->match(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
