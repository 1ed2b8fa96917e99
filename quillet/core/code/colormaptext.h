#pragma once

#include "core/colorgradient.h"
#include "core/code/colormapcode.h"
#include "core/diagnostics.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// Texts about one fitted colour map, shared by the preview's tooltip and the
// command-line exporter so that both say the same of the same map.
namespace quillet {

// As the copy selector names the map: "unweighted stops, Oklab mix",
// "RGB-spaced stops, RGB mix", "Oklab-spaced stops, Oklab mix", ...
QString colorMapTitle(GradientWeight weight, GradientMix mix);

// The map's report in a few lines of plain ASCII:
//   Largest deviation 1.84/255, green at t = 0.502
//   deltaE OK from the gradient: largest 0.0312, mean 0.0081   (where known)
//   Jumps by 9.8/255 where t wraps (green)       (a cyclic map: Wraps seamlessly)
//   Red above 1 for t in [0.121, 0.176], up to 1.031
// or "Stays within [0, 1]". At most MaxExcursionLines excursion lines; a
// further line counts the rest.
QStringList fitReportLines(const FitReport &report);
constexpr int MaxExcursionLines = 4;

// The title, then the report's lines.
QString colorMapSummary(const ColorMap &map);

// {"function", "form": "polynomial", "weight", "mix",
//  "coefficients": [[r, g, b] x 7],
//  "report": {"red"|"green"|"blue": {"deviation", "deviation255", "at",
//                                    "rms", "wrapJump", "slopeJump",
//                                    "outside": [{"from", "to", "extreme"}]}}}
// The coefficients are the single-precision values, exactly.
QJsonObject colorMapJson(const ColorMap &map, const QString &functionName);
// The same for a map of any basis, with "form" "polynomial", "cyclic" or
// "cosine", "linear", the gradient's "space" and "hue" (hue "none" for the
// RGB mix), and "coefficientNames" beside the coefficients (c0 ... c6,
// a0 a1 b1 ..., or a b c d; a cosine palette's also as "a", "b", "c", "d").
QJsonObject fittedMapJson(const FittedMap &map, const QString &functionName);
// {"function", "form": "exact", "weight", "mix", "linear", "space", "hue",
//  "stops": [[x, y, z] in the mix space], "weights": [w_0 ... w_(n-1)]}
// and, with a hue path, "ends": the segments' ends in OKLCH.
QJsonObject exactGradientJson(const ExactGradient &gradient, bool linear, const QString &functionName);

// {"lightnessMin", "lightnessMax", "lightnessTurns", "stepMin", "stepMean",
//  "stepMax", "stepCV", "cvd": {"protanopia"|"deuteranopia"|"tritanopia":
//  {"neighbourMin", "neighbourPair": [k, k + 1 mod n], "allPairsMin",
//   "allPairsPair": [i, j]}}}
QJsonObject diagnosticsJson(const Diagnostics &diagnostics);

// "polynomial", "cyclic", "exact", "cosine".
QString mapFormName(MapForm form);

} // namespace quillet
