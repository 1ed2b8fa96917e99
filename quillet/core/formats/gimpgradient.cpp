#include "core/formats/gimpgradient.h"

#include "core/code/numberformat.h"
#include "core/colormath/cylindrical.h"
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"
#include "core/limits.h"
#include "core/stopposition.h"

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

// A GIMP segment's colours and how it turns round the hue circle between
// them: none (RGB), or in HSV with the hue increasing (GIMP's "CCW") or
// decreasing ("CW"), the long way when the ends' hues are equal.
enum class HueTurn { None, Increasing, Decreasing };

struct Segment {
    Color left;
    Color right;
    HueTurn turn = HueTurn::None;
    // Where the segment lies, and whether it blends as a straight line from
    // end to end (linear, its midpoint in the middle), as Quillet's does.
    double from = 0.0;
    double to = 1.0;
    bool straight = true;
};

constexpr double GimpGreyRange = 1e-4;

// GIMP gives a colour whose channels differ by 1e-4 or less hue 0, so its
// segments turn from red there, not from the hue of the noise.
Hsv toHsv(const Color &color)
{
    return rgbToHsv({color._color.r, color._color.g, color._color.b}, GimpGreyRange);
}

Color fromHsv(const Hsv &hsv)
{
    const std::array<double, 3> rgb = hsvToRgb(hsv);
    return Color(float(rgb[0]), float(rgb[1]), float(rgb[2]), ColorSpace::RGB);
}

// How far a segment turns, in turns: signed, at most one whole turn.
double hueSweep(const Segment &segment)
{
    const double from = toHsv(segment.left).hue;
    const double to = toHsv(segment.right).hue;
    if (segment.turn == HueTurn::Increasing)
        return to > from ? to - from : 1.0 - (from - to);
    return to < from ? -(from - to) : -(1.0 - (to - from));
}

// The stops of GIMP's segments: each segment's left colour and the last
// one's right colour, both colours where a joint changes colour. A segment
// coloured in HSV is sampled at each sixth of the hue circle it passes
// (where HSV's colours bend; straight RGB lines between them are exact for
// a full saturation sweep), fewer when the 32 stops would not hold them.
std::vector<Color> gimpStops(const std::vector<Segment> &segments, bool &sampledHues, std::vector<double> &positions)
{
    constexpr int Budget = MaximumStops;
    std::vector<int> pieces(segments.size(), 1);
    int total = 1;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        if (segments[k].turn != HueTurn::None)
            pieces[k] = std::max(1, int(std::ceil(std::abs(hueSweep(segments[k])) * 6.0 - 1e-9)));
        total += pieces[k];
    }
    // Share what is left of the 32 among the HSV segments, one piece each
    // at least, so the gradient still turns the right way.
    while (total > Budget) {
        const auto most = std::max_element(pieces.begin(), pieces.end());
        if (*most <= 2)
            break;
        --*most;
        --total;
    }
    std::vector<Color> stops;
    const auto add = [&](const Color &color, double position) {
        if (stops.empty() || stops.back()._color != color._color) {
            stops.push_back(color);
            positions.push_back(position);
        }
    };
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const Segment &segment = segments[k];
        // A joint that changes colour is a hard edge: both colours there.
        if (k > 0 && segments[k - 1].right._color != segment.left._color) {
            stops.push_back(segments[k - 1].right);
            positions.push_back(segments[k - 1].to);
        }
        stops.push_back(segment.left);
        positions.push_back(segment.from);
        if (segment.turn == HueTurn::None)
            continue;
        sampledHues = true;
        const Hsv from = toHsv(segment.left);
        const Hsv to = toHsv(segment.right);
        const double sweep = hueSweep(segment);
        for (int p = 1; p < pieces[k]; ++p) {
            const double t = double(p) / pieces[k];
            add(fromHsv({from.hue + sweep * t, from.saturation + (to.saturation - from.saturation) * t,
                         from.value + (to.value - from.value) * t}),
                segment.from + (segment.to - segment.from) * t);
        }
    }
    stops.push_back(segments.back().right);
    positions.push_back(segments.back().to);
    return stops;
}


QByteArray writeGimpGradient(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, const QString &name)
{
    const std::vector<GradientKnot> knots = gradientKnots(gradient, weight, mix);
    QByteArray text = "GIMP Gradient\nName: " + oneLine(name, QStringLiteral("Quillet")).toUtf8() + '\n';
    text += QByteArray::number(knots.size() - 1) + '\n';
    const auto colour = [](const Color &c) {
        return formatShortestFloat(c._color.r) + ' ' + formatShortestFloat(c._color.g) + ' ' + formatShortestFloat(c._color.b) + " 1";
    };
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
        const double left = knots[k].position;
        const double right = knots[k + 1].position;
        // Blend 0 (linear), colouring 0 (RGB), both ends the colours written.
        text += formatShortest(left).toUtf8() + ' ' + formatShortest(0.5 * (left + right)).toUtf8() + ' '
                + formatShortest(right).toUtf8() + ' ' + colour(knots[k].color) + ' ' + colour(knots[k + 1].color)
                + " 0 0 0 0\n";
    }
    return text;
}

