/*
 * Writes a gradient's keys as a JSON array with one colour-map preset, and reads the first preset
 * that has points back into pinned stops. Both directions use the same flat list, four numbers a
 * point. Reading checks the numbers, rescales x to 0 to 1, has placeAsCss turn the positions into
 * stops and pins, and leaves the closing rule and the limits to finishedImport.
 */
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"
#include "core/stopposition.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace quillet {

namespace {

// ParaView's colour-map presets: an array of objects, each with a Name, a
// ColorSpace and RGBPoints (x, r, g, b, ...). In "RGB" it blends the stored
// values straight, values above 1 kept.
TargetDrawing paraviewTarget(const ColorGradient &, GradientWeight, GradientMix)
{
    return {TargetDrawing::Space::Stored};
}

QByteArray writeParaviewPreset(const ColorGradient &, GradientWeight, GradientMix, const QString &name,
                               const ExportOptions &, const TargetKeys *given)
{
    // The keys must be given: the points come from them alone, and the gradient itself is not
    // looked at.
    const TargetKeys &keys = *given;
    QJsonArray points;
    for (const GradientKnot &key : keys.keys) {
        points.append(key.position);
        for (int c = 0; c < 3; ++c)
            points.append(double(key.color._color[c]));
    }
    QJsonObject preset;
    preset.insert(QStringLiteral("Name"), oneLine(name, QStringLiteral("Quillet")));
    preset.insert(QStringLiteral("ColorSpace"), QStringLiteral("RGB"));
    preset.insert(QStringLiteral("NanColor"), QJsonArray{1.0, 0.0, 1.0});
    preset.insert(QStringLiteral("RGBPoints"), points);
    return QJsonDocument(QJsonArray{preset}).toJson(QJsonDocument::Indented);
}

bool isParaviewPreset(const QByteArray &text)
{
    // Only the first 64 bytes are searched for the opening bracket, but the whole text for the
    // key. This is no proof of valid JSON; readParaviewPreset reports what fails to parse.
    const QByteArray start = text.left(64).trimmed();
    return (start.startsWith('[') || start.startsWith('{')) && text.contains("\"RGBPoints\"");
}

} // namespace

ImportResult readParaviewPreset(const QByteArray &text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return ImportRefusal{QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset)};
    // A preset standing alone, outside an array, is read as an array of one.
    const QJsonArray presets = document.isArray() ? document.array() : QJsonArray{document.object()};
    for (const QJsonValue &value : presets) {
        const QJsonObject preset = value.toObject();
        const QJsonArray points = preset.value(QStringLiteral("RGBPoints")).toArray();
        // Entries that are no objects, or have no points, come out empty here and are passed over.
        if (points.isEmpty())
            continue;
        // Eight numbers make two points and are read; ten are refused. The refusal ends the
        // import, even if a later preset would be readable.
        if (points.size() % 4 != 0 || points.size() < 8)
            return ImportRefusal{QStringLiteral("RGBPoints holds %1 numbers, not x, r, g, b for two points or more").arg(points.size())};
        ImportedGradient gradient;
        gradient.name = preset.value(QStringLiteral("Name")).toString();
        // A missing ColorSpace counts as RGB. Any other space is only noted, and its points are
        // read as RGB all the same.
        const QString space = preset.value(QStringLiteral("ColorSpace")).toString(QStringLiteral("RGB"));
        if (space.compare(QLatin1String("RGB"), Qt::CaseInsensitive) != 0)
            gradient.unkeptSpace = space;
        std::vector<double> xs;
        for (qsizetype k = 0; k < points.size(); ++k)
            if (!points[k].isDouble() || !std::isfinite(points[k].toDouble()))
                return ImportRefusal{QStringLiteral("RGBPoints' number %1 is no number").arg(k + 1)};
        for (qsizetype k = 0; k < points.size(); k += 4) {
            xs.push_back(points[k].toDouble());
            gradient.stops.push_back(Color(float(points[k + 1].toDouble()), float(points[k + 2].toDouble()),
                                           float(points[k + 3].toDouble()), ColorSpace::RGB));
        }
        // The points' x span whatever range the data had: as 0 to 1 here.
        const double from = xs.front();
        const double width = xs.back() - xs.front();
        std::vector<PositionedStop> positioned;
        for (std::size_t k = 0; k < xs.size(); ++k) {
            // Points at -5, 0 and 5 land at 0, 0.5 and 1. Where the last x is not above the first,
            // the points are spaced evenly by index instead; there are at least two, so the
            // divisor is never 0.
            const double at = width > 0.0 ? (xs[k] - from) / width : double(k) / double(xs.size() - 1);
            positioned.push_back({gradient.stops[k], {at}});
        }
        // Stops and pins are both taken from the result, so that they keep matching one another.
        PlacedStops placed = placeAsCss(positioned);
        gradient.stops = std::move(placed.stops);
        gradient.pins = std::move(placed.pins);
        return finishedImport(std::move(gradient));
    }
    return ImportRefusal{QStringLiteral("no preset with RGBPoints")};
}

GradientFormat paraviewPresetFormat()
{
    GradientFormat format{QStringLiteral("paraview"), QStringLiteral("ParaView colour map"), {QStringLiteral("json")},
                          {}, isParaviewPreset, readParaviewPreset,
                          nullptr, writeParaviewPreset,
                          {.positions = true, .blend = false, .closingStop = true, .step = 0.0f}};
    format.target = paraviewTarget;
    return format;
}

} // namespace quillet
