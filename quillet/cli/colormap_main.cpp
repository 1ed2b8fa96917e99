// quillet-colormap: a gradient's colour maps from the command line.
#include "cli/colormapexport.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const quillet::ExportOutcome outcome = quillet::exportColorMaps(QCoreApplication::arguments(), [](qint64 limit) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return QByteArray();
        // read() stops at the first chunk a pipe has ready; gather to the end.
        QByteArray bytes;
        while (bytes.size() < limit) {
            const QByteArray chunk = input.read(limit - bytes.size());
            if (chunk.isEmpty())
                break;
            bytes += chunk;
        }
        return bytes;
    });
    std::fwrite(outcome.output.constData(), 1, std::size_t(outcome.output.size()), stdout);
    std::fwrite(outcome.error.constData(), 1, std::size_t(outcome.error.size()), stderr);
    return std::fflush(stdout) == 0 ? outcome.status : 1;
}
