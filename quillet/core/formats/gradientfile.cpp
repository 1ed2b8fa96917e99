/*
 * Turns a gradient's stops, name, blend and pins into JSON text and back, and offers both
 * directions as one row of the format table. Writing builds the text by hand, so the keys keep a
 * fixed order, while reading lets Qt parse the bytes and then checks one key after another,
 * stopping at the first that fails. Each refusal carries a reason for the user. The row's two
 * functions at the end only translate between these results and the types that import and export
 * share.
 */
#include "core/formats/gradientfile.h"

#include "core/code/jsonzeros.h"
#include "core/code/numberformat.h"
#include "core/formats/gradientformats.h"
#include "core/limits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace quillet {

namespace {

// Takes its colour by value because toColorSpace converts in place: the caller's stop keeps its
// own space.
Color inRgb(Color color)
{
    color.toColorSpace(ColorSpace::RGB);
    return color;
}

} // namespace

// Stops are written as given, with no check of their count or range; those limits are applied by
// read.
QByteArray GradientFile::write(const std::vector<Color> &stops, const QString &name, const Blend &blend,
                               const StopPins &pins)
{
    // The search starts at 1, so a pin on stop 0 alone still gives version 1 and no positions: {0,
    // none, none} counts as unpinned, {none, none, 0.3} as pinned.
    bool pinned = false;
    for (std::size_t k = 1; k < pins.size(); ++k)
        pinned = pinned || pins[k].has_value();
    QByteArray text = "{\n  \"format\": \"" + QByteArray(FileFormat) + "\",\n  \"version\": "
                      + QByteArray::number(pinned ? 2 : 1) + ",\n";
    if (!name.isEmpty()) {
        // QJson escapes the name as JSON needs it: ["..."] without brackets.
        const QByteArray quoted = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
        // The first and last characters are the brackets: ["sunset"] has 10, and the 8 from index
        // 1 are the name with its quotes.
        text += "  \"name\": " + quoted.mid(1, quoted.size() - 2) + ",\n";
    }
    if (blend.space != BlendSpace::Stored)
        text += "  \"space\": \"" + blendSpaceName(blend.space).toLatin1() + "\",\n";
    if (blend.hue != HuePath::None)
        text += "  \"hue\": \"" + huePathName(blend.hue).toLatin1() + "\",\n";
    text += "  \"stops\": [\n";
    for (std::size_t k = 0; k < stops.size(); ++k) {
        // The components are taken after the conversion, since a stop may be held in another
        // colour space and the file has no key that would tell which.
        const glm::vec3 c = inRgb(stops[k])._color;
        text += "    [" + formatShortestFloat(c.x) + ", " + formatShortestFloat(c.y) + ", "
                + formatShortestFloat(c.z) + "]";
        // JSON allows no comma after the last element: with three stops, commas follow stops 0 and
        // 1.
        text += k + 1 < stops.size() ? ",\n" : "\n";
    }
    text += "  ]";
    // A list of another length than the stops is left out, because read refuses positions that are
    // not one per stop.
    if (pinned && pins.size() == stops.size()) {
        text += ",\n  \"positions\": [";
        for (std::size_t k = 0; k < pins.size(); ++k) {
            if (k > 0)
                text += ", ";
            // Stop 0 is written as 0 whether or not it is pinned, and read turns that 0 back into
            // no pin. Pins {none, none, 0.3} become [0, null, 0.3].
            text += k == 0 ? QByteArray("0") : pins[k] ? formatShortest(*pins[k]).toLatin1() : QByteArray("null");
        }
        text += "]";
    }
    text += "\n}\n";
    return text;
}

