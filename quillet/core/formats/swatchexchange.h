#pragma once

#include "core/color.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace quillet {

// An Adobe Swatch Exchange file of named colours (ungrouped RGB entries,
// components clamped to 0..1): a gradient's stops, or a history of picks.
QByteArray swatchExchange(const std::vector<std::pair<QString, Color>> &swatches);

} // namespace quillet
