#pragma once

#include "cli/exportsource.h"

#include <QByteArray>

namespace quillet {

// The gradient as the file of --format, for one spacing and mix, with the
// keys written for another program's file.
WrittenGradient writeGradientFile(const ExportRequest &request, const SourceGradient &source);

// For a file whose program blends otherwise than the band: "12 keys,
// largest difference 0.62/255, deltaE OK 0.0012"; empty where it draws the
// stops as they are.
QByteArray statedFaithfulness(const WrittenGradient &written);

// The maps of the request's bands: code in its language, or JSON with the
// fit reports and diagnostics.
QByteArray writeMaps(const ExportRequest &request, const SourceGradient &source);

} // namespace quillet
