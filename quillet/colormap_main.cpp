// quillet-colormap: a gradient's colour maps from the command line.
#include "colormapexport.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    // The callback gives an empty array if standard input cannot be opened.
    const quillet::ExportOutcome outcome = quillet::exportColorMaps(QCoreApplication::arguments(), [] {
        QFile input;
        return input.open(stdin, QIODevice::ReadOnly) ? input.readAll() : QByteArray();
    });
    std::fwrite(outcome.output.constData(), 1, std::size_t(outcome.output.size()), stdout);
    std::fwrite(outcome.error.constData(), 1, std::size_t(outcome.error.size()), stderr);
    // Both texts are written whatever the status; a failed flush of stdout makes the exit status 1
    // even after a successful export.
    return std::fflush(stdout) == 0 ? outcome.status : 1;
}
