/*
 * Describes a fitted colour map, as short text for people and as JSON for programs. The title
 * comes from the map's weight and mix, the lines below it from its fit report, and the summary
 * joins the two. The text rounds its numbers and limits how many excursions it spells out, while
 * the JSON carries the same report unrounded and in full.
 */
#include "colormaptext.h"

#include <QJsonArray>

#include <cstddef>

namespace quillet {

namespace {

QString spacing(GradientWeight weight)
{
    switch (weight) {
    case GradientWeight::Unweighted:
        return QStringLiteral("unweighted stops");
    case GradientWeight::RGB:
        return QStringLiteral("RGB-spaced stops");
    case GradientWeight::Oklab:
        return QStringLiteral("Oklab-spaced stops");
    }
    // Reached only by a value outside the enumerators. Without a default case, compilers can warn
    // when a new enumerator is not handled.
    return {};
}

QString fixed(double value, int decimals)
{
    // The 'f' format never switches to an exponent, so a tiny value shows as 0.000.
    return QString::number(value, 'f', decimals);
}

QString capitalised(QString text)
{
    // Indexing an empty string would be out of range.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

QString colorMapTitle(GradientWeight weight, GradientMix mix)
{
    return QStringLiteral("%1, %2 mix").arg(spacing(weight), gradientMixName(mix));
}

QStringList fitReportLines(const FitReport &report)
{
    const int worst = report.worstChannel();
    const ChannelReport &worstChannel = report.channels[std::size_t(worst)];
    // Deviations are kept on the 0..1 scale and shown in 8-bit steps: 0.0072 becomes 1.84/255.
    QStringList lines{QStringLiteral("Largest deviation %1/255, %2 at t = %3")
                          .arg(fixed(worstChannel.deviation * 255.0, 2), channelName(worst),
                               fixed(worstChannel.at, 3))};
    int excursions = 0;
    for (int channel = 0; channel < 3; ++channel)
        for (const Excursion &excursion : report.channels[std::size_t(channel)].excursions) {
            // Excursions over the limit are still counted, across all three channels together.
            // With six, four get a line and the closing line says 2 more.
            if (++excursions > MaxExcursionLines)
                continue;
            // The sign of the extreme is enough to tell the side: a negative one lies below 0, and
            // the rest are taken as above 1.
            const bool below = excursion.extreme < 0.0;
            lines << QStringLiteral("%1 %2 for t in [%3, %4], %5 %6")
                         .arg(capitalised(channelName(channel)),
                              below ? QStringLiteral("below 0") : QStringLiteral("above 1"),
                              fixed(excursion.from, 3), fixed(excursion.to, 3),
                              below ? QStringLiteral("down to") : QStringLiteral("up to"),
                              fixed(excursion.extreme, 3));
        }
    if (excursions == 0)
        lines << QStringLiteral("Stays within [0, 1]");
    else if (excursions > MaxExcursionLines)
        lines << QStringLiteral("and %1 more times outside [0, 1]").arg(excursions - MaxExcursionLines);
    return lines;
}

QString colorMapSummary(const ColorMap &map)
{
    // Only the first letter changes: "unweighted stops" starts with a capital here, and
    // "RGB-spaced stops" stays as it is.
    return (QStringList{capitalised(colorMapTitle(map.weight, map.mix))} + fitReportLines(map.report))
        .join(QLatin1Char('\n'));
}

QJsonObject colorMapJson(const ColorMap &map, const QString &functionName)
{
    QJsonArray coefficients;
    for (const glm::vec3 &c : map.coefficients)
        coefficients.append(QJsonArray{double(c.x), double(c.y), double(c.z)});
    QJsonObject report;
    for (int channel = 0; channel < 3; ++channel) {
        const ChannelReport &fit = map.report.channels[std::size_t(channel)];
        // Stays an empty array for a channel without excursions, so the "outside" key is present
        // for each channel.
        QJsonArray outside;
        for (const Excursion &excursion : fit.excursions)
            outside.append(QJsonObject{{QStringLiteral("from"), excursion.from},
                                       {QStringLiteral("to"), excursion.to},
                                       {QStringLiteral("extreme"), excursion.extreme}});
        report.insert(channelName(channel), QJsonObject{{QStringLiteral("deviation"), fit.deviation},
                                                        {QStringLiteral("deviation255"), fit.deviation * 255.0},
                                                        {QStringLiteral("at"), fit.at},
                                                        {QStringLiteral("outside"), outside}});
    }
    return QJsonObject{{QStringLiteral("function"), functionName},
                       {QStringLiteral("weight"), gradientWeightName(map.weight)},
                       {QStringLiteral("mix"), gradientMixName(map.mix)},
                       {QStringLiteral("coefficients"), coefficients},
                       {QStringLiteral("report"), report}};
}

} // namespace quillet
