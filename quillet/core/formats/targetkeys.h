#pragma once

#include "core/colorgradient.h"
#include "core/formats/gradientknots.h"

#include <QString>

#include <vector>

namespace quillet {

// How another program draws a gradient from its keys (colours at positions
// from 0 to 1), for the formats that carry keys to it.
struct TargetDrawing {
    // Where it blends neighbouring keys, straight: the stored values
    // (Godot 3, ParaView, matplotlib, GMT, Unity), linear light (Blender,
    // Unreal, Godot 4's Linear sRGB) or Oklab of linear light (Godot 4's
    // Oklab, without a hue path).
    enum class Space { Stored, Linear, Oklab };
    Space space = Space::Stored;
    // The most keys it holds; 0 for no limit of its own.
    int mostKeys = 0;
    // Whether it holds colours within 0..1 only (an 8-bit texture, GMT,
    // matplotlib): the gradient is drawn clamped, and that is said.
    bool clamps = false;
};

// Keys for a target, and how close its drawing comes to the gradient.
struct TargetKeys {
    // Positions 0 to 1, never decreasing; colours as stored (sRGB-encoded
    // values), for the writer to convert where its target keeps another
    // encoding.
    std::vector<GradientKnot> keys;
    // The largest difference of the target's drawing from the gradient, in
    // any stored channel (0..1), and in Oklab (deltaE OK).
    double largestDifference = 0.0;
    double largestDeltaE = 0.0;
    // The target blends as the gradient does: its stops are the keys, as
    // they are.
    bool exact = false;
    // Components beyond 0..1 were clamped for a target that clamps.
    bool clamped = false;
};

// The stops as they are where the target blends as the gradient's band
// does (its space and mix, no hue path) and holds them all; otherwise keys
// at the stops and between them, added where the target's drawing is
// furthest off, until it is within one 8-bit step everywhere or the
// target's limit is reached (then the fewest keys that do best: a first
// and a last key, and the rest where the drawing is furthest off). Too
// many keys for the target's budget beyond that: at most MostTargetKeys.
TargetKeys targetKeys(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                      const TargetDrawing &target);

inline constexpr int MostTargetKeys = 1024;

// "largest difference 0.62/255, deltaE OK 0.004", what the notice and the
// exporter's report say of keys; "exact" where the target draws the stops
// as they are; ", clamped to 0..1" after either where it clamped.
QString targetKeysText(const TargetKeys &keys);

} // namespace quillet
