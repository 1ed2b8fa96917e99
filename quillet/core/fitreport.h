#pragma once

#include "core/color.h"
#include "core/colormapbasis.h"

#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

// Coefficients c0..c6 of a colour map; component x of ci is red's coefficient
// of t^i, y green's, z blue's.
using ColorMapCoefficients = std::array<glm::vec3, 7>;

// Where one channel of a fitted map leaves [0, 1]: for t from `from` to `to`
// it is below 0 (`extreme` < 0, the lowest value there) or above 1 (`extreme`
// > 1, the highest).
struct Excursion {
    double from;
    double to;
    double extreme;

    friend bool operator==(const Excursion &, const Excursion &) = default;
};

// How faithful one channel of a fitted map is. Over the fit's samples (t_i, y_i),
// with f the map of the single-precision coefficients a shader gets:
//   deviation = max_i |f(t_i) - y_i|,   at = the first t_i where it is reached
//   rms       = sqrt(mean_i (f(t_i) - y_i)^2)
//   mean      = mean_i |f(t_i) - y_i|
// and the runs of samples where f(t_i) < 0 or f(t_i) > 1; a run's ends lie
// within 1e-9 of where f crosses 0 or 1 between its first or last sample and
// the neighbouring sample outside the run (or are the first and last t_i).
// Where t wraps from 1 to 0 (as it does in fract(t)) the map jumps by
//   wrapJump = |f(1) - f(0)|,   slopeJump = |f'(1) - f'(0)|
// which is 0 for a Fourier map, whose f(1) is f(0).
struct ChannelReport {
    double deviation = 0.0;
    double at = 0.0;
    std::vector<Excursion> excursions;
    double rms = 0.0;
    double wrapJump = 0.0;
    double slopeJump = 0.0;
    double mean = 0.0;

    friend bool operator==(const ChannelReport &, const ChannelReport &) = default;
};

struct FitReport {
    std::array<ChannelReport, 3> channels;
    // The map's deltaE OK from the gradient at 1,024 positions (mapDeltaE),
    // where the fit knew its gradient.
    std::optional<double> deltaEMax;
    std::optional<double> deltaEMean;
    // The map wraps seamlessly by construction (a Fourier map, a cosine
    // palette).
    bool cyclic = false;

    // The channel with the largest deviation; the first of equals.
    int worstChannel() const;
    // The channel with the largest jump at the wrap; the first of equals.
    int worstJumpChannel() const;
    bool leavesUnitRange() const;
    // The worst channel's deviation; the mean of the channels' means.
    double largestError() const;
    double meanError() const;

    friend bool operator==(const FitReport &, const FitReport &) = default;
};

// The report of a map of this basis fitted to colours[i] at t[i]; t ascending.
FitReport reportFit(const quillet::MapBasis &basis, std::span<const glm::vec3> coefficients,
                    std::span<const double> t, std::span<const Color> colours);

// "red", "green", "blue".
QString channelName(int channel);
