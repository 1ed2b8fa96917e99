#pragma once

#include "core/color.h"

#include <QString>

#include <optional>

namespace quillet {

// Every size, count and magnitude the program holds to, in one place, and
// the words its messages give them in.
//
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
// The exporter's other limits bound what a typo can cost: every command line
// within them finishes within a few seconds and writes a few megabytes at
// most. The samples of a fit: far more than a smooth map needs.
constexpr int MinSamples = 7;
constexpr int MaxSamples = 100000;
// A fit's work grows with samples times coefficients: 100000 samples of a
// polynomial (7 coefficients), about 21000 of a 16-harmonic series (33).
constexpr qint64 MaxSampleCoefficients = 700000;
// Longer names only make the functions harder to read; glslang refuses
// identifiers of about a thousand characters.
constexpr int MaxNameLength = 64;
// A GIMP gradient of more segments is refused by its count before any is
// read: no gradient here holds more than MaximumStops stops, and a segment
// round the hue takes a few.
constexpr int MostReadSegments = 4096;
// The largest text file read whole: a gradient file of any format, a pasted
// gradient, the exporter's stop list, the stored history. Each is a few
// kilobytes; anything longer is not one (and /dev/zero or an endless pipe
// must not fill the memory).
constexpr qint64 LargestTextFileBytes = qint64(1) << 20;

// The samples of the gradient every fit the program makes takes: the
// document's maps, the copies, the diagnostics, the exporter's default.
constexpr int MapSamples = 256;

// A size as messages give it: "1 MiB", "256 MiB", "1 GiB", else bytes.
QString sizeText(qint64 bytes);
// LargestComponent as messages give it: "±1,000,000".
QString largestComponentText();

// A colour as a stop: nothing for components that are not finite or beyond
// ±LargestComponent.
std::optional<Color> stopOf(float red, float green, float blue);
// Why a colour cannot be a stop ("a component is 1e+37, beyond ±1,000,000");
// nothing when it can.
std::optional<QString> whyNoStop(const Color &color);

// A lookup texture's texels along and rows: within what a texture of any
// engine holds, and 16 Mi texels at most.
constexpr int MinRampSize = 2;
constexpr int MaxRampSize = 16384;
constexpr int MaxRampHeight = 1024;

} // namespace quillet
