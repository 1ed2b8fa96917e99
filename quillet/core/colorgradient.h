#pragma once

#include "core/blend.h"
#include "core/color.h"
#include "core/colormaptypes.h"
#include "core/fitreport.h"

#include <QString>

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// A cyclic colour gradient: n stops, segment k from stop k to stop k+1, and a
// closing segment from the last stop back to stop 0.
//
// Stop weights (positions in [0, 1), starting at 0, never decreasing):
//   Unweighted      w_k = k / n
//   RGB, Oklab      w_0 = 0,  w_k = w_(k-1) + d_(k-1) / D,  D = d_0 + ... + d_(n-1)
// where d_k = |stop_(k+1 mod n) - stop_k| measured in that space. The closing
// segment's length counts in D but in no weight; it covers [w_(n-1), 1). When
// D = 0 (all stops equal in the measuring space), or D is not finite (a stop
// with an infinite or undefined component), the stops fall back to k / n.
// Weights never reach 1 (the position 1 is 0): an empty closing segment, or
// rounding in the sum, leaves the last weight at the largest double below 1.
//
// Pinned stops: a stop may be pinned at a position p in [0, 1] (stop 0 is
// always at 0; pins never decrease in stop order). Between two neighbouring
// pinned stops a and b (stop 0 pinned at 0, and again at 1 for the closing
// segment) the stops between split [p_a, p_b] by the rule's lengths
// d_a .. d_(b-1) as the weights above split [0, 1]: evenly for Unweighted,
// equal shares where the lengths sum to 0 or to no finite number. Stops at
// one position make a hard edge (the later one takes over there); a stop
// pinned at 1 leaves the closing segment empty, so a gradient that does not
// wrap is drawn exactly. With no pin, the weights are the ones above, to the
// bit.
//
// Evaluation at t: t <- t - floor(t), and 0 where that rounds to 1; the first segment k whose upper weight
// is strictly above t, else the closing segment with upper weight 1; then
//   u = (t - w_lower) / |w_upper - w_lower|,  colour = mix(stop_k, stop_k+1, u)
// blended in the mix space, returned in RGB, never clamped.
//
// The blend (quillet::Blend) says where: with the defaults the mix space is
// the stored RGB or Oklab computed from it, d_k measured there too. In the
// linear space every stop is decoded by the sRGB curve first (and RGB
// distances, Oklab and its distances are those of the decoded stops), and
// the blend is encoded again. A hue path blends the Oklab mix in OKLCH.
// Each stop's pinned position, or none where the spacing rule places it;
// empty for no pins at all.
using StopPins = std::vector<std::optional<double>>;

class ColorGradient
{
public:
    // Refuses (std::invalid_argument) a gradient without stops, and pins
    // that are not one per stop (or none), leave [0, 1], decrease in stop
    // order or put stop 0 anywhere but 0.
    explicit ColorGradient(std::vector<Color> colors, quillet::Blend blend = {}, StopPins pins = {});
    ColorGradient(std::initializer_list<Color> colors);

    const quillet::Blend &blend() const { return _blend; }
    const StopPins &pins() const { return _pins; }
    // Whether any stop but stop 0 is pinned.
    bool hasPins() const { return anyPinned(_pins); }
    static bool anyPinned(const StopPins &pins);
    // Why pins cannot be a gradient's, or nothing.
    static std::optional<QString> whyNoPins(const StopPins &pins, std::size_t stops);

    std::vector<double> determineWeights(GradientWeight weight = GradientWeight::Oklab) const;
    // The same into a caller's buffer of n values; allocates nothing. Throws
    // std::invalid_argument for a buffer of another size.
    void determineWeights(GradientWeight weight, std::span<double> weights) const;

    Color evaluate(double amount, GradientWeight weight = GradientWeight::Oklab,
                   GradientMix mix = GradientMix::Oklab) const;
    // Evaluation with weights the caller has already determined, for loops
    // over many positions; gives exactly what evaluate() gives. Throws
    // std::invalid_argument unless there is one weight per stop.
    Color evaluate(double amount, std::span<const double> weights, GradientMix mix) const;

    // Fits each channel of the gradient over t in [0, 1] with a polynomial of
    // degree 6. Samples: y_i = evaluate(t_i), t_i = i / (amount - 1), so both
    // ends are stop 0. Per channel, starting from the ordinary least-squares
    // fit (QR of the Vandermonde matrix), minimise the arctan loss
    //     sum_i atan(r_i^2),   r_i = p(t_i) - y_i
    // with a trust-region Levenberg-Marquardt method on the residuals
    //     rho_i = sign(r_i) sqrt(atan(r_i^2))     (sum of squares = the loss)
    //     d rho_i / d c_k = |r_i| / ((1 + r_i^4) sqrt(atan(r_i^2))) t_i^k  (t_i^k at r_i = 0)
    // Deterministic: the same gradient always gives the same coefficients.
    ColorMapCoefficients fit(int amount = 256, GradientWeight weight = GradientWeight::Oklab,
                             GradientMix mix = GradientMix::Oklab) const;

