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

// The limits that bound what a typo can cost: every command line within them
// finishes within a few seconds and writes a few megabytes at most (the stop
// list's own are in core/limits.h).
// A fit's work grows with samples times coefficients: 100000 samples of a
// polynomial (7 coefficients), about 21000 of a 16-harmonic series (33).
constexpr qint64 MaxSampleCoefficients = 700000;
// Longer names only make the functions harder to read; glslang refuses
// identifiers of about a thousand characters.
constexpr int MaxNameLength = 64;

// Runs the exporter on a command line (arguments[0] is the program's name).
// readInput(n) gives at most n bytes of standard input, all of it when there
// are fewer; it is called only for "--stops -".
ExportOutcome exportColorMaps(const QStringList &arguments, const std::function<QByteArray(qint64)> &readInput);

} // namespace quillet
