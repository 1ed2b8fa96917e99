#pragma once

#include "core/formats/importedgradient.h"

namespace quillet {

// The first linear-gradient(), radial-gradient() or conic-gradient() (or
// its repeating- or -webkit- form) in a CSS text, strings and url()s
// passed over: its colour stops in order, in any colour syntax
// readCssColor reads. Directions, positions, hints and the interpolation
// space are read and dropped; a first argument that is none of them is a
// colour stop, or refused by name.
//
// Written: linear-gradient(to right, #rrggbb p%, ..., #stop0 100%); in the
// linear space exactly, the stops alone: "to right in srgb-linear" (RGB
// mix), "in oklab" or "in oklch <path> hue" (Oklab mix). Clamped to 0..1,
// rounded to 8 bits.
ImportResult readCssGradient(const QByteArray &text);

} // namespace quillet
