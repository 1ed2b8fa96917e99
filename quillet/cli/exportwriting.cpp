/*
 * Turns a request and its gradient into the bytes to output: a single gradient file, or a set of
 * colour maps as source code or as one JSON document. Both ways first build a ColorGradient from
 * the source's stops, blend and pins. A gradient file is made for one weight and mix, whereas the
 * maps run over the listed bands and leave out those the request rules out. The remark on how
 * closely a gradient file matches is worded from the keys its writer returned.
 */
#include "cli/exportwriting.h"

#include "core/code/colormapcode.h"
#include "core/code/colormaptext.h"
#include "core/code/reporttext.h"
#include "core/colorgradient.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quillet {

namespace {

QString commented(const QStringList &lines, const QString &marker)
{
    QString text;
    for (const QString &line : lines)
        text += marker + line + QLatin1Char('\n');
    return text;
}

} // namespace

WrittenGradient writeGradientFile(const ExportRequest &request, const SourceGradient &source)
{
    const std::vector<Color> &stops = source.stops;
    // A gradient file has its own upper limit, checked apart from the one readSource applies to
    // the stops it reads.
    if (stops.size() > std::size_t(quillet::MaximumStops) || stops.size() < std::size_t(quillet::MinimumStops))
        throw CommandRefusal(QStringLiteral("a gradient file holds %1 to %2 stops, not %3")
                          .arg(quillet::MinimumStops)
                          .arg(quillet::MaximumStops)
                          .arg(stops.size()));
    // A weight or mix left out means unweighted and RGB here, while writeMaps takes it to mean
    // every one. The format's file pointer is null by default, so call this only for a request
    // whose format names a file. A requested name replaces the source's even if it is empty.
    return writeGradientWithKeys(ColorGradient(stops, source.blend, source.pins),
                                 GradientWeight(request.weight.value_or(int(GradientWeight::Unweighted))),
                                 GradientMix(request.mix.value_or(int(GradientMix::RGB))), *request.format.file,
                                 request.name.value_or(source.name), request.texture);
}

QByteArray statedFaithfulness(const WrittenGradient &written)
{
    // Empty both for a file written without keys and for one whose keys are exact.
    if (!written.keys || written.keys->exact)
        return {};
    return QStringLiteral("%1 keys, %2").arg(written.keys->keys.size()).arg(targetKeysText(*written.keys)).toUtf8();
}

QByteArray writeMaps(const ExportRequest &request, const SourceGradient &source)
{
    const std::vector<Color> &stops = source.stops;
    const ColorGradient gradient(stops, source.blend, source.pins);
    const auto [weight, mix, form, linear, samples, harmonics] =
        std::tuple(request.weight, request.mix, request.form, request.linear, request.samples, request.harmonics);
    const bool json = request.writesJson();
    const std::optional<QString> &name = request.name;
    // The maps as lists offer them: weights as declared, the Oklab mix first.
    const CodeLanguage language = request.format.language;
    // Only the JSON branch fits with this basis; code gets the form itself. MapForm::Exact lands
    // on the polynomial too, but its branch never uses it.
    const MapBasis basis = form == MapForm::Cyclic   ? MapBasis::fourier(harmonics)
                           : form == MapForm::Cosine ? MapBasis::cosine()
                                                     : MapBasis::polynomial();
    const QString marker = language == CodeLanguage::Python ? QStringLiteral("# ") : QStringLiteral("// ");
    QString code;
    QJsonArray maps;
    // The stops' deficiencies are the same for every band.
    const std::optional<std::array<DeficiencyFigures, 3>> deficiencies =
        json ? std::optional(stopDeficiencies(stops)) : std::nullopt;
    for (int k = 0; k < int(MapBands.size()); ++k) {
        const auto [w, m] = listedMapBand(k);
        // An option left out lets every band through. With only a weight given, the bands of that
        // weight stay, whatever their mix.
        if ((weight && *weight != int(w)) || (mix && *mix != int(m)))
            continue;
        const QString function = mapFunctionName(form, w, m, linear, name ? *name : colorMapSlug());
        // The separator goes between maps, not before the first. On the JSON path code stays
        // empty, so none is added.
        if (!code.isEmpty())
            code += language == CodeLanguage::Python ? QStringLiteral("\n\n") : QStringLiteral("\n");
        if (json) {
            QJsonObject map = form == MapForm::Exact
                                  ? exactGradientJson(gradient.exactGradient(w, m), linear, function)
                                  : fittedMapJson(gradient.fitMap(basis, samples, w, m, linear), function);
            if (form == MapForm::Exact) {
                // The gradient itself: no error to state.
                map.insert(QStringLiteral("deltaEMax"), 0.0);
                map.insert(QStringLiteral("deltaEMean"), 0.0);
            }
            map.insert(QStringLiteral("diagnostics"), diagnosticsJson(diagnose(gradient, w, m, *deficiencies)));
            maps.append(map);
            continue;
        }
        const MapCode written = writeMapCode(gradient, {form, w, m, linear, samples, harmonics}, function, language);
        // The report goes above its map as comment lines in the target language. JSON has left the
        // loop body by now, so request.report has no effect on it.
        if (written.fitted && request.report) {
            QString title = colorMapTitle(w, m);
            // The blend is named only where it differs from the default.
            if (!written.fitted->blend.isDefault())
                title += QStringLiteral(", blended in %1").arg(blendDescription(written.fitted->blend));
            code += commented(QStringList{title} + fitReportLines(written.fitted->report), marker);
        }
        code += written.text;
    }

    if (json) {
        QJsonArray stopNames;
        QJsonArray pinned;
        for (std::size_t k = 0; k < stops.size(); ++k) {
            const Color &c = stops[k];
            // Written as #rrggbb, eight bits a channel, so this is a rounded form of the stop's
            // colour.
            stopNames.append(QColor::fromRgbF(c._color.r, c._color.g, c._color.b).name());
            // Stop 0 is always reported as not pinned, and the size check allows for fewer pins
            // than stops.
            pinned.append(k > 0 && k < gradient.pins().size() && gradient.pins()[k].has_value());
        }
        // Where each spacing puts each stop; a pinned stop is where it is
        // pinned in every one.
        QJsonObject positions;
        // All three spacings are listed, even when the request keeps the maps of only one.
        for (const GradientWeight w : {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab}) {
            QJsonArray placed;
            for (const double position : gradient.determineWeights(w))
                placed.append(position);
            positions.insert(gradientWeightName(w).toLower(), placed);
        }
        // QJsonObject sorts its keys, so the order here is not the order in the output.
        const QJsonObject document{{QStringLiteral("samples"), samples},
                                   {QStringLiteral("stops"), stopNames},
                                   {QStringLiteral("pinned"), pinned},
                                   {QStringLiteral("positions"), positions},
                                   {QStringLiteral("maps"), maps}};
        return QJsonDocument(document).toJson(QJsonDocument::Indented);
    }
    // The preamble is written once, ahead of all the maps.
    return (codePreamble(language) + code).toUtf8();
}

} // namespace quillet
