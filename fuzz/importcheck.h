#pragma once

#include "fuzzing.h"
#include "gradientimport.h"

#include <cmath>

// What every gradient reader promises of any input: a refusal that says
// why, or 2 to 32 stops, each finite. The gradient read, if any, inside
// `result`.
inline const quillet::ImportedGradient *checkImport(const quillet::ImportResult &result)
{
    if (const auto *refused = std::get_if<quillet::ImportRefusal>(&result)) {
        FUZZ_CHECK(!refused->why.isEmpty());
        return nullptr;
    }
    const auto &read = std::get<quillet::ImportedGradient>(result);
    FUZZ_CHECK(read.stops.size() >= 2 && read.stops.size() <= 32);
    for (const Color &stop : read.stops)
        FUZZ_CHECK(std::isfinite(stop._color.x) && std::isfinite(stop._color.y) && std::isfinite(stop._color.z));
    return &read;
}
