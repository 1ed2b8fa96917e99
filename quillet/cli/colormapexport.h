#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

// quillet-colormap: a gradient's colour maps as GLSL or HLSL functions, or as
// JSON with their fit reports, from the command line.
namespace quillet {

struct ExportOutcome {
    // 0 done, 2 refused (nothing on standard output, one line on standard error).
    int status = 0;
    QByteArray output;
    QByteArray error;
};

constexpr int ExportRefused = 2;

// Runs the exporter on a command line (arguments[0] is the program's name).
// readInput(n) gives at most n bytes of standard input, all of it when there
// are fewer; it is called only for "--stops -".
ExportOutcome exportColorMaps(const QStringList &arguments, const std::function<QByteArray(qint64)> &readInput);

} // namespace quillet
