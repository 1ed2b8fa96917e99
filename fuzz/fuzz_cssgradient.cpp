// CSS colours and gradients on any text: a colour or nothing, a gradient of
// 2 to 32 finite stops or a refusal that says why, never a crash or a hang.
// A gradient that reads, written back as CSS, reads again to as many stops
// within 8 bits.
#include "core/css/csscolor.h"
#include "core/formats/gradientformats.h"
#include "importcheck.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool finite(const Color &c)
{
    return std::isfinite(c._color.x) && std::isfinite(c._color.y) && std::isfinite(c._color.z);
}

bool sameBytes(const Color &a, const Color &b)
{
    for (int k = 0; k < 3; ++k) {
        const auto byte = [](float c) { return std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f); };
        if (byte(a._color[k]) != byte(b._color[k]))
            return false;
    }
    return true;
}

} // namespace

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<Color> colour = quillet::readCssColor(QString::fromUtf8(bytes)))
        FUZZ_CHECK(finite(*colour));
    const quillet::ImportResult result = quillet::readCssGradient(bytes);
    const quillet::ImportedGradient *imported = checkImport(result);
    if (!imported)
        return 0;
    const quillet::ImportedGradient &read = *imported;
    // Clamping to the 8 bits of hex can make neighbours equal, and the last
    // equal to the first, which the closing rule then drops: compare only
    // where the stops stay apart in 8 bits.
    const bool apart = !sameBytes(read.stops.back(), read.stops.front());
    const QByteArray css = quillet::writeGradient(ColorGradient(read.stops), GradientWeight::Unweighted, GradientMix::RGB,
                                                  quillet::gradientFormat(QStringLiteral("css")));
    const quillet::ImportResult again = quillet::readCssGradient(css);
    const auto *reread = std::get_if<quillet::ImportedGradient>(&again);
    FUZZ_CHECK(reread || !apart);
    if (reread && apart) {
        FUZZ_CHECK(reread->stops.size() == read.stops.size());
        for (std::size_t k = 0; k < read.stops.size() && k < reread->stops.size(); ++k)
            FUZZ_CHECK(sameBytes(reread->stops[k], read.stops[k]));
    }
    return 0;
}
