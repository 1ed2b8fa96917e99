#include "core/formats/followedcurves.h"

#include "core/limits.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quillet {

namespace {

// Where the search looks in each stretch between stops, and where the
// figure it reports is measured: finer, so the figure is what is drawn.
constexpr int SearchedSamples = 48;
constexpr int MeasuredSamples = 256;
// A little inside the step, so that what the search misses between its
// samples still falls within it.
constexpr double Aim = 0.9 * FollowedStep;
// A stop often leaves one side of an S-shaped stretch further off than
// the whole was, on the way to closer; beyond this much further it is no
// way closer.
constexpr double WorseBy = 1.5;
// Stretches narrower than this are not split further.
constexpr double Narrowest = 1e-9;

struct Knot {
    double at = 0.0;
    Color colour;
};

struct Probe {
    double difference = 0.0;
    double worst = 0.0;
};

double channelDifference(const Color &a, const Color &b)
{
    Color from = a;
    Color to = b;
    from.toColorSpace(ColorSpace::RGB);
    to.toColorSpace(ColorSpace::RGB);
    double most = 0.0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(double(from._color[c]) - double(to._color[c])));
    return std::isfinite(most) ? most : 1.0;
}

// How far Quillet's drawing of [a, b] (a two-stop gradient ending at a stop
// pinned at 1: the blend of a segment, exactly) is from the file's, and
// where it is furthest: at the bend where it is furthest, where there is
// one, for a stop there makes the rest straight.
Probe probe(const Knot &a, const Knot &b, const CurvedStretch &curve, const Blend &blend, GradientMix mix, int samples)
{
    Probe found;
    const double width = b.at - a.at;
    if (!(width > Narrowest))
        return found;
    const TwoStopBlend pair(a.colour, b.colour, blend, mix);
    const auto differenceAt = [&](double at) {
        return channelDifference(pair.at((at - a.at) / width), curve.colour(at));
    };
    double bendDifference = -1.0;
    for (const double bend : curve.bends) {
        if (!(bend > a.at + Narrowest && bend < b.at - Narrowest))
            continue;
        const double difference = differenceAt(bend);
        found.difference = std::max(found.difference, difference);
        if (difference > bendDifference) {
            bendDifference = difference;
            found.worst = bend;
        }
    }
    double sampleDifference = -1.0;
    const auto sample = [&](double at) {
        const double difference = differenceAt(at);
        found.difference = std::max(found.difference, difference);
        if (bendDifference < 0.0 && difference > sampleDifference) {
            sampleDifference = difference;
            found.worst = at;
        }
    };
    for (int i = 1; i < samples; ++i)
        sample(a.at + width * double(i) / samples);
    // Closer and closer to each end, where a curve can rise steeply (a
    // sphere's, a hint's power below 1) between the even samples.
    for (double near = 0.5 / samples; near > 1e-6; near *= 0.5) {
        sample(a.at + width * near);
        sample(b.at - width * near);
    }
    return found;
}

double pinOf(const StopPins &pins, std::size_t stop)
{
    return stop == 0 ? 0.0 : pins.at(stop).value();
}

} // namespace

TwoStopBlend::TwoStopBlend(const Color &from, const Color &to, const Blend &blend, GradientMix mix)
    : _pair(std::vector<Color>{from, to}, blend, StopPins{std::nullopt, 1.0})
    , _mix(mix)
{
    // The default blend evaluates as fast as it converts; any other
    // converts its two stops once.
    if (!blend.isDefault())
        _exact = _pair.exactGradient(GradientWeight::Unweighted, mix);
}

Color TwoStopBlend::at(double u) const
{
    u = std::clamp(u, 0.0, std::nextafter(1.0, 0.0));
    return _exact ? evaluateExact(*_exact, u) : _pair.evaluate(u, GradientWeight::Unweighted, _mix);
}

