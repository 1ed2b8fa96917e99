#pragma once

#include "core/color.h"

#include <QString>

#include <optional>

namespace quillet {

// What a gradient may hold, wherever stops come from: the document, the
// importers, the drawn gradient and the exporter.
//
// A gradient has MinimumStops to MaximumStops stops, each three finite
// components in RGB no larger than LargestComponent.
constexpr int MinimumStops = 2;
constexpr int MaximumStops = 32;
// The largest size of a stop's component: the fit's powers of values beyond
// it leave single precision, and the code written from it would hold
// infinities.
constexpr float LargestComponent = 1e6f;

// The exporter's list of stops (--stops) is a fit's input, not a gradient to
// edit: it may be longer, within limits that bound what a typo can cost.
constexpr int MostListedStops = 4096;
// A stop list is a few lines; anything longer is not one (and /dev/zero or an
// endless pipe must not fill the memory).
constexpr qint64 LargestStopListBytes = 1 << 20;

// A colour as a stop: nothing for components that are not finite or beyond
// ±LargestComponent.
std::optional<Color> stopOf(float red, float green, float blue);
// Why a colour cannot be a stop ("a component is 1e+37, beyond ±1,000,000");
// nothing when it can.
std::optional<QString> whyNoStop(const Color &color);

} // namespace quillet
