/*
 * Turns fitted maps, exact gradients and diagnostics into report lines for people and JSON objects
 * for programs. For the text, colorMapSummary sets the capitalised title above the lines of
 * fitReportLines, which round their figures through fixed. For the JSON, colorMapJson and
 * fittedMapJson share mapJson, and fittedMapJson then adds its own keys; exactGradientJson and
 * diagnosticsJson build their objects themselves. Nothing here rounds a figure on its way into
 * JSON, so a value there can show more digits than the same one in the text. The functions share
 * no state and can be called in any order.
 */
#include "core/code/colormaptext.h"

#include <QJsonArray>

#include <cstddef>

namespace quillet {

namespace {

// A value outside the enumerators falls through to the empty string, and the title would then
// begin with the comma.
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
    return {};
}

// Format 'f' never changes to an exponent, so a small figure becomes zeros: 0.00004 with 4
// decimals is "0.0000". QString::number ignores the user's locale, so the decimal sign is a point
// everywhere.
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString capitalised(QString text)
{
    // Indexing an empty string would be out of range, hence the test. The parameter is a copy, so
    // the caller's string keeps its case.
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
    // Deviations are fractions of the channel range and are scaled to 8-bit steps here: 0.0072 *
    // 255 = 1.836 is shown as 1.84.
    QStringList lines{QStringLiteral("Largest deviation %1/255, %2 at t = %3")
                          .arg(fixed(worstChannel.deviation * 255.0, 2), channelName(worst),
                               fixed(worstChannel.at, 3))};
    // Both figures are optional and share one line, so the line appears only when both are there;
    // dereferencing an empty one would be undefined.
    if (report.deltaEMax && report.deltaEMean)
        lines << QStringLiteral("deltaE OK from the gradient: largest %1, mean %2")
                     .arg(fixed(*report.deltaEMax, 4), fixed(*report.deltaEMean, 4));
    if (report.cyclic) {
        lines << QStringLiteral("Wraps seamlessly");
    } else {
        // The channel with the largest jump need not be the one with the largest deviation, so it
        // is looked up separately. A wrapJump of 0.0384 gives 9.8/255.
        const int jumping = report.worstJumpChannel();
        lines << QStringLiteral("Jumps by %1/255 where t wraps (%2)")
                     .arg(fixed(report.channels[std::size_t(jumping)].wrapJump * 255.0, 1), channelName(jumping));
    }
    int excursions = 0;
    for (int channel = 0; channel < 3; ++channel)
        for (const Excursion &excursion : report.channels[std::size_t(channel)].excursions) {
            // Counts before it tests and goes on instead of breaking, so the total stays right
            // past the limit. Six excursions give four lines and then "and 2 more times". Channels
            // run red, green, blue, so the later ones lose their lines first.
            if (++excursions > MaxExcursionLines)
                continue;
            // The sign of the extreme alone tells the side: -0.02 is reported as below 0, and
            // whatever is not negative counts as above 1.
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
    // Joining puts line breaks only between the lines, so the text has none at its end.
    return (QStringList{capitalised(colorMapTitle(map.weight, map.mix))} + fitReportLines(map.report))
        .join(QLatin1Char('\n'));
}

namespace {

QJsonArray triples(std::span<const glm::vec3> values)
{
    QJsonArray array;
    // Widening a float to double is exact, so a reader who rounds back to single precision gets
    // the same coefficient.
    for (const glm::vec3 &c : values)
        array.append(QJsonArray{double(c.x), double(c.y), double(c.z)});
    return array;
}

// The part common to both map types, which is why it takes the single fields and not a map. The
// caller supplies the form.
QJsonObject mapJson(MapForm form, GradientWeight weight, GradientMix mix, std::span<const glm::vec3> coefficients,
                    const FitReport &fitReport, const QString &functionName)
{
    QJsonObject report;
    for (int channel = 0; channel < 3; ++channel) {
        const ChannelReport &fit = fitReport.channels[std::size_t(channel)];
        QJsonArray outside;
        for (const Excursion &excursion : fit.excursions)
            outside.append(QJsonObject{{QStringLiteral("from"), excursion.from},
                                       {QStringLiteral("to"), excursion.to},
                                       {QStringLiteral("extreme"), excursion.extreme}});
        // One object per channel, keyed by the channel's name. "outside" is written even when
        // there are no excursions, as an empty array. QJsonObject keeps its keys sorted, so the
        // order of insertion does not show in the output.
        report.insert(channelName(channel), QJsonObject{{QStringLiteral("deviation"), fit.deviation},
                                                        {QStringLiteral("deviation255"), fit.deviation * 255.0},
                                                        {QStringLiteral("at"), fit.at},
                                                        {QStringLiteral("rms"), fit.rms},
                                                        {QStringLiteral("mean"), fit.mean},
                                                        {QStringLiteral("wrapJump"), fit.wrapJump},
                                                        {QStringLiteral("slopeJump"), fit.slopeJump},
                                                        {QStringLiteral("outside"), outside}});
    }
    QJsonObject json{{QStringLiteral("function"), functionName},
                     {QStringLiteral("form"), mapFormName(form)},
                     {QStringLiteral("weight"), gradientWeightName(weight)},
                     {QStringLiteral("mix"), gradientMixName(mix)},
                     {QStringLiteral("coefficients"), triples(coefficients)},
                     {QStringLiteral("report"), report}};
    // The two keys go in together or not at all, and beside "report", not inside it. Readers must
    // test for them.
    if (fitReport.deltaEMax && fitReport.deltaEMean) {
        json.insert(QStringLiteral("deltaEMax"), *fitReport.deltaEMax);
        json.insert(QStringLiteral("deltaEMean"), *fitReport.deltaEMean);
    }
    return json;
}

} // namespace

QString mapFormName(MapForm form)
{
    switch (form) {
    case MapForm::Polynomial:
        return QStringLiteral("polynomial");
    case MapForm::Cyclic:
        return QStringLiteral("cyclic");
    case MapForm::Exact:
        return QStringLiteral("exact");
    case MapForm::Cosine:
        return QStringLiteral("cosine");
    }
    return {};
}

QJsonObject colorMapJson(const ColorMap &map, const QString &functionName)
{
    // A ColorMap is always written as the polynomial form.
    return mapJson(MapForm::Polynomial, map.weight, map.mix, map.coefficients, map.report, functionName);
}

QJsonObject fittedMapJson(const FittedMap &map, const QString &functionName)
{
    QJsonObject json = mapJson(map.form, map.weight, map.mix, map.coefficients, map.report, functionName);
    json.insert(QStringLiteral("linear"), map.linear);
    // Runs parallel to "coefficients": name k belongs to triple k.
    json.insert(QStringLiteral("coefficientNames"), QJsonArray::fromStringList(map.basis().coefficientNames()));
    json.insert(QStringLiteral("space"), blendSpaceName(map.blend.space));
    json.insert(QStringLiteral("hue"), huePathName(map.blend.hue));
    // A cosine palette repeats its coefficients under their own names. This needs at least as many
    // names as coefficients, and names that differ from the keys above, since insert replaces an
    // existing value.
    if (map.form == MapForm::Cosine) {
        const QStringList names = map.basis().coefficientNames();
        for (std::size_t k = 0; k < map.coefficients.size(); ++k) {
            const glm::vec3 &c = map.coefficients[k];
            json.insert(names[qsizetype(k)], QJsonArray{double(c.x), double(c.y), double(c.z)});
        }
    }
    return json;
}

QJsonObject exactGradientJson(const ExactGradient &gradient, bool linear, const QString &functionName)
{
    QJsonArray weights;
    for (const double w : gradient.weights)
        weights.append(w);
    // There is no "report" here, because the gradient itself is written and nothing was fitted.
    QJsonObject json{{QStringLiteral("function"), functionName},
                       {QStringLiteral("form"), mapFormName(MapForm::Exact)},
                       {QStringLiteral("weight"), gradientWeightName(gradient.weight)},
                       {QStringLiteral("mix"), gradientMixName(gradient.mix)},
                       {QStringLiteral("linear"), linear},
                       {QStringLiteral("space"), blendSpaceName(gradient.blend.space)},
                       {QStringLiteral("hue"), huePathName(gradient.blend.hue)},
                       {QStringLiteral("stops"), triples(gradient.stops)},
                       {QStringLiteral("weights"), weights}};
    // The key is left out when there are no ends, so its presence tells a reader that they exist.
    if (!gradient.ends.empty())
        json.insert(QStringLiteral("ends"), triples(gradient.ends));
    return json;
}

QJsonObject diagnosticsJson(const Diagnostics &d)
{
    // A pair of stops becomes an array of its two indices.
    const auto pair = [](const StopPair &p) { return QJsonArray{p.first, p.second}; };
    QJsonObject cvd;
    // Figures and deficiencies are matched by index alone, so d.deficiencies must keep the order
    // of VisionDeficiencies, or figures would land under the wrong name.
    for (std::size_t k = 0; k < VisionDeficiencies.size(); ++k) {
        const DeficiencyFigures &f = d.deficiencies[k];
        cvd.insert(visionDeficiencyName(VisionDeficiencies[k]),
                   QJsonObject{{QStringLiteral("neighbourMin"), f.neighbourMin.deltaE},
                               {QStringLiteral("neighbourPair"), pair(f.neighbourMin)},
                               {QStringLiteral("allPairsMin"), f.allPairsMin.deltaE},
                               {QStringLiteral("allPairsPair"), pair(f.allPairsMin)}});
    }
    return QJsonObject{{QStringLiteral("lightnessMin"), d.lightnessMin},
                       {QStringLiteral("lightnessMax"), d.lightnessMax},
                       {QStringLiteral("lightnessTurns"), d.lightnessTurns},
                       {QStringLiteral("stepMin"), d.stepMin},
                       {QStringLiteral("stepMean"), d.stepMean},
                       {QStringLiteral("stepMax"), d.stepMax},
                       {QStringLiteral("stepCV"), d.stepCV},
                       {QStringLiteral("cvd"), cvd}};
}

} // namespace quillet
