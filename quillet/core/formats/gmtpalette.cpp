/*
 * Converts between gradients and GMT's colour palette tables, in which each line is a slice with
 * two ends and two colours. Writing takes keys prepared by the caller and puts one slice between
 * each neighbouring pair. Reading parses every slice first, then scales the table's range to 0 to
 * 1 and merges the slices' ends into stops. Recognising a file uses the same slice parser as
 * reading it.
 */
#include "core/colormath/cylindrical.h"
#include "core/css/csscolor.h"
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"
#include "core/limits.h"
#include "core/stopposition.h"

#include <QRegularExpression>

#include <cmath>

namespace quillet {

namespace {

// GMT's colour palette tables: one slice a line, "z0 colour z1 colour",
// blended straight on the stored values, colours 0..255 (nothing beyond).
TargetDrawing gmtTarget(const ColorGradient &, GradientWeight, GradientMix)
{
    return {TargetDrawing::Space::Stored, 0, true};
}

// Channels are clamped before scaling, and fractions are kept to three decimals: 0.5 becomes
// 127.5, not 128.
QString gmtColour(const Color &colour)
{
    QStringList channels;
    for (int c = 0; c < 3; ++c)
        channels << trimmedNumber(double(clampedComponent(colour._color[c])) * 255.0, 3);
    return channels.join(u'/');
}

// The colours and positions come from `given`, which must be set and hold at least one key, since
// the first and last are read for the B and F lines. The gradient itself is asked only for its
// weights.
QByteArray writeGmtPalette(const ColorGradient &gradient, GradientWeight weight, GradientMix, const QString &name,
                           const ExportOptions &, const TargetKeys *given)
{
    const TargetKeys &keys = *given;
    // The name is put on one line because it sits in a comment: a line break in it would leave the
    // rest to be read as a slice. The COLOR_MODEL line also lets isGmtPalette recognise the file
    // without parsing a slice.
    QString text = QStringLiteral("# %1, from Quillet (%2)\n# COLOR_MODEL = RGB\n")
                       .arg(oneLine(name, QStringLiteral("Quillet")), targetKeysText(keys));
    // A band that wraps back to stop 0 is cyclic; one that ends at a stop
    // pinned at 1 is not.
    if (gradient.determineWeights(weight).back() < 1.0)
        text += QStringLiteral("# CYCLIC\n");
    for (std::size_t k = 0; k + 1 < keys.keys.size(); ++k) {
        const GradientKnot &from = keys.keys[k];
        const GradientKnot &to = keys.keys[k + 1];
        // Two keys at one position are a hard jump, which needs no slice of its own. Keys red at
        // 0, green at 0.5, blue at 0.5 and white at 1 give two slices, red to green and blue to
        // white.
        if (to.position > from.position)
            text += QStringLiteral("%1\t%2\t%3\t%4\n")
                        .arg(trimmedNumber(from.position, 9), gmtColour(from.color), trimmedNumber(to.position, 9),
                             gmtColour(to.color));
    }
    // B colours values below the table, F those above it and N those that are not numbers, so the
    // end colours carry on outside the range.
    text += QStringLiteral("B\t%1\nF\t%2\nN\t128/128/128\n").arg(gmtColour(keys.keys.front().color), gmtColour(keys.keys.back().color));
    return text.toUtf8();
}

// A colour as GMT writes one: r/g/b (0..255), c/m/y/k (0..100), h-s-v
// (hue in degrees), #rrggbb, a grey level, or a name; in an HSV table,
// "h s v" spread over three fields is read by the caller.
std::optional<Color> readGmtColour(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    const auto numbers = [&](const QStringList &parts) {
        std::vector<double> values;
        for (const QString &part : parts) {
            // One bad part empties the whole list, so the callers' size checks catch bad syntax
            // and a wrong count alike.
            if (!number.match(part).hasMatch())
                return std::vector<double>{};
            values.push_back(part.toDouble());
        }
        return values;
    };
    if (text.contains(u'/')) {
        const std::vector<double> v = numbers(text.split(u'/'));
        if (v.size() == 3)
            return Color(float(v[0] / 255.0), float(v[1] / 255.0), float(v[2] / 255.0), ColorSpace::RGB);
        // Ink percentages: 0/50/100/20 gives k = 0.8, hence red 0.8, green 0.4 and blue 0.
        if (v.size() == 4) {
            const double k = 1.0 - v[3] / 100.0;
            return Color(float((1.0 - v[0] / 100.0) * k), float((1.0 - v[1] / 100.0) * k), float((1.0 - v[2] / 100.0) * k),
                         ColorSpace::RGB);
        }
        return std::nullopt;
    }
    // Exactly two hyphens, none of them leading, mark h-s-v. Only the hue is scaled: 120-1-0.5
    // passes a third of a turn, with saturation and value taken as 0 to 1 already.
    if (!text.startsWith(u'#') && text.count(u'-') == 2 && !text.startsWith(u'-')) {
        const std::vector<double> v = numbers(text.split(u'-'));
        if (v.size() == 3) {
            const std::array<double, 3> rgb = hsvToRgb({v[0] / 360.0, v[1], v[2]});
            return Color(float(rgb[0]), float(rgb[1]), float(rgb[2]), ColorSpace::RGB);
        }
        return std::nullopt;
    }
    // A lone number is a grey level: 51 gives 0.2 in all three channels. This comes before the CSS
    // reader, which gets only what no earlier form claimed.
    if (number.match(text).hasMatch()) {
        const float grey = float(text.toDouble() / 255.0);
        return Color(grey, grey, grey, ColorSpace::RGB);
    }
    return readCssColor(text);
}

// A slice: its two ends and their colours; `hsv` for an HSV table's
// "z h s v z h s v".
struct Slice {
    double from = 0.0;
    Color fromColour;
    double to = 0.0;
    Color toColour;
};

// Takes either layout and returns nothing if any needed field fails to parse. `hsv` matters only
// to the eight-field layout, as an h-s-v colour in a single field shows its own model.
std::optional<Slice> readSlice(const QStringList &fields, bool hsv)
{
    bool ok = false;
    Slice slice;
    // Eight fields alone don't prove the older layout, since a newer line may have extra fields at
    // its end. A slash or hyphen in the second field shows a whole colour there.
    if (fields.size() >= 8 && !fields[1].contains(u'/') && !fields[1].contains(u'-')) {
        // The older layout: "z0 r g b z1 r g b", or h s v.
        std::array<double, 8> v{};
        for (int k = 0; k < 8; ++k) {
            v[std::size_t(k)] = fields[k].toDouble(&ok);
            if (!ok || !std::isfinite(v[std::size_t(k)]))
                return std::nullopt;
        }
        // `at` is the index of the colour's first channel: 1 reads fields 1 to 3, and 5 reads
        // fields 5 to 7, with the slice's ends at 0 and 4.
        const auto colour = [&](int at) {
            if (hsv) {
                const std::array<double, 3> rgb = hsvToRgb({v[std::size_t(at)] / 360.0, v[std::size_t(at) + 1], v[std::size_t(at) + 2]});
                return Color(float(rgb[0]), float(rgb[1]), float(rgb[2]), ColorSpace::RGB);
            }
            return Color(float(v[std::size_t(at)] / 255.0), float(v[std::size_t(at) + 1] / 255.0),
                         float(v[std::size_t(at) + 2] / 255.0), ColorSpace::RGB);
        };
        return Slice{v[0], colour(1), v[4], colour(5)};
    }
    // Fields after the fourth are ignored, such as GMT's annotation flags.
    if (fields.size() < 4)
        return std::nullopt;
    slice.from = fields[0].toDouble(&ok);
    if (!ok || !std::isfinite(slice.from))
        return std::nullopt;
    slice.to = fields[2].toDouble(&ok);
    if (!ok || !std::isfinite(slice.to))
        return std::nullopt;
    const std::optional<Color> from = readGmtColour(fields[1]);
    const std::optional<Color> to = readGmtColour(fields[3]);
    if (!from || !to)
        return std::nullopt;
    slice.fromColour = *from;
    slice.toColour = *to;
    return slice;
}

// Looks at the first 4096 bytes only. A colour model comment settles it at once; otherwise there
// must be at least one slice, and the first line that is neither a slice nor skipped rejects the
// file.
bool isGmtPalette(const QByteArray &bytes)
{
    const QStringList lines = textLines(bytes.left(4096));
    bool sliced = false;
    for (const QString &line : lines) {
        const QString simple = line.simplified();
        if (simple.startsWith(QLatin1String("# COLOR_MODEL")))
            return true;
        if (simple.isEmpty() || simple.startsWith(u'#'))
            continue;
        // The line was simplified, so a tab after the letter, as the writer puts there, has become
        // the space tested for.
        if (simple.startsWith(QLatin1String("B ")) || simple.startsWith(QLatin1String("F "))
            || simple.startsWith(QLatin1String("N ")))
            continue;
        // Passing false for HSV is harmless: the flag changes the colours, which are dropped here,
        // and not whether the line parses.
        if (!readSlice(simple.split(u' '), false))
            return false;
        sliced = true;
    }
    return sliced;
}

} // namespace

ImportResult readGmtPalette(const QByteArray &bytes)
{
    const QStringList lines = textLines(bytes);
    ImportedGradient gradient;
    bool hsv = false;
    std::vector<Slice> slices;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QString simple = lines[at].simplified();
        if (simple.startsWith(u'#')) {
            // Removing the blanks makes "COLOR_MODEL = HSV" and "COLOR_MODEL=HSV" alike; 12 is the
            // length of "COLOR_MODEL=". The model applies to the slices after this line.
            QString model = simple.mid(1).simplified().remove(u' ');
            if (model.startsWith(QLatin1String("COLOR_MODEL=")))
                hsv = model.mid(12).startsWith(QLatin1String("HSV"), Qt::CaseInsensitive);
            continue;
        }
        if (simple.isEmpty() || simple.startsWith(QLatin1String("B ")) || simple.startsWith(QLatin1String("F "))
            || simple.startsWith(QLatin1String("N ")))
            continue;
        QStringList fields = simple.split(u' ');
        // A label after a semicolon is the slice's own text.
        for (qsizetype k = 0; k < fields.size(); ++k)
            if (fields[k].startsWith(u';')) {
                // Without this cut, "0 red 1 blue ;a b c d" would have eight fields, be taken for
                // the older layout and be refused because "red" is no number.
                fields = fields.mid(0, k);
                break;
            }
        const std::optional<Slice> slice = readSlice(fields, hsv);
        if (!slice)
            return lineRefusal(at, QStringLiteral("\"%1\" is no slice (z0 colour z1 colour)").arg(simple.left(60)));
        if (slices.size() >= std::size_t(MostReadSegments))
            return lineRefusal(at, QStringLiteral("more slices than any gradient here holds"));
        slices.push_back(*slice);
    }
    if (slices.empty())
        return ImportRefusal{QStringLiteral("no slices (z0 colour z1 colour)")};
    // The slices' ends as stops, both colours where a joint changes colour;
    // the table's range as 0 to 1.
    const double from = slices.front().from;
    // The range runs from the first slice's start to the last one's end. A zero or negative width
    // is refused, as it is the divisor for every position below.
    const double width = slices.back().to - from;
    if (!(width > 0.0))
        return ImportRefusal{QStringLiteral("the slices span no range")};
    std::vector<PositionedStop> positioned;
    // In a table from -10 to 30, z = 0 lands at 10 / 40 = 0.25. The clamp holds ends that lie
    // outside that range, which slices out of order can have.
    const auto at = [&](double z) { return std::clamp((z - from) / width, 0.0, 1.0); };
    for (std::size_t k = 0; k < slices.size(); ++k) {
        // The first slice gives both its ends. A later one adds its start only if its colour
        // differs from the previous end, so a smooth joint is one stop and a jump is two.
        if (k == 0 || slices[k - 1].toColour._color != slices[k].fromColour._color)
            positioned.push_back({slices[k].fromColour, {at(slices[k].from)}});
        positioned.push_back({slices[k].toColour, {at(slices[k].to)}});
    }
    // Slices out of order keep their colours, without positions.
    bool ordered = true;
    // Equal positions count as ordered, or every hard jump would cost the table its positions.
    for (std::size_t k = 1; k < positioned.size(); ++k)
        ordered = ordered && positioned[k].positions.front() >= positioned[k - 1].positions.front();
    if (!ordered) {
        for (const PositionedStop &stop : positioned)
            gradient.stops.push_back(stop.color);
        gradient.droppedPositions = true;
        return finishedImport(std::move(gradient));
    }
    PlacedStops placed = placeAsCss(positioned);
    gradient.stops = std::move(placed.stops);
    gradient.pins = std::move(placed.pins);
    return finishedImport(std::move(gradient));
}

// The step is the third decimal that gmtColour writes, on the 0 to 1 scale, and `clamps` matches
// its limiting of each channel. Change them together.
GradientFormat gmtPaletteFormat()
{
    GradientFormat format{QStringLiteral("cpt"), QStringLiteral("GMT colour palette"), {QStringLiteral("cpt")},
                          {}, isGmtPalette, readGmtPalette, nullptr, writeGmtPalette,
                          {.positions = true, .blend = false, .closingStop = true, .step = float(0.001 / 255.0)}};
    format.target = gmtTarget;
    format.clamps = true;
    return format;
}

} // namespace quillet