    // The same fit with its report over the same samples.
    ColorMap fitColorMap(int amount = 256, GradientWeight weight = GradientWeight::Oklab,
                         GradientMix mix = GradientMix::Oklab) const;

    // The fit in any basis, by the same loss, solver and start; samples at
    // basis.samplePosition(i, amount). With `linear`, each sample's
    // components are first decoded by the sRGB transfer curve
    // (srgbToLinear). Refuses (std::invalid_argument) fewer samples than the
    // basis has terms. A cosine palette is fitted per channel as each single
    // harmonic c = 1 .. MaxCosineFrequency by the same loss, solver and
    // start, and takes the c whose written coefficients lose least; it is
    // written with b >= 0 and d in [0, 1).
    FittedMap fitMap(const quillet::MapBasis &basis, int amount, GradientWeight weight, GradientMix mix,
                     bool linear = false) const;

    // A cosine palette's whole frequencies c are 1 to this; its fit samples
    // at least twice as often, so that no c aliases another.
    static constexpr int MaxCosineFrequency = 4;
    static constexpr int MinCosineSamples = 2 * MaxCosineFrequency + 1;

    // The six cyclic maps (3 harmonics, 256 samples) in allColorMaps' order,
    // their reports without deltaE OK, as allColorMaps'.
    std::vector<FittedMap> allCyclicMaps() const;
    // The six cosine palettes likewise: what View > Diagnostics shows of
    // its Cosine form.
    std::vector<FittedMap> allCosineMaps() const;

    ExactGradient exactGradient(GradientWeight weight, GradientMix mix) const;

    // The band at t_i = i / n, i = 0 .. n - 1, in true Oklab (perceivedOklab):
    // what the diagnostics and every fit's deltaE OK measure against. The
    // 1,024 samples of a band are computed once for a gradient and its
    // copies, which share them (a gradient never changes; GUI thread only).
    std::vector<glm::dvec3> perceivedSamples(GradientWeight weight, GradientMix mix,
                                             int n = PerceivedSamples) const;
    static constexpr int PerceivedSamples = 1024;

    // The six maps, weights Unweighted, RGB, Oklab outside, mixes RGB, Oklab
    // inside, each fitted with 256 samples, with their reports. What every
    // stop change refits: the reports leave deltaE OK out (a third of the
    // fits' time), for measureDeltaE to add where a report is read.
    std::vector<ColorMap> allColorMaps() const;

    // A map's deltaE OK from this gradient (mapDeltaE over its band's
    // perceivedSamples), into its report.
    void measureDeltaE(ColorMap &map) const;
    void measureDeltaE(FittedMap &map) const;

    // The colour map as a self-contained GLSL function
    //     vec3 cmap_<weight><mix>_<slug>(float t)
    // fitted afresh, with a new random slug on every call.
    QString buildColorMap(GradientWeight weight = GradientWeight::Oklab,
                          GradientMix mix = GradientMix::Oklab) const;

    // c0 + t (c1 + t (c2 + t (c3 + t (c4 + t (c5 + t c6))))).
    static constexpr double polynomial(double t, double c0, double c1, double c2, double c3, double c4,
                                       double c5, double c6)
    {
        return c0 + t * (c1 + t * (c2 + t * (c3 + t * (c4 + t * (c5 + t * c6)))));
    }

    std::vector<Color> _colors;

private:
    struct PerceivedCache {
        std::array<std::vector<glm::dvec3>, 6> bands;
    };

    Color _blendSegment(std::size_t lowerStop, std::size_t upperStop, double u, GradientMix mix) const;
    // fitMap, its report's deltaE OK measured or left out.
    // The six maps in one basis, in MapBands' order, their deltaE left to
    // whoever shows it.
    std::vector<FittedMap> _allMaps(const quillet::MapBasis &basis) const;
    FittedMap _fitMap(const quillet::MapBasis &basis, int amount, GradientWeight weight, GradientMix mix, bool linear,
                      bool measured) const;

    // The weights between pinned stops, from the rule's segment lengths.
    void _pinnedWeights(std::span<double> weights) const;

    quillet::Blend _blend;
    StopPins _pins;
    std::shared_ptr<PerceivedCache> _perceived = std::make_shared<PerceivedCache>();
};

// The gradient the program starts with.
extern const ColorGradient DefaultGradient;

namespace quillet {

// The gradient at t from its exact form, with a blend other than the
// default: what evaluate() gives, from stops converted to the blend space
// once rather than at every position.
Color evaluateExact(const ExactGradient &gradient, double amount);

} // namespace quillet
