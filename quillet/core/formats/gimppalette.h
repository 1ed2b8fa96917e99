#pragma once

#include "core/formats/importedgradient.h"

namespace quillet {

// A GIMP palette (.gpl): "GIMP Palette", optional "Name:" and "Columns:"
// lines, "#" comments, then "R G B" from 0 to 255 with an optional name.
// Written: the stops as 0-255, whatever the spacing and mix.
ImportResult readGimpPalette(const QByteArray &text);

} // namespace quillet
