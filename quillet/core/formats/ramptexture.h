#pragma once

#include "core/colorgradient.h"

#include <QByteArray>

#include <vector>

namespace quillet {

// A lookup texture of a gradient's band: texel i of N holds the band at
// t = (i + 0.5) / N, so that texture(ramp, vec2(t, 0.5)) with repeat
// wrapping draws the cyclic gradient; every row alike.

// The texels as stored values (sRGB-encoded), one colour each.
std::vector<Color> rampTexels(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, int size);

// Whether any texel leaves 0..1 (an 8-bit texture clamps it).
bool rampLeavesUnit(const std::vector<Color> &texels);

// An uncompressed scanline OpenEXR file of linear-light RGB (each stored
// value decoded by the sRGB curve, values beyond 1 kept): half floats, or
// single floats with `singles`.
QByteArray openExrRamp(const std::vector<Color> &texels, int height, bool singles);

} // namespace quillet
