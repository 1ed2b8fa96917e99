#include "gradientimport.h"

#include "gradientdocument.h"

#include <QFile>
#include <QFileInfo>

#include <QList>
#include <QStringList>

#include <cmath>

namespace quillet {

namespace {

constexpr int MostStops = 32;

// The lines of a text, each with its number from 1, line endings of any
// platform.
QStringList linesOf(const QByteArray &text)
{
    QString lines = QString::fromUtf8(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return lines.split(u'\n');
}

ImportRefusal refusal(qsizetype line, const QString &why)
{
    return {QStringLiteral("line %1: %2").arg(line + 1).arg(why)};
}

bool sameRgb(const Color &a, const Color &b)
{
    return a._color == b._color;
}

// The closing rule and the limits, for every format.
ImportResult finished(ImportedGradient gradient)
{
    if (gradient.stops.size() > 1 && sameRgb(gradient.stops.back(), gradient.stops.front()))
        gradient.stops.pop_back();
    if (gradient.stops.size() > std::size_t(MostStops))
        return ImportRefusal{QStringLiteral("%1 colours: a gradient has at most %2").arg(gradient.stops.size()).arg(MostStops)};
    if (gradient.stops.size() < 2)
        return ImportRefusal{QStringLiteral("%1 colour%2: a gradient needs 2 at least")
                                 .arg(gradient.stops.size())
                                 .arg(gradient.stops.size() == 1 ? QString() : QStringLiteral("s"))};
    return gradient;
}

} // namespace

ImportResult readGimpGradient(const QByteArray &text)
{
    const QStringList lines = linesOf(text);
    if (lines.isEmpty() || lines[0].trimmed() != QLatin1String("GIMP Gradient"))
        return refusal(0, QStringLiteral("not a GIMP gradient (no \"GIMP Gradient\" line)"));
    ImportedGradient gradient;
    gradient.droppedPositions = true;
    qsizetype at = 1;
    if (at < lines.size() && lines[at].startsWith(QLatin1String("Name:")))
        gradient.name = lines[at++].mid(5).trimmed();
    bool ok = false;
    const int segments = at < lines.size() ? lines[at].trimmed().toInt(&ok) : 0;
    if (!ok || segments < 1)
        return refusal(at, QStringLiteral("expected the number of segments"));
    if (segments > 4096)
        return refusal(at, QStringLiteral("%1 segments are more than any gradient here holds").arg(segments));
    ++at;
    struct Segment {
        Color left;
        Color right;
    };
    std::vector<Segment> read;
    for (int k = 0; k < segments; ++k, ++at) {
        if (at >= lines.size() || lines[at].trimmed().isEmpty())
            return refusal(at, QStringLiteral("expected %1 segments, found %2").arg(segments).arg(k));
        const QStringList fields = lines[at].simplified().split(u' ');
        if (fields.size() != 13 && fields.size() != 15)
            return refusal(at, QStringLiteral("expected 15 numbers"));
        float numbers[15] = {};
        for (qsizetype f = 0; f < fields.size(); ++f) {
            // As the stops hold them: a number beyond a float's range is
            // no colour either.
            numbers[f] = float(fields[f].toDouble(&ok));
            if (!ok || !std::isfinite(numbers[f]))
                return refusal(at, QStringLiteral("\"%1\" is no number").arg(fields[f].left(40)));
        }
        read.push_back({Color(numbers[3], numbers[4], numbers[5], ColorSpace::RGB),
                        Color(numbers[7], numbers[8], numbers[9], ColorSpace::RGB)});
    }
    gradient.stops.push_back(read.front().left);
    for (std::size_t k = 1; k < read.size(); ++k) {
        if (!sameRgb(read[k - 1].right, read[k].left))
            gradient.stops.push_back(read[k - 1].right);
        gradient.stops.push_back(read[k].left);
    }
    gradient.stops.push_back(read.back().right);
    return finished(std::move(gradient));
}

ImportResult readGimpPalette(const QByteArray &text)
{
    const QStringList lines = linesOf(text);
    if (lines.isEmpty() || lines[0].trimmed() != QLatin1String("GIMP Palette"))
        return refusal(0, QStringLiteral("not a GIMP palette (no \"GIMP Palette\" line)"));
    ImportedGradient gradient;
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const QString line = lines[at].trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(QLatin1String("Columns:")))
            continue;
        if (line.startsWith(QLatin1String("Name:"))) {
            gradient.name = line.mid(5).trimmed();
            continue;
        }
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() < 3)
            return refusal(at, QStringLiteral("expected red, green and blue"));
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            bool ok = false;
            rgb[c] = fields[c].toInt(&ok);
            if (!ok)
                return refusal(at, QStringLiteral("\"%1\" is no whole number").arg(fields[c].left(40)));
            if (rgb[c] < 0 || rgb[c] > 255)
                return refusal(at, QStringLiteral("%1 is outside 0 to 255").arg(rgb[c]));
        }
        // As Quillet holds an 8-bit colour: its fraction of 255.
        gradient.stops.emplace_back(float(rgb[0] / 255.0), float(rgb[1] / 255.0), float(rgb[2] / 255.0), ColorSpace::RGB);
    }
    return finished(std::move(gradient));
}

ImportResult readAnyGradient(const QByteArray &text, const QString &fileName)
{
    const QByteArray start = text.left(256).trimmed();
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (start.startsWith("GIMP Gradient") || (!start.startsWith("GIMP Palette") && suffix == QLatin1String("ggr")))
        return readGimpGradient(text);
    if (start.startsWith("GIMP Palette") || suffix == QLatin1String("gpl"))
        return readGimpPalette(text);
    if (start.startsWith('{') || suffix == QLatin1String(GradientDocument::FileSuffix)) {
        const auto read = GradientDocument::read(text);
        if (const auto *refused = std::get_if<GradientDocument::Refusal>(&read))
            return ImportRefusal{refused->why};
        const auto &contents = std::get<GradientDocument::FileContents>(read);
        return ImportedGradient{contents.stops, contents.name, false};
    }
    return ImportRefusal{QStringLiteral("not a gradient this program reads (GIMP gradient or palette, Quillet gradient)")};
}

ImportResult importGradientFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImportRefusal{file.errorString()};
    if (file.size() > LargestImportBytes)
        return ImportRefusal{QStringLiteral("the file is larger than 1 MiB")};
    const QByteArray text = file.read(LargestImportBytes + 1);
    if (text.size() > LargestImportBytes)
        return ImportRefusal{QStringLiteral("the file is larger than 1 MiB")};
    return readAnyGradient(text, path);
}

} // namespace quillet
