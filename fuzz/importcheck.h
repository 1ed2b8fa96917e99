#pragma once

#include "fuzzing.h"
#include "core/formats/cssgradient.h"
#include "core/formats/gimpgradient.h"
#include "core/formats/gimppalette.h"
#include "core/formats/gradientformats.h"
#include "core/formats/svggradient.h"

#include <cmath>

// What every gradient reader promises of any input: a refusal that says
// why, or 2 to 32 stops, each within ±1,000,000, and pins a gradient can
// hold (one per stop, in order, within 0..1) or none. The gradient read, if
// any, inside `result`.
inline const quillet::ImportedGradient *checkImport(const quillet::ImportResult &result)
{
    if (const auto *refused = std::get_if<quillet::ImportRefusal>(&result)) {
        FUZZ_CHECK(!refused->why.isEmpty());
        return nullptr;
    }
    const auto &read = std::get<quillet::ImportedGradient>(result);
    FUZZ_CHECK(read.stops.size() >= 2 && read.stops.size() <= 32);
    for (const Color &stop : read.stops)
        for (int c = 0; c < 3; ++c)
            FUZZ_CHECK(std::abs(stop._color[c]) <= 1e6f);
    FUZZ_CHECK(!ColorGradient::whyNoPins(read.pins, read.stops.size()));
    return &read;
}
