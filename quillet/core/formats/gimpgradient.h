#pragma once

#include "core/formats/importedgradient.h"

namespace quillet {

// A GIMP gradient (.ggr): "GIMP Gradient", an optional "Name:" line, the
// segment count, then per segment left, middle, right, the left colour
// RGBA, the right colour RGBA, blend and colouring type, and in newer files
// the two endpoint colour types (13 or 15 numbers). Stops: each segment's
// left colour and the last one's right colour; a joint where one segment's
// right colour differs from the next one's left gives both. A segment
// coloured in HSV (clockwise or not) is sampled at each sixth of the hue
// circle it passes, within the 32 stops, so the stops follow the hue.
//
// Written: one linear RGB segment between each two knots, the colours as
// shortest floats (read back bit for bit).
ImportResult readGimpGradient(const QByteArray &text);

} // namespace quillet
