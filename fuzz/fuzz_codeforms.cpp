// Reading a typed code form. The first byte picks the form, the rest is the
// text. A text that reads gives a colour whose written form reads back and
// writes the same text again.
#include "app/codemodel.h"
#include "fuzzing.h"

#include <cstddef>
#include <cstdint>

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto representation = static_cast<Representation>(data[0] % 9);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const auto colour = readRepresentation(representation, text);
    if (!colour)
        return 0;
    const QString written = formatRepresentation(representation, *colour);
    FUZZ_CHECK(!written.contains(QLatin1String("inf")) && !written.contains(QLatin1String("nan")));
    const auto again = readRepresentation(representation, written);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(formatRepresentation(representation, *again) == written);
    return 0;
}
