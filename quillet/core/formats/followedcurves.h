#pragma once

#include "core/blend.h"
#include "core/color.h"
#include "core/colorgradient.h"
#include "core/formats/importedgradient.h"
#include "core/stopposition.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace quillet {

// A stretch between two neighbouring pinned stops that a file draws along a
// curve rather than straight: a GIMP segment with its midpoint off centre,
// a curved, sine or sphere segment, one turning round the hue in HSV, a
// CSS colour hint. `lower` is the stop it starts at; it ends at the next.
// `colour` gives the file's colour at a position between the two stops'.
// `bends` are positions inside where the curve bends sharply (a midpoint,
// where HSV passes a sixth of the hue circle): a stop there is worth most.
struct CurvedStretch {
    std::size_t lower = 0;
    std::function<Color(double)> colour;
    std::vector<double> bends = {};
};

// Two colours blended as a segment of a gradient blends its stops, at a
// share u from 0 to 1 (just below 1 at 1): what a file's stretch and
// Quillet's drawing of it are made of.
class TwoStopBlend
{
public:
    TwoStopBlend(const Color &from, const Color &to, const Blend &blend, GradientMix mix);
    Color at(double u) const;

private:
    ColorGradient _pair;
    GradientMix _mix;
    std::optional<ExactGradient> _exact;
};

struct FollowedCurves {
    std::vector<Color> stops;
    StopPins pins;
    // Stops added along the curves, all pinned.
    int added = 0;
    // The largest difference in any stored channel between the file's
    // drawing and the result's, over every curved stretch.
    double largestDifference = 0.0;
};

// Pinned stops sampled along the curves until Quillet's own drawing of
// each stretch (its straight blend between neighbouring stops, in `blend`
// and `mix`) is within FollowedStep of the file's everywhere, or `budget`
// stops have been added: each where the drawing is furthest off, at a bend
// first. Every stop of `stops` must be pinned (stop 0 at 0).
FollowedCurves followCurves(std::vector<Color> stops, StopPins pins, const std::vector<CurvedStretch> &curves,
                            const Blend &blend, GradientMix mix, int budget);

// The placed stops into an import, its curves followed with what is left of
// the stops a gradient holds (a last stop that the closing rule will drop
// counted as free), and how closely said.
void followCurvesInto(ImportedGradient &gradient, PlacedStops placed, const std::vector<CurvedStretch> &curves,
                      const Blend &blend, GradientMix mix);

// What a notice says of followed curves: "; 7 stops sampled along its curves
// (largest difference 0.62/255)", "; its curves are drawn straight (largest
// difference 12/255)" where no stop was left for them.
QString curvesNotice(int added, double difference);

// What the curves aim at: one step of an 8-bit channel.
inline constexpr double FollowedStep = 1.0 / 255.0;

} // namespace quillet
