// Every reader of the format table, and the sniffing that picks one, on
// any bytes: a result of 2 to 32 finite stops or a refusal that says why,
// never a crash; a Quillet gradient that reads writes back to the same
// stops.
#include "app/gradientdocument.h"
#include "importcheck.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const quillet::GradientFormat &format : quillet::gradientFormats()) {
        if (format.read)
            checkImport(format.read(bytes));
        if (format.readInMarkup)
            if (const auto found = format.readInMarkup(bytes))
                checkImport(*found);
    }
    checkImport(quillet::readAnyGradient(bytes));
    const auto document = quillet::GradientFile::read(bytes);
    if (const auto *contents = std::get_if<quillet::GradientFile::FileContents>(&document)) {
        const auto again = quillet::GradientFile::read(quillet::GradientFile::write(contents->stops, contents->name));
        const auto *reread = std::get_if<quillet::GradientFile::FileContents>(&again);
        FUZZ_CHECK(reread && reread->stops.size() == contents->stops.size() && reread->name == contents->name);
        for (std::size_t k = 0; k < contents->stops.size(); ++k)
            FUZZ_CHECK(reread->stops[k]._color == contents->stops[k]._color);
    }
    return 0;
}