// The order of the checks matters: size before parsing bounds the work, and the version comes
// before the keys, so a later file is refused for its version and not for a key whose meaning has
// changed. Results gather in a local value, so a refusal hands back nothing half read.
std::variant<GradientFile::FileContents, GradientFile::Refusal> GradientFile::read(const QByteArray &bytes)
{
    if (bytes.size() > LargestTextFileBytes)
        return Refusal{QStringLiteral("the file is larger than %1").arg(sizeText(LargestTextFileBytes))};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return Refusal{QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset)};
    if (!document.isObject())
        return Refusal{QStringLiteral("not a gradient file: no JSON object")};
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != QLatin1String(FileFormat))
        return Refusal{QStringLiteral("not a gradient file: the format is not \"%1\"").arg(QLatin1String(FileFormat))};
    const QJsonValue version = object.value(QStringLiteral("version"));
    // JSON has one kind of number, so whole ones are told by their value: 2 and 2.0 pass, while
    // 1.5, 0 and "2" in quotes are refused.
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()) || version.toDouble() < 1)
        return Refusal{QStringLiteral("the version is not a whole number from 1")};
    if (version.toDouble() > FileVersion)
        return Refusal{QStringLiteral("version %1 is newer than this Quillet reads (%2)")
                           .arg(version.toDouble(), 0, 'g', 17)
                           .arg(FileVersion)};
    const QJsonValue name = object.value(QStringLiteral("name"));
    if (!name.isUndefined() && !name.isString())
        return Refusal{QStringLiteral("the name is not a text")};
    FileContents contents;
    const QJsonValue space = object.value(QStringLiteral("space"));
    if (!space.isUndefined()) {
        // A value that is no text takes the same way out as an unknown name, and the message then
        // says "given" instead of quoting it. Without the key, the blend keeps its default space.
        const std::optional<BlendSpace> known = space.isString() ? blendSpaceNamed(space.toString()) : std::nullopt;
        if (!known)
            return Refusal{QStringLiteral("the blend space %1 is not one this Quillet knows (stored, linear)")
                               .arg(space.isString() ? QStringLiteral("\"%1\"").arg(space.toString().left(40))
                                                     : QStringLiteral("given"))};
        contents.blend.space = *known;
    }
    const QJsonValue hue = object.value(QStringLiteral("hue"));
    if (!hue.isUndefined()) {
        const std::optional<HuePath> known = hue.isString() ? huePathNamed(hue.toString()) : std::nullopt;
        if (!known)
            return Refusal{QStringLiteral("the hue path %1 is not one this Quillet knows "
                                          "(none, shorter, longer, increasing, decreasing)")
                               .arg(hue.isString() ? QStringLiteral("\"%1\"").arg(hue.toString().left(40))
                                                   : QStringLiteral("given"))};
        contents.blend.hue = *known;
    }
    // A missing key, or one that is no list, becomes an empty array here and is judged as 0 stops.
    // The upper limit is checked before any stop is looked at.
    const QJsonArray stops = object.value(QStringLiteral("stops")).toArray();
    if (stops.size() < MinimumStops || stops.size() > MaximumStops)
        return Refusal{QStringLiteral("%1 stops: a gradient has %2 to %3").arg(stops.size()).arg(MinimumStops).arg(MaximumStops)};
    // Without the key this is an undefined value, which toString turns into an empty name; any
    // other type was refused above.
    contents.name = name.toString();
    // The JSON reader drops the sign of -0; the text still has it.
    const std::vector<bool> negativeZeros = negativeZerosOf(bytes, "stops");
    for (qsizetype k = 0; k < stops.size(); ++k) {
        const QJsonArray stop = stops[k].toArray();
        const auto number = [&](int i) {
            if (!stop[i].isDouble())
                return double(NAN);
            // The signs form one flat list, three to a stop: component 1 of stop 2 is entry 7.
            // Unless the list has exactly that length the entries cannot be matched to components,
            // and no sign is restored.
            const std::size_t at = std::size_t(3 * k + i);
            const bool negative = negativeZeros.size() == std::size_t(3 * stops.size()) && negativeZeros[at];
            return negative ? -0.0 : stop[i].toDouble();
        };
        std::optional<Color> color;
        // The length is tested first, so number() is called just for stops that have all three
        // components.
        if (stops[k].isArray() && stop.size() == 3)
            color = stopOf(float(number(0)), float(number(1)), float(number(2)));
        if (!color)
            return Refusal{QStringLiteral("stop %1 is not three numbers within %2").arg(k).arg(largestComponentText())};
        contents.stops.push_back(*color);
    }
    // Version 1 files read as they always did: no key of theirs is a pin.
    const QJsonValue positions = object.value(QStringLiteral("positions"));
    if (version.toDouble() >= 2 && !positions.isUndefined()) {
        const QJsonArray listed = positions.toArray();
        // toArray gives an empty list for a value of another type, so the type is tested as well
        // as the length. Pins are matched to stops by index alone.
        if (!positions.isArray() || listed.size() != stops.size())
            return Refusal{QStringLiteral("the positions are not a list of one per stop")};
        StopPins pins(std::size_t(listed.size()));
        for (qsizetype k = 0; k < listed.size(); ++k) {
            if (listed[k].isNull())
                continue;
            if (!listed[k].isDouble())
                return Refusal{QStringLiteral("stop %1's position is neither a number nor null").arg(k)};
            pins[std::size_t(k)] = listed[k].toDouble();
        }
        // Undoes the 0 that write puts first. It has to come before whyNoPins, which then sees
        // stop 0 as unpinned; any other value stays and is judged there.
        if (pins[0] == 0.0)
            pins[0] = std::nullopt;
        if (const std::optional<QString> why = ColorGradient::whyNoPins(pins, contents.stops.size()))
            return Refusal{*why};
        // A list such as [0, null, null] pins nothing and leaves the pins empty, the same as a
        // file without the key.
        if (ColorGradient::anyPinned(pins))
            contents.pins = std::move(pins);
    }
    return contents;
}

namespace {

// An opening brace is enough, so other JSON objects land here too and are refused by read with its
// reason. With 256 or more blanks ahead of the brace, the text is not recognised.
bool isQuilletGradient(const QByteArray &text)
{
    return text.left(256).trimmed().startsWith('{');
}

ImportResult readQuilletGradient(const QByteArray &text)
{
    const auto read = GradientFile::read(text);
    if (const auto *refused = std::get_if<GradientFile::Refusal>(&read))
        return ImportRefusal{refused->why};
    const auto &contents = std::get<GradientFile::FileContents>(read);
    ImportedGradient imported{contents.stops, contents.name};
    imported.blend = contents.blend;
    imported.pins = contents.pins;
    return imported;
}

// The spacing and mix asked for are ignored: the file holds the gradient's own blend and pins, so
// that it opens as the same document.
QByteArray writeQuilletGradient(const ColorGradient &gradient, GradientWeight, GradientMix, const QString &name, const ExportOptions &, const TargetKeys *)
{
    return GradientFile::write(gradient._colors, name, gradient.blend(), gradient.pins());
}

} // namespace

// The values are matched to GradientFormat's members by position, so a member added in the middle
// shifts them. The null is readInMarkup: this format is not looked for inside HTML. The last value
// marks the row as Quillet's own, which keeps it out of the export list.
GradientFormat quilletGradientFormat()
{
    return {QLatin1String(GradientFile::FileSuffix), QStringLiteral("Quillet gradient"),
            {QLatin1String(GradientFile::FileSuffix)}, {QLatin1String(GradientFile::MimeType)},
            isQuilletGradient, readQuilletGradient, nullptr, writeQuilletGradient,
            {.positions = false, .blend = true, .closingStop = false, .step = 0.0f}, true};
}

} // namespace quillet
