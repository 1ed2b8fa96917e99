/*
 * Gathers the gradient a command line names into stops, pins, name and blend, from one source at
 * most: arguments, a list of lines, or a gradient file. Arguments and list lines go through the
 * same stop parser and are then placed together, while a gradient file arrives with stops and pins
 * of its own. The paths meet again at the stop count checks. The request's blend choices are
 * applied last, so they win over a file's. Whatever is refused here leaves as a CommandRefusal.
 */
#include "cli/exportsource.h"

#include "core/css/csscolor.h"
#include "core/css/cssnumber.h"
#include "core/css/csstext.h"
#include "core/stopposition.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quillet {

namespace {

// A stop as CSS writes a colour stop, read as a file's stops are: #ff000080
// is red, its alpha dropped, as everywhere else in Quillet; then up to two
// positions, percentages from 0 % to 100 %.
PositionedStop stop(const QString &text, const QString &where)
{
    QString trimmed = text.trimmed();
    std::vector<double> positions;
    // Text that reads as a colour on its own skips the search for positions and is never taken
    // apart.
    if (!readCssColor(trimmed)) {
        QList<CssPiece> words = topLevelCssPieces(trimmed, 0, trimmed.size(), isCssSpace);
        // Empty pieces would stop the loop below early, as words.back() has to be a real word.
        words.erase(std::remove_if(words.begin(), words.end(), [](const CssPiece &w) { return w.text.trimmed().isEmpty(); }),
                    words.end());
        // Positions are taken from the end, and one word is always left for the colour. From "#f00
        // 10% 20%" the loop takes 20%, then puts 10% in front of it, giving {0.1, 0.2} and leaving
        // "#f00".
        while (words.size() > 1 && positions.size() < 2) {
            const QString word = words.back().text.trimmed();
            const std::optional<CssDimension> length = readCssDimension(word);
            if (!length)
                break;
            if (length->unit != QLatin1String("%"))
                throw CommandRefusal(QStringLiteral("%1a stop's position is a percentage, not '%2'").arg(where, word));
            // Written as a negation so that NaN, which fails both comparisons, is refused too.
            if (!(length->value >= 0.0 && length->value <= 100.0))
                throw CommandRefusal(QStringLiteral("%1a stop's position is from 0% to 100%, not '%2'").arg(where, word));
            positions.insert(positions.begin(), length->value / 100.0);
            // The offsets were counted in the uncut text. They still hold because text is only
            // ever cut from the right.
            trimmed = trimmed.left(words.back().offset).trimmed();
            words.pop_back();
        }
    }
    const std::optional<Color> color = readCssColor(trimmed);
    if (!color) {
        // A specific reason is preferred; the general message quotes the whole text, positions
        // included.
        if (const std::optional<QString> why = whyNoCssColor(trimmed))
            throw CommandRefusal(where + *why);
        throw CommandRefusal(QStringLiteral("%1not a colour: '%2'").arg(where, text));
    }
    if (const std::optional<QString> why = whyNoStop(*color))
        throw CommandRefusal(where + *why);
    return {*color, positions};
}

std::vector<PositionedStop> stopsFromFile(const QString &path, const std::function<QByteArray(qint64)> &readInput)
{
    QByteArray bytes;
    if (path == QLatin1String("-")) {
        // One byte over the limit is enough to tell an oversized input without reading all of it.
        bytes = readInput(LargestTextFileBytes + 1);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw CommandRefusal(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        bytes = file.read(LargestTextFileBytes + 1);
        // A failed read returns too little or nothing, which would otherwise pass for a short or
        // empty list.
        if (file.error() != QFileDevice::NoError)
            throw CommandRefusal(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    const QString name = path == QLatin1String("-") ? QStringLiteral("standard input") : path;
    if (bytes.size() > LargestTextFileBytes)
        throw CommandRefusal(QStringLiteral("%1 is over %2 bytes: not a list of stops").arg(name).arg(LargestTextFileBytes));
    std::vector<PositionedStop> stops;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    // Blank lines are skipped but still counted, so a message such as "stops.txt:3: " gives the
    // line as an editor numbers it.
    for (qsizetype k = 0; k < lines.size(); ++k)
        if (!lines[k].trimmed().isEmpty()) {
            if (stops.size() == std::size_t(MostListedStops))
                throw CommandRefusal(QStringLiteral("%1 holds more than %2 stops").arg(name).arg(MostListedStops));
            stops.push_back(stop(lines[k], QStringLiteral("%1:%2: ").arg(name).arg(k + 1)));
        }
    return stops;
}

} // namespace

SourceGradient readSource(const QCommandLineParser &parser, const ExportRequest &request,
                          const std::function<QByteArray(qint64)> &readInput)
{
    SourceGradient source;
    std::vector<Color> &stops = source.stops;
    std::vector<PositionedStop> listed;
    // Two or more sources are refused. With none, the last branch finds no arguments and the empty
    // check below refuses.
    const int sources = int(parser.isSet(QStringLiteral("stops"))) + int(parser.isSet(QStringLiteral("gradient")))
                        + int(!parser.positionalArguments().isEmpty());
    if (sources > 1)
        throw CommandRefusal(QStringLiteral("give the stops as arguments, with --stops or with --gradient, only one of them"));
    if (parser.isSet(QStringLiteral("gradient"))) {
        const QString path = parser.value(QStringLiteral("gradient"));
        if (!QFile::exists(path))
            throw CommandRefusal(QStringLiteral("cannot read %1: No such file or directory").arg(path));
        const quillet::ImportResult read = quillet::importGradientFile(path);
        if (const auto *refusal = std::get_if<quillet::ImportRefusal>(&read))
            throw CommandRefusal(QStringLiteral("cannot read gradient %1: %2").arg(path, refusal->why));
        const auto &imported = std::get<quillet::ImportedGradient>(read);
        stops = imported.stops;
        source.pins = imported.pins;
        // A nameless import is called after its file: "warm.dusk.ggr" gives "warm.dusk".
        source.name = imported.name.isEmpty() ? QFileInfo(path).completeBaseName() : imported.name;
        source.blend = imported.blend.value_or(Blend{});
    } else if (parser.isSet(QStringLiteral("stops"))) {
        listed = stopsFromFile(parser.value(QStringLiteral("stops")), readInput);
        if (parser.value(QStringLiteral("stops")) != QLatin1String("-"))
            source.name = QFileInfo(parser.value(QStringLiteral("stops"))).completeBaseName();
    } else {
        for (const QString &argument : parser.positionalArguments())
            listed.push_back(stop(argument, {}));
    }
    // Empty after an import, whose stops and pins must not be overwritten.
    if (!listed.empty()) {
        PlacedStops placed = placeAsCss(listed);
        stops = std::move(placed.stops);
        source.pins = std::move(placed.pins);
    }
    if (stops.empty())
        throw CommandRefusal(QStringLiteral("no stops: give colours as arguments or with --stops FILE"));
    // The fixed "1 stop" relies on the empty case being refused just above.
    if (stops.size() < std::size_t(quillet::MinimumStops))
        throw CommandRefusal(QStringLiteral("1 stop: a gradient needs %1 at least").arg(quillet::MinimumStops));
    // Arguments and imports meet this limit here for the first time; a list file met it before its
    // stops were placed.
    if (stops.size() > std::size_t(MostListedStops))
        throw CommandRefusal(QStringLiteral("%1 stops are more than the %2 allowed").arg(stops.size()).arg(MostListedStops));
    // Space and hue are replaced separately, so giving one keeps the file's choice for the other.
    if (request.space)
        source.blend.space = BlendSpace(*request.space);
    if (request.hue)
        source.blend.hue = HuePath(*request.hue);
    return source;
}

} // namespace quillet
