#pragma once

#include "cli/exportrequest.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace quillet {

// The gradient the command line gives: stops, what a file calls it (the
// imported one's name, or the file it came from), its blend.
struct SourceGradient {
    std::vector<Color> stops;
    QString name;
    Blend blend;
    StopPins pins;
};

// The stops as arguments, a list of them (--stops, "-" for standard input,
// each stop a colour and up to two positions as CSS writes them: "#ff0000
// 30%"),
// which readInput gives) or a gradient file (--gradient), with the request's
// blend over the file's.
SourceGradient readSource(const QCommandLineParser &parser, const ExportRequest &request,
                          const std::function<QByteArray(qint64)> &readInput);

} // namespace quillet
