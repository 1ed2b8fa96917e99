// SVG gradients on any bytes: 2 to 32 finite stops or a refusal that says
// why, never a crash, a hang or an entity expanded.
#include "fuzzing.h"
#include "gradientimport.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const quillet::ImportResult result = quillet::readSvgGradient(bytes);
    if (const auto *refused = std::get_if<quillet::ImportRefusal>(&result)) {
        FUZZ_CHECK(!refused->why.isEmpty());
        return 0;
    }
    const auto &read = std::get<quillet::ImportedGradient>(result);
    FUZZ_CHECK(read.stops.size() >= 2 && read.stops.size() <= 32);
    FUZZ_CHECK(!bytes.contains("<!DOCTYPE") && !bytes.contains("<!doctype"));
    for (const Color &stop : read.stops)
        FUZZ_CHECK(std::isfinite(stop._color.x) && std::isfinite(stop._color.y) && std::isfinite(stop._color.z));
    return 0;
}
