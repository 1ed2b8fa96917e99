/*
 * Turns a gradient's stops into GIMP palette text and such text back into stops, with the colours
 * alone carried and no positions. The function at the end hands the recogniser, the reader and the
 * writer to the caller in one GradientFormat. Reading goes line by line and stops at the first bad
 * line with a refusal that names its index.
 */
#include "core/formats/gimppalette.h"

#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"

namespace quillet {

namespace {

// The unnamed parameters go unused: the stops are written in order, each as one line, whatever
// their weights. The column count equals the stop count, which puts the palette in one row.
QByteArray writeGimpPalette(const ColorGradient &gradient, GradientWeight, GradientMix, const QString &name, const ExportOptions &, const TargetKeys *)
{
    const std::vector<Color> &stops = gradient._colors;
    QByteArray text = "GIMP Palette\nName: " + oneLine(name, QStringLiteral("Quillet")).toUtf8() + "\nColumns: "
                      + QByteArray::number(stops.size()) + "\n#\n";
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const Color &c = stops[k];
        // The width of 3 right-aligns each channel, so 7 is written as two spaces and a 7. Stops
        // are numbered from 0.
        text += QStringLiteral("%1 %2 %3\tStop %4\n")
                    .arg(byteOf(c._color.r), 3)
                    .arg(byteOf(c._color.g), 3)
                    .arg(byteOf(c._color.b), 3)
                    .arg(k)
                    .toUtf8();
    }
    return text;
}

// Looser than the reader, which wants the whole first line to match: "GIMP Palette 2" passes here
// and is refused there.
bool isGimpPalette(const QByteArray &text)
{
    return text.left(256).trimmed().startsWith("GIMP Palette");
}

} // namespace

ImportResult readGimpPalette(const QByteArray &text)
{
    const QStringList lines = textLines(text);
    if (lines.isEmpty() || lines[0].trimmed() != QLatin1String("GIMP Palette"))
        return lineRefusal(0, QStringLiteral("not a GIMP palette (no \"GIMP Palette\" line)"));
    ImportedGradient gradient;
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const QString line = lines[at].trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(QLatin1String("Columns:")))
            continue;
        // Must come before the colour parsing, which would refuse this line. The 5 is the length
        // of "Name:"; a later name line replaces an earlier one.
        if (line.startsWith(QLatin1String("Name:"))) {
            gradient.name = line.mid(5).trimmed();
            continue;
        }
        // Runs of blanks and tabs collapse first, so "  7  12 255", a tab and "Stop 0" give 7, 12,
        // 255, Stop, 0. Fields past the third are ignored.
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() < 3)
            return lineRefusal(at, QStringLiteral("expected red, green and blue"));
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            bool ok = false;
            rgb[c] = fields[c].toInt(&ok);
            if (!ok)
                return lineRefusal(at, QStringLiteral("\"%1\" is no whole number").arg(fields[c].left(40)));
            if (rgb[c] < 0 || rgb[c] > 255)
                return lineRefusal(at, QStringLiteral("%1 is outside 0 to 255").arg(rgb[c]));
        }
        // As Quillet holds an 8-bit colour: its fraction of 255.
        gradient.stops.emplace_back(float(rgb[0] / 255.0), float(rgb[1] / 255.0), float(rgb[2] / 255.0), ColorSpace::RGB);
    }
    // A palette lists its colours as they are: one that repeats the first
    // is a colour of its own, as Export writes it.
    return finishedImport(std::move(gradient), Closing::AsListed);
}

// The step is one 8-bit level, matching the whole numbers the writer puts out.
GradientFormat gimpPaletteFormat()
{
    return {QStringLiteral("gpl"), QStringLiteral("GIMP palette"), {QStringLiteral("gpl")},
            {QStringLiteral("application/x-gimp-palette")}, isGimpPalette, readGimpPalette, nullptr, writeGimpPalette,
            {.positions = false, .blend = false, .closingStop = false, .step = float(1.0 / 255.0)}};
}

} // namespace quillet
