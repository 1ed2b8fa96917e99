#include "core/formats/gimpgradient.h"

#include "core/formats/followedcurves.h"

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

// How a segment goes from its left colour to its right, as the file's
// blending function says: the share of the right colour at a point.
enum class SegmentBlend { Linear, Curved, Sine, SphereIncreasing, SphereDecreasing, Step };

struct Segment {
    Color left;
    Color right;
    HueTurn turn = HueTurn::None;
    SegmentBlend blend = SegmentBlend::Linear;
    double from = 0.0;
    double middle = 0.5;
    double to = 1.0;

    // Whether the segment blends as a straight line from end to end (linear,
    // its midpoint in the middle, in RGB), as Quillet's blend does.
    bool straight() const
    {
        return turn == HueTurn::None && blend == SegmentBlend::Linear
               && std::abs(middle - 0.5 * (from + to)) <= 1e-6 * std::max(1.0, to - from);
    }
};

constexpr double GimpGreyRange = 1e-4;
// Below this a segment's width or a midpoint's distance from its end is none.
constexpr double GimpEpsilon = 1e-10;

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

// GIMP's blending functions of a point `at` in 0..1 of its segment with
// its midpoint at `middle` (0..1 too): straight to one half at the
// midpoint and on to one, then shaped.
double linearShare(double middle, double at)
{
    if (at <= middle)
        return middle < GimpEpsilon ? 0.0 : 0.5 * at / middle;
    return 1.0 - middle < GimpEpsilon ? 1.0 : 0.5 + 0.5 * (at - middle) / (1.0 - middle);
}

// The shapes applied to the linear share.
double shaped(SegmentBlend blend, double linear)
{
    switch (blend) {
    case SegmentBlend::Sine:
        return 0.5 * (std::sin(-0.5 * M_PI + M_PI * linear) + 1.0);
    case SegmentBlend::SphereIncreasing:
        return std::sqrt(std::max(0.0, 1.0 - (linear - 1.0) * (linear - 1.0)));
    case SegmentBlend::SphereDecreasing:
        return 1.0 - std::sqrt(std::max(0.0, 1.0 - linear * linear));
    default:
        return linear;
    }
}

double share(SegmentBlend blend, double middle, double at)
{
    switch (blend) {
    case SegmentBlend::Curved:
        // At a midpoint on the right end the exponent is log 0.5 / log 1:
        // taken as its limit, the left colour up to the end.
        if (middle >= 1.0 - GimpEpsilon)
            return at >= 1.0 ? 1.0 : 0.0;
        return std::pow(at, std::log(0.5) / std::log(std::max(middle, GimpEpsilon)));
    case SegmentBlend::Step:
        return at >= middle ? 1.0 : 0.0;
    default:
        return shaped(blend, linearShare(middle, at));
    }
}

// The share just inside each end of a segment: with its midpoint on an end,
// a segment jumps there (GIMP's linear share is one half at the midpoint).
std::pair<double, double> endShares(SegmentBlend blend, double middle)
{
    const bool atLeft = middle < GimpEpsilon;
    const bool atRight = 1.0 - middle < GimpEpsilon;
    switch (blend) {
    case SegmentBlend::Curved:
        return {atLeft ? 1.0 : 0.0, atRight ? 0.0 : 1.0};
    case SegmentBlend::Step:
        return {atLeft ? 1.0 : 0.0, atRight ? 0.0 : 1.0};
    default:
        return {shaped(blend, atLeft ? 0.5 : 0.0), shaped(blend, atRight ? 0.5 : 1.0)};
    }
}

