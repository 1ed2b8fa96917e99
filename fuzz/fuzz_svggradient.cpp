// SVG gradients on any bytes: 2 to 32 finite stops or a refusal that says
// why, never a crash or a hang.
#include "importcheck.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkImport(quillet::readSvgGradient(bytes));
    return 0;
}