bool isGimpGradient(const QByteArray &text)
{
    return text.left(256).trimmed().startsWith("GIMP Gradient");
}

} // namespace

ImportResult readGimpGradient(const QByteArray &text)
{
    const QStringList lines = textLines(text);
    if (lines.isEmpty() || lines[0].trimmed() != QLatin1String("GIMP Gradient"))
        return lineRefusal(0, QStringLiteral("not a GIMP gradient (no \"GIMP Gradient\" line)"));
    ImportedGradient gradient;
    qsizetype at = 1;
    if (at < lines.size() && lines[at].startsWith(QLatin1String("Name:")))
        gradient.name = lines[at++].mid(5).trimmed();
    bool ok = false;
    const int segments = at < lines.size() ? lines[at].trimmed().toInt(&ok) : 0;
    if (!ok || segments < 1)
        return lineRefusal(at, QStringLiteral("expected the number of segments"));
    if (segments > MostReadSegments)
        return lineRefusal(at, QStringLiteral("%1 segments are more than any gradient here holds").arg(segments));
    ++at;
    std::vector<Segment> read;
    for (int k = 0; k < segments; ++k, ++at) {
        if (at >= lines.size() || lines[at].trimmed().isEmpty())
            return lineRefusal(at, QStringLiteral("expected %1 segments, found %2").arg(segments).arg(k));
        const QStringList fields = lines[at].simplified().split(u' ');
        if (fields.size() != 13 && fields.size() != 15)
            return lineRefusal(at, QStringLiteral("expected 15 numbers"));
        float numbers[15] = {};
        for (qsizetype f = 0; f < fields.size(); ++f) {
            // As the stops hold them: a number beyond a float's range is
            // no colour either.
            numbers[f] = float(fields[f].toDouble(&ok));
            if (!ok || !std::isfinite(numbers[f]))
                return lineRefusal(at, QStringLiteral("\"%1\" is no number").arg(fields[f].left(40)));
        }
        const int coloring = int(numbers[12]);
        // The positions as written, in double: Quillet writes them so.
        const double from = fields[0].toDouble();
        const double middle = fields[1].toDouble();
        const double to = fields[2].toDouble();
        const bool straight = int(numbers[11]) == 0 && std::abs(middle - 0.5 * (from + to)) <= 1e-6 * std::max(1.0, to - from);
        read.push_back({Color(numbers[3], numbers[4], numbers[5], ColorSpace::RGB),
                        Color(numbers[7], numbers[8], numbers[9], ColorSpace::RGB),
                        coloring == 1 ? HueTurn::Increasing : coloring == 2 ? HueTurn::Decreasing : HueTurn::None, from,
                        to, straight});
    }
    std::vector<double> positions;
    gradient.stops = gimpStops(read, gradient.sampledHues, positions);
    gradient.droppedBlendModes =
        std::any_of(read.begin(), read.end(), [](const Segment &segment) { return !segment.straight; });
    // The segments' ends pin the stops, where they lie in order within 0..1
    // as GIMP writes them; a file that says otherwise keeps its colours.
    bool ordered = positions.front() >= 0.0 && positions.back() <= 1.0;
    for (std::size_t k = 1; k < positions.size(); ++k)
        ordered = ordered && positions[k] >= positions[k - 1];
    if (!ordered) {
        gradient.droppedPositions = true;
        return finishedImport(std::move(gradient));
    }
    std::vector<PositionedStop> positioned;
    for (std::size_t k = 0; k < gradient.stops.size(); ++k)
        positioned.push_back({gradient.stops[k], {positions[k]}});
    PlacedStops placed = placeAsCss(positioned);
    gradient.stops = std::move(placed.stops);
    gradient.pins = std::move(placed.pins);
    return finishedImport(std::move(gradient));
}

GradientFormat gimpGradientFormat()
{
    return {QStringLiteral("ggr"), QStringLiteral("GIMP gradient"), {QStringLiteral("ggr")},
            {QStringLiteral("application/x-gimp-gradient")}, isGimpGradient, readGimpGradient, nullptr,
            writeGimpGradient, {.positions = true, .blend = false, .closingStop = true, .step = 0.0f}};
}

} // namespace quillet
