#pragma once

#include "color.h"

#include <QString>

#include <array>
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
// with p the polynomial of the single-precision coefficients a shader gets:
//   deviation = max_i |p(t_i) - y_i|,   at = the first t_i where it is reached
// and the runs of samples where p(t_i) < 0 or p(t_i) > 1; a run's ends lie
// within 1e-9 of where p crosses 0 or 1 between its first or last sample and
// the neighbouring sample outside the run (or are the first and last t_i).
struct ChannelReport {
    double deviation = 0.0;
    double at = 0.0;
    std::vector<Excursion> excursions;

    friend bool operator==(const ChannelReport &, const ChannelReport &) = default;
};

struct FitReport {
    std::array<ChannelReport, 3> channels;

    // The channel with the largest deviation; the first of equals.
    int worstChannel() const;
    bool leavesUnitRange() const;

    friend bool operator==(const FitReport &, const FitReport &) = default;
};

// The report of coefficients fitted to colours[i] at t[i]; t ascending.
FitReport reportFit(const ColorMapCoefficients &coefficients, std::span<const double> t,
                    std::span<const Color> colours);

// "red", "green", "blue".
QString channelName(int channel);