FollowedCurves followCurves(std::vector<Color> stops, StopPins pins, const std::vector<CurvedStretch> &curves,
                            const Blend &blend, GradientMix mix, int budget)
{
    FollowedCurves followed;
    if (curves.empty()) {
        followed.stops = std::move(stops);
        followed.pins = std::move(pins);
        return followed;
    }
    if (pins.size() != stops.size())
        throw std::invalid_argument("followCurves: every stop must be pinned");
    for (std::size_t k = 1; k < pins.size(); ++k)
        if (!pins[k])
            throw std::invalid_argument("followCurves: every stop must be pinned");

    // Each curve's knots, its two stops first; and each stretch between
    // neighbouring knots probed once, again only where a knot splits it.
    std::vector<std::vector<Knot>> knots;
    std::vector<std::vector<Probe>> probes;
    for (const CurvedStretch &curve : curves) {
        if (curve.lower + 1 >= stops.size())
            throw std::invalid_argument("followCurves: a curve past the last stop");
        const Knot from{pinOf(pins, curve.lower), stops[curve.lower]};
        const Knot to{pinOf(pins, curve.lower + 1), stops[curve.lower + 1]};
        knots.push_back({from, to});
        probes.push_back({probe(from, to, curve, blend, mix, SearchedSamples)});
    }
    while (followed.added < budget) {
        std::size_t curve = 0;
        std::size_t stretch = 0;
        double most = -1.0;
        for (std::size_t c = 0; c < probes.size(); ++c)
            for (std::size_t s = 0; s < probes[c].size(); ++s)
                if (probes[c][s].difference > most) {
                    most = probes[c][s].difference;
                    curve = c;
                    stretch = s;
                }
        if (most <= Aim)
            break;
        const double at = probes[curve][stretch].worst;
        const Knot knot{at, curves[curve].colour(at)};
        std::vector<Knot> &line = knots[curve];
        std::vector<Probe> &probed = probes[curve];
        const Probe before = probed[stretch];
        const Probe left = probe(line[stretch], knot, curves[curve], blend, mix, SearchedSamples);
        const Probe right = probe(knot, line[stretch + 1], curves[curve], blend, mix, SearchedSamples);
        if (std::max(left.difference, right.difference) > WorseBy * before.difference) {
            // A stop here takes the drawing further off (a longer hue path
            // takes the long way round between any two stops): the
            // stretch stays as it is, and out of the search.
            probed[stretch].difference = -before.difference;
            continue;
        }
        line.insert(line.begin() + std::ptrdiff_t(stretch) + 1, knot);
        probed[stretch] = left;
        probed.insert(probed.begin() + std::ptrdiff_t(stretch) + 1, right);
        ++followed.added;
    }
    for (std::size_t c = 0; c < curves.size(); ++c) {
        double most = 0.0;
        for (std::size_t s = 0; s + 1 < knots[c].size(); ++s)
            most = std::max(most, probe(knots[c][s], knots[c][s + 1], curves[c], blend, mix, MeasuredSamples).difference);
        // Never further off than the stretch drawn straight.
        if (knots[c].size() > 2) {
            const double straight = probe(knots[c].front(), knots[c].back(), curves[c], blend, mix, MeasuredSamples).difference;
            if (straight <= most) {
                followed.added -= int(knots[c].size()) - 2;
                knots[c] = {knots[c].front(), knots[c].back()};
                most = straight;
            }
        }
        followed.largestDifference = std::max(followed.largestDifference, most);
    }

    // The stops in order, each curve's knots after the stop it starts at.
    for (std::size_t k = 0; k < stops.size(); ++k) {
        followed.stops.push_back(stops[k]);
        followed.pins.push_back(pins[k]);
        for (std::size_t c = 0; c < curves.size(); ++c)
            if (curves[c].lower == k)
                for (std::size_t n = 1; n + 1 < knots[c].size(); ++n) {
                    followed.stops.push_back(knots[c][n].colour);
                    followed.pins.push_back(knots[c][n].at);
                }
    }
    return followed;
}

void followCurvesInto(ImportedGradient &gradient, PlacedStops placed, const std::vector<CurvedStretch> &curves,
                      const Blend &blend, GradientMix mix)
{
    if (curves.empty() || placed.pins.empty()) {
        gradient.stops = std::move(placed.stops);
        gradient.pins = std::move(placed.pins);
        return;
    }
    const bool closes = placed.stops.size() > 1 && placed.stops.back()._color == placed.stops.front()._color
                        && placed.pins.back() == 1.0;
    const int budget = MaximumStops - int(placed.stops.size()) + (closes ? 1 : 0);
    if (budget < 0) {
        // More stops than a gradient holds: refused by their count, with
        // nothing to follow.
        gradient.stops = std::move(placed.stops);
        gradient.pins = std::move(placed.pins);
        return;
    }
    FollowedCurves followed = followCurves(std::move(placed.stops), std::move(placed.pins), curves, blend, mix, budget);
    gradient.stops = std::move(followed.stops);
    gradient.pins = std::move(followed.pins);
    gradient.sampledStops = followed.added;
    gradient.curveDifference = followed.largestDifference;
}

QString curvesNotice(int added, double difference)
{
    const double steps = difference * 255.0;
    const QString figure = steps < 0.005 ? QStringLiteral("0") : QString::number(steps, 'f', steps < 10.0 ? 2 : 0);
    if (added == 0)
        return QStringLiteral("; its curves are drawn straight (largest difference %1/255)").arg(figure);
    return QStringLiteral("; %1 stop%2 sampled along its curves (largest difference %3/255)")
        .arg(added)
        .arg(added == 1 ? QString() : QStringLiteral("s"))
        .arg(figure);
}

} // namespace quillet
