#include "cli/colormapexport.h"

#include "cli/exportrequest.h"
#include "cli/exportsource.h"
#include "cli/exportwriting.h"
#include "core/code/reporttext.h"

namespace quillet {

namespace {

constexpr auto Program = "quillet-colormap";

ExportOutcome run(const QStringList &arguments, const std::function<QByteArray(qint64)> &readInput)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    addExportOptions(parser, help, version);
    if (!parser.parse(arguments))
        throw CommandRefusal(parser.errorText());
    ExportOutcome outcome;
    if (parser.isSet(help)) {
        outcome.output = parser.helpText().toUtf8();
        if (!outcome.output.endsWith('\n'))
            outcome.output += '\n';
        return outcome;
    }
    if (parser.isSet(version)) {
        outcome.output = QStringLiteral("%1 %2\n").arg(QLatin1String(Program), QStringLiteral(QUILLET_VERSION)).toUtf8();
        return outcome;
    }

    const ExportRequest request = readExportRequest(parser);
    const SourceGradient source = readSource(parser, request, readInput);
    if (!request.writesFile()) {
        outcome.output = writeMaps(request, source);
        return outcome;
    }
    const WrittenGradient written = writeGradientFile(request, source);
    outcome.output = written.bytes;
    // How closely another program draws what it was given, where it blends
    // otherwise: on standard error, beside the file on standard output.
    if (const QByteArray stated = statedFaithfulness(written); !stated.isEmpty())
        outcome.error = QByteArray(Program) + ": --format " + request.format.file->id.toUtf8() + ": " + stated + '\n';
    return outcome;
}

} // namespace

ExportOutcome exportColorMaps(const QStringList &arguments, const std::function<QByteArray(qint64)> &readInput)
{
    try {
        return run(arguments, readInput);
    } catch (const CommandRefusal &refusal) {
        ExportOutcome outcome;
        outcome.status = ExportRefused;
        // The refusal may quote the command line or a stop file: never raw
        // to the terminal, and never at any length.
        outcome.error = QByteArray(Program) + ": " + QByteArray::fromStdString(printable(refusal.what(), 500)) + '\n';
        return outcome;
    }
}

} // namespace quillet
