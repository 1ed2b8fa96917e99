/*
 * Splits text into lines, words refusals, and puts the stops a reader has collected through the
 * checks they share. The order in finishedImport matters: the repeated closing stop goes before
 * the count, so 33 colours whose last repeats the first still pass as 32.
 */
#include "core/formats/importedgradient.h"

#include "core/colorgradient.h"
#include "core/limits.h"

namespace quillet {

namespace {

bool sameRgb(const Color &a, const Color &b)
{
    return a._color == b._color;
}

} // namespace

QStringList textLines(const QByteArray &text)
{
    QString lines = QString::fromUtf8(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Pairs are replaced before lone carriage returns; the other way round, a Windows ending would
    // count as two lines and shift the line numbers in refusals.
    lines.replace(u'\r', u'\n');
    return lines.split(u'\n');
}

ImportRefusal lineRefusal(qsizetype line, const QString &why)
{
    return {QStringLiteral("line %1: %2").arg(line + 1).arg(why)};
}

ImportResult finishedImport(ImportedGradient gradient, Closing closing)
{
    for (std::size_t k = 0; k < gradient.stops.size(); ++k)
        if (const std::optional<QString> why = quillet::whyNoStop(gradient.stops[k]))
            return ImportRefusal{QStringLiteral("colour %1: %2").arg(k + 1).arg(*why)};
    // With pins, a last stop equal to the first closes the loop only where
    // it is at 1: the closing segment draws it so.
    if (closing == Closing::Closes && gradient.stops.size() > 1 && sameRgb(gradient.stops.back(), gradient.stops.front())
        && (gradient.pins.empty() || gradient.pins.back() == 1.0)) {
        gradient.stops.pop_back();
        // Pins run parallel to the stops, so both lists lose their last entry together.
        if (!gradient.pins.empty())
            gradient.pins.pop_back();
    }
    // Unusable pins don't refuse the import: the colours stay, unpinned.
    if (ColorGradient::whyNoPins(gradient.pins, gradient.stops.size()) || !ColorGradient::anyPinned(gradient.pins))
        gradient.pins.clear();
    if (gradient.stops.size() > std::size_t(MaximumStops))
        return ImportRefusal{QStringLiteral("%1 colours: a gradient has at most %2").arg(gradient.stops.size()).arg(MaximumStops)};
    // Two equal colours without pins end here, since the closing rule has left one.
    if (gradient.stops.size() < 2)
        return ImportRefusal{QStringLiteral("%1 colour%2: a gradient needs 2 at least")
                                 .arg(gradient.stops.size())
                                 .arg(gradient.stops.size() == 1 ? QString() : QStringLiteral("s"))};
    return gradient;
}

} // namespace quillet
