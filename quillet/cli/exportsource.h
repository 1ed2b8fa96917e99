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
};

// The stops as arguments, a list of them (--stops, "-" for standard input,
// which readInput gives) or a gradient file (--gradient), with the request's
// blend over the file's.
SourceGradient readSource(const QCommandLineParser &parser, const ExportRequest &request,
                          const std::function<QByteArray(qint64)> &readInput);

} // namespace quillet
