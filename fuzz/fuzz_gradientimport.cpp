// The readers of other programs' gradients, and Quillet's own files, on
// any bytes: a result of 2 to 32 finite stops or a refusal that says why,
// never a crash; a Quillet gradient that reads writes back to the same
// stops.
#include "fuzzing.h"
#include "gradientdocument.h"
#include "gradientimport.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

void checkResult(const quillet::ImportResult &result)
{
    if (const auto *refused = std::get_if<quillet::ImportRefusal>(&result)) {
        FUZZ_CHECK(!refused->why.isEmpty());
        return;
    }
    const auto &read = std::get<quillet::ImportedGradient>(result);
    FUZZ_CHECK(read.stops.size() >= 2 && read.stops.size() <= 32);
    for (const Color &stop : read.stops)
        FUZZ_CHECK(std::isfinite(stop._color.x) && std::isfinite(stop._color.y) && std::isfinite(stop._color.z));
}

} // namespace

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkResult(quillet::readGimpGradient(bytes));
    checkResult(quillet::readGimpPalette(bytes));
    checkResult(quillet::readAnyGradient(bytes));
    const auto document = GradientDocument::read(bytes);
    if (const auto *contents = std::get_if<GradientDocument::FileContents>(&document)) {
        const auto again = GradientDocument::read(GradientDocument::write(contents->stops, contents->name));
        const auto *reread = std::get_if<GradientDocument::FileContents>(&again);
        FUZZ_CHECK(reread && reread->stops.size() == contents->stops.size() && reread->name == contents->name);
        for (std::size_t k = 0; k < contents->stops.size(); ++k)
            FUZZ_CHECK(reread->stops[k]._color == contents->stops[k]._color);
    }
    return 0;
}