// Where in the segment (0..1) the share is `wanted`: every blending function
// rises from 0 to 1, so halving finds it.
double whereShare(SegmentBlend blend, double middle, double wanted)
{
    double low = 0.0;
    double high = 1.0;
    for (int k = 0; k < 60; ++k) {
        const double mid = 0.5 * (low + high);
        (share(blend, middle, mid) < wanted ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

// The segment's colour where its share of the right colour is `f`: the ends
// exactly at 0 and 1, and in HSV a hue within 1e-9 of a sixth of the
// circle taken as that sixth, so that where HSV's colours bend a channel
// is 0 or 1 to the bit.
Color colourAtShare(const Segment &segment, double f)
{
    if (f == 0.0)
        return segment.left;
    if (f == 1.0)
        return segment.right;
    if (segment.turn == HueTurn::None) {
        const auto channel = [&](int c) {
            return float(segment.left._color[c] + (double(segment.right._color[c]) - segment.left._color[c]) * f);
        };
        return Color(channel(0), channel(1), channel(2), ColorSpace::RGB);
    }
    const Hsv from = toHsv(segment.left);
    const Hsv to = toHsv(segment.right);
    double hue = from.hue + hueSweep(segment) * f;
    hue -= std::floor(hue);
    if (std::abs(hue * 6.0 - std::round(hue * 6.0)) < 1e-9)
        hue = std::round(hue * 6.0) / 6.0;
    return fromHsv({hue, from.saturation + (to.saturation - from.saturation) * f,
                    from.value + (to.value - from.value) * f});
}

// Where a segment's midpoint lies in it, from 0 to 1.
double relativeMiddle(const Segment &segment)
{
    const double width = segment.to - segment.from;
    return width >= GimpEpsilon ? (segment.middle - segment.from) / width : 0.5;
}

// The segment's colour at a position of the gradient within it, as GIMP
// draws it.
Color segmentColour(const Segment &segment, double position)
{
    const double width = segment.to - segment.from;
    const double at = width >= GimpEpsilon ? (position - segment.from) / width : 0.5;
    return colourAtShare(segment, std::clamp(share(segment.blend, relativeMiddle(segment), std::clamp(at, 0.0, 1.0)), 0.0, 1.0));
}

// Where a segment bends sharply, within the gradient: at its midpoint, and
// in HSV where its hue passes a sixth of the circle (HSV's colours bend
// there; between them a sweep of full saturation is a straight line).
std::vector<double> segmentBends(const Segment &segment)
{
    const double width = segment.to - segment.from;
    std::vector<double> bends;
    if (segment.middle > segment.from && segment.middle < segment.to)
        bends.push_back(segment.middle);
    if (segment.turn == HueTurn::None)
        return bends;
    const double middle = relativeMiddle(segment);
    const double from = toHsv(segment.left).hue;
    const double sweep = hueSweep(segment);
    for (int sixth = -6; sixth <= 12; ++sixth) {
        const double wanted = (sixth / 6.0 - from) / sweep;
        if (wanted > 0.0 && wanted < 1.0)
            bends.push_back(segment.from + width * whereShare(segment.blend, middle, wanted));
    }
    return bends;
}

// The stops of GIMP's segments, each pinned where the file puts it: each
// segment's left colour and the last one's right colour, both colours where
// a joint changes colour, both at a step's midpoint; and the segments that
// are not straight, to be followed by stops sampled along them.
struct GimpStops {
    std::vector<Color> stops;
    std::vector<double> positions;
    std::vector<CurvedStretch> curves;
};

GimpStops gimpStops(const std::vector<Segment> &segments)
{
    GimpStops read;
    const auto add = [&](const Color &colour, double position) {
        read.stops.push_back(colour);
        read.positions.push_back(position);
    };
    // A stop where the colour changes: the later one takes over there.
    const auto addIfChanged = [&](const Color &colour, double position) {
        if (read.stops.back()._color != colour._color)
            add(colour, position);
    };
    add(segments.front().left, segments.front().from);
    for (const Segment &segment : segments) {
        addIfChanged(segment.left, segment.from);
        const double middle = relativeMiddle(segment);
        const auto [startShare, endShare] = endShares(segment.blend, middle);
        addIfChanged(colourAtShare(segment, startShare), segment.from);
        if (segment.blend == SegmentBlend::Step) {
            if (middle >= GimpEpsilon && 1.0 - middle >= GimpEpsilon) {
                add(colourAtShare(segment, 0.0), segment.middle);
                add(colourAtShare(segment, 1.0), segment.middle);
            }
        } else if (!segment.straight() && segment.to - segment.from >= GimpEpsilon) {
            read.curves.push_back({read.stops.size() - 1, [segment](double at) { return segmentColour(segment, at); },
                                   segmentBends(segment)});
        }
        add(colourAtShare(segment, endShare), segment.to);
    }
    return read;
}

QByteArray writeGimpGradient(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, const QString &name, const ExportOptions &, const TargetKeys *)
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
        // The blending function's and the colouring's numbers; any other
        // (however large: a float beyond an int's range too) is linear RGB.
        const auto code = [](float number) { return number >= 0.0f && number < 16.0f ? int(number) : -1; };
        const int coloring = code(numbers[12]);
        const int blending = code(numbers[11]);
        // The positions as written, in double: Quillet writes them so.
        Segment segment{Color(numbers[3], numbers[4], numbers[5], ColorSpace::RGB),
                        Color(numbers[7], numbers[8], numbers[9], ColorSpace::RGB),
                        coloring == 1 ? HueTurn::Increasing : coloring == 2 ? HueTurn::Decreasing : HueTurn::None,
                        blending >= 0 && blending <= 5 ? SegmentBlend(blending) : SegmentBlend::Linear,
                        fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble()};
        // A midpoint outside its segment is where GIMP would draw it: at
        // the nearer end.
        segment.middle = std::clamp(segment.middle, std::min(segment.from, segment.to), std::max(segment.from, segment.to));
        read.push_back(segment);
    }
    GimpStops stops = gimpStops(read);
    // The segments' ends pin the stops, where they lie in order within 0..1
    // as GIMP writes them; a file that says otherwise keeps its colours.
    bool ordered = stops.positions.front() >= 0.0 && stops.positions.back() <= 1.0;
    for (std::size_t k = 1; k < stops.positions.size(); ++k)
        ordered = ordered && stops.positions[k] >= stops.positions[k - 1];
    if (!ordered) {
        gradient.stops.clear();
        for (std::size_t k = 0; k < stops.stops.size(); ++k)
            if (k == 0 || stops.stops[k]._color != stops.stops[k - 1]._color)
                gradient.stops.push_back(stops.stops[k]);
        gradient.droppedPositions = true;
        gradient.droppedBlendModes =
            std::any_of(read.begin(), read.end(), [](const Segment &segment) { return !segment.straight(); });
        return finishedImport(std::move(gradient));
    }
    std::vector<PositionedStop> positioned;
    for (std::size_t k = 0; k < stops.stops.size(); ++k)
        positioned.push_back({stops.stops[k], {stops.positions[k]}});
    PlacedStops placed = placeAsCss(positioned);
    // A stop of the first colour at 0, where the file starts later, moves
    // every curve one stop on.
    if (placed.stops.size() > stops.stops.size() && stops.positions.front() > 0.0)
        for (CurvedStretch &curve : stops.curves)
            ++curve.lower;
    followCurvesInto(gradient, std::move(placed), stops.curves, Blend{}, GradientMix::RGB);
    return finishedImport(std::move(gradient));
}

GradientFormat gimpGradientFormat()
{
    return {QStringLiteral("ggr"), QStringLiteral("GIMP gradient"), {QStringLiteral("ggr")},
            {QStringLiteral("application/x-gimp-gradient")}, isGimpGradient, readGimpGradient, nullptr,
            writeGimpGradient, {.positions = true, .blend = false, .closingStop = true, .step = 0.0f}};
}

} // namespace quillet
