#pragma once

#include "colorgradient.h"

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
//   Red above 1 for t in [0.121, 0.176], up to 1.031
// or "Stays within [0, 1]". At most MaxExcursionLines excursion lines; a
// further line counts the rest.
QStringList fitReportLines(const FitReport &report);
constexpr int MaxExcursionLines = 4;

// The title, then the report's lines.
QString colorMapSummary(const ColorMap &map);

// {"function", "weight", "mix", "coefficients": [[r, g, b] x 7],
//  "report": {"red"|"green"|"blue": {"deviation", "deviation255", "at",
//                                    "outside": [{"from", "to", "extreme"}]}}}
// The coefficients are the single-precision values, exactly.
QJsonObject colorMapJson(const ColorMap &map, const QString &functionName);

} // namespace quillet
