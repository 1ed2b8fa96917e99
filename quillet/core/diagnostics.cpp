/*
 * Measures how a gradient and its stops look, to full and to deficient colour vision, by distances
 * between Oklab colours. perceivedStops passes stops through simulateDeficiency, and both the
 * closest-pair figures and alikeStops compare what it returns. diagnose samples the gradient,
 * derives steps and lightness figures from those samples, and fills the Diagnostics that
 * longestFlatRun reads afterwards. Stops and samples form a ring, the last next to the first.
 * sineRampImage uses the same simulation to paint a test picture of a fitted map.
 */
#include "core/diagnostics.h"

#include "core/blend.h"
#include "core/colormath/srgbcurve.h"

#include <QImage>

#include <algorithm>
#include <numbers>
#include <cmath>
#include <limits>

namespace quillet {

namespace {

using Matrix = std::array<double, 9>;

// Machado, Oliveira and Fernandes (2009): the authors' matrices for
// severities 0, 0.1, .., 1, row by row.
constexpr std::array<Matrix, 11> Protanomaly{{
    {1, 0, 0, 0, 1, 0, 0, 0, 1},
    {0.856167, 0.182038, -0.038205, 0.029342, 0.955115, 0.015544, -0.002880, -0.001563, 1.004443},
    {0.734766, 0.334872, -0.069637, 0.051840, 0.919198, 0.028963, -0.004928, -0.004209, 1.009137},
    {0.630323, 0.465641, -0.095964, 0.069181, 0.890046, 0.040773, -0.006308, -0.007724, 1.014032},
    {0.539009, 0.579343, -0.118352, 0.082546, 0.866121, 0.051332, -0.007136, -0.011959, 1.019095},
    {0.458064, 0.679578, -0.137642, 0.092785, 0.846313, 0.060902, -0.007494, -0.016807, 1.024301},
    {0.385450, 0.769005, -0.154455, 0.100526, 0.829802, 0.069673, -0.007442, -0.022190, 1.029632},
    {0.319627, 0.849633, -0.169261, 0.106241, 0.815969, 0.077790, -0.007025, -0.028051, 1.035076},
    {0.259411, 0.923008, -0.182420, 0.110296, 0.804340, 0.085364, -0.006276, -0.034346, 1.040622},
    {0.203876, 0.990338, -0.194214, 0.112975, 0.794542, 0.092483, -0.005222, -0.041043, 1.046265},
    {0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998},
}};
constexpr std::array<Matrix, 11> Deuteranomaly{{
    {1, 0, 0, 0, 1, 0, 0, 0, 1},
    {0.866435, 0.177704, -0.044139, 0.049567, 0.939063, 0.011370, -0.003453, 0.007233, 0.996220},
    {0.760729, 0.319078, -0.079807, 0.090568, 0.889315, 0.020117, -0.006027, 0.013325, 0.992702},
    {0.675425, 0.433850, -0.109275, 0.125303, 0.847755, 0.026942, -0.007950, 0.018572, 0.989378},
    {0.605511, 0.528560, -0.134071, 0.155318, 0.812366, 0.032316, -0.009376, 0.023176, 0.986200},
    {0.547494, 0.607765, -0.155259, 0.181692, 0.781742, 0.036566, -0.010410, 0.027275, 0.983136},
    {0.498864, 0.674741, -0.173604, 0.205199, 0.754872, 0.039929, -0.011131, 0.030969, 0.980162},
    {0.457771, 0.731899, -0.189670, 0.226409, 0.731012, 0.042579, -0.011595, 0.034333, 0.977261},
    {0.422823, 0.781057, -0.203881, 0.245752, 0.709602, 0.044646, -0.011843, 0.037423, 0.974421},
    {0.392952, 0.823610, -0.216562, 0.263559, 0.690210, 0.046232, -0.011910, 0.040281, 0.971630},
    {0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881},
}};
constexpr std::array<Matrix, 11> Tritanomaly{{
    {1, 0, 0, 0, 1, 0, 0, 0, 1},
    {0.926670, 0.092514, -0.019184, 0.021191, 0.964503, 0.014306, 0.008437, 0.054813, 0.936750},
    {0.895720, 0.133330, -0.029050, 0.029997, 0.945400, 0.024603, 0.013027, 0.104707, 0.882266},
    {0.905871, 0.127791, -0.033662, 0.026856, 0.941251, 0.031893, 0.013410, 0.148296, 0.838294},
    {0.948035, 0.089490, -0.037526, 0.014364, 0.946792, 0.038844, 0.010853, 0.193991, 0.795156},
    {1.017277, 0.027029, -0.044306, -0.006113, 0.958479, 0.047634, 0.006379, 0.248708, 0.744913},
    {1.104996, -0.046633, -0.058363, -0.032137, 0.971635, 0.060503, 0.001336, 0.317922, 0.680742},
    {1.193214, -0.109812, -0.083402, -0.058496, 0.979410, 0.079086, -0.002346, 0.403492, 0.598854},
    {1.257728, -0.139648, -0.118081, -0.078003, 0.975409, 0.102594, -0.003316, 0.501214, 0.502102},
    {1.278864, -0.125333, -0.153531, -0.084748, 0.957674, 0.127074, -0.000989, 0.601151, 0.399838},
    {1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367, 0.303900},
}};

// None would fall to the protan table as well, but deficiencyMatrix returns the identity before it
// asks for a table.
const std::array<Matrix, 11> &tableOf(VisionDeficiency type)
{
    switch (type) {
    case VisionDeficiency::Deuteranopia: return Deuteranomaly;
    case VisionDeficiency::Tritanopia: return Tritanomaly;
    default: return Protanomaly;
    }
}

// The first pair of equals wins: only a strictly closer pair replaces it.
void keepCloser(StopPair &best, int i, int j, double deltaE)
{
    if (deltaE < best.deltaE)
        best = {i, j, deltaE};
}

} // namespace

QString visionDeficiencyName(VisionDeficiency type)
{
    switch (type) {
    case VisionDeficiency::None: return QStringLiteral("none");
    case VisionDeficiency::Protanopia: return QStringLiteral("protanopia");
    case VisionDeficiency::Deuteranopia: return QStringLiteral("deuteranopia");
    case VisionDeficiency::Tritanopia: return QStringLiteral("tritanopia");
    }
    return {};
}

// Blends the two tabulated matrices around the severity, entry by entry. Severity 0.25 gives at =
// 2.5, lower = 2 and u = 0.5, so the first protan entry is halfway between 0.734766 and 0.630323,
// about 0.682545.
std::array<std::array<double, 3>, 3> deficiencyMatrix(VisionDeficiency type, double severity)
{
    std::array<std::array<double, 3>, 3> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // Written as a negation so that a NaN severity also gives the identity, and never reaches the
    // index below.
    if (type == VisionDeficiency::None || !(severity > 0.0))
        return m;
    const double at = std::min(severity, 1.0) * 10.0;
    // The cap at 9 keeps lower + 1 inside the eleven matrices: severity 1 gives lower = 9 and u =
    // 1, which is exactly the last one.
    const auto lower = std::size_t(std::min(std::floor(at), 9.0));
    const double u = at - double(lower);
    const std::array<Matrix, 11> &table = tableOf(type);
    for (std::size_t k = 0; k < 9; ++k)
        m[k / 3][k % 3] = table[lower][k] + (table[lower + 1][k] - table[lower][k]) * u;
    return m;
}

// The matrices act on linear light, so the encoded components are decoded first and encoded again
// after. The result is not clamped here and can leave 0..1, since some matrix rows have negative
// entries or entries above 1.
glm::vec3 simulateDeficiency(const glm::vec3 &srgb, VisionDeficiency type, double severity)
{
    // Returning early spares the colour the rounding of a trip through the curve and back.
    if (type == VisionDeficiency::None)
        return srgb;
    const auto m = deficiencyMatrix(type, severity);
    const glm::dvec3 light{srgbToLinear(srgb.x), srgbToLinear(srgb.y), srgbToLinear(srgb.z)};
    glm::vec3 out;
    for (int r = 0; r < 3; ++r)
        out[r] = float(linearToSrgb(m[std::size_t(r)][0] * light.x + m[std::size_t(r)][1] * light.y
                                    + m[std::size_t(r)][2] * light.z));
    return out;
}

std::vector<glm::dvec3> perceivedStops(const std::vector<Color> &stops, VisionDeficiency type, double severity)
{
    std::vector<glm::dvec3> seen;
    seen.reserve(stops.size());
    // `stop` is a copy, so converting it to RGB leaves the caller's stops in their own colour
    // space.
    for (Color stop : stops) {
        stop.toColorSpace(ColorSpace::RGB);
        seen.push_back(perceivedOklab(simulateDeficiency(stop._color, type, severity)));
    }
    return seen;
}

// Finds the closest pair among ring neighbours and among all stops, as indices into `stops`. Both
// searches start from an infinite distance, so that the first finite one replaces it.
DeficiencyFigures deficiencyFigures(const std::vector<Color> &stops, VisionDeficiency type, double severity)
{
    const std::vector<glm::dvec3> seen = perceivedStops(stops, type, severity);
    const int n = int(seen.size());
    constexpr double Far = std::numeric_limits<double>::infinity();
    DeficiencyFigures figures{{0, 0, Far}, {0, 0, Far}};
    // The modulo adds the closing pair: three stops give 0-1, 1-2 and 2-0.
    for (int k = 0; k < n; ++k)
        keepCloser(figures.neighbourMin, k, (k + 1) % n, deltaEOK(seen[std::size_t(k)], seen[std::size_t((k + 1) % n)]));
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            keepCloser(figures.allPairsMin, i, j, deltaEOK(seen[std::size_t(i)], seen[std::size_t(j)]));
    // A single stop was compared with itself above, and no stops leave the infinite start, so both
    // cases go back to the default figures.
    if (n < 2)
        figures = {};
    return figures;
}

std::array<DeficiencyFigures, 3> stopDeficiencies(const std::vector<Color> &stops)
{
    std::array<DeficiencyFigures, 3> figures;
    // The entries of the result follow the order of VisionDeficiencies, each at full severity.
    for (std::size_t k = 0; k < VisionDeficiencies.size(); ++k)
        figures[k] = deficiencyFigures(stops, VisionDeficiencies[k], 1.0);
    return figures;
}

// The deficiency figures depend on the stops alone, not on weight or mix. A caller that already
// holds them for the same stops can pass them to the other overload and save this work.
Diagnostics diagnose(const ColorGradient &gradient, GradientWeight weight, GradientMix mix)
{
    return diagnose(gradient, weight, mix, stopDeficiencies(gradient._colors));
}

// Counts how often the lightness reverses round the ring, ignoring wobbles smaller than
// TurnThreshold. `extreme` holds the furthest value in the current direction, and a reversal
// counts only once the lightness has come back from it by the threshold. If the threshold is below
// 0.6, samples of 0.2 and 0.8 give 2: one turn at the top and one at the bottom.
int lightnessTurns(const std::vector<glm::dvec3> &oklab)
{
    // Round the cycle twice: the first lap finds which way the lightness
    // goes at the start, the second counts the turns.
    const std::size_t n = oklab.size();
    int direction = 0;
    double low = oklab.empty() ? 0.0 : oklab[0].x;
    double high = low;
    double extreme = low;
    int turns = 0;
    for (std::size_t i = 1; i <= 2 * n; ++i) {
        const double l = oklab[i % n].x;
        // Step i = n comes back to sample 0 and still belongs to the first lap; n + 1 to 2n visit
        // each sample once more.
        const bool counting = i > n;
        // Until the range seen so far spans the threshold there is no direction, and a ring that
        // never gets there has no turns.
        if (direction == 0) {
            low = std::min(low, l);
            high = std::max(high, l);
            if (l - low >= TurnThreshold)
                direction = 1, extreme = l;
            else if (high - l >= TurnThreshold)
                direction = -1, extreme = l;
        } else if (direction > 0) {
            if (l > extreme)
                extreme = l;
            else if (extreme - l >= TurnThreshold)
                direction = -1, extreme = l, turns += counting;
        } else {
            if (l < extreme)
                extreme = l;
            else if (l - extreme >= TurnThreshold)
                direction = 1, extreme = l, turns += counting;
        }
    }
    return turns;
}

Diagnostics diagnose(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                     const std::array<DeficiencyFigures, 3> &deficiencies)
{
    Diagnostics d;
    d.deficiencies = deficiencies;
    // The code below reads sample 0 and divides by n, so it needs at least one sample.
    d.oklab = gradient.perceivedSamples(weight, mix, DiagnosticSamples);
    const std::size_t n = d.oklab.size();
    d.steps.resize(n);
    d.lightnessMin = d.lightnessMax = d.oklab[0].x;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::dvec3 &here = d.oklab[i];
        // The last step leads back to sample 0, so there are as many steps as samples and a jump
        // at the seam shows in the figures.
        const glm::dvec3 &next = d.oklab[(i + 1) % n];
        d.lightnessMin = std::min(d.lightnessMin, here.x);
        d.lightnessMax = std::max(d.lightnessMax, here.x);
        d.steps[i] = deltaEOK(here, next);
        sum += d.steps[i];
    }
    d.lightnessTurns = lightnessTurns(d.oklab);
    d.stepMin = *std::min_element(d.steps.begin(), d.steps.end());
    d.stepMax = *std::max_element(d.steps.begin(), d.steps.end());
    d.stepMean = sum / double(n);
    double squares = 0.0;
    for (const double s : d.steps)
        squares += (s - d.stepMean) * (s - d.stepMean);
    // Steps of rounding noise alone are a band that does not change: even.
    d.stepCV = d.stepMean > StepNoise ? std::sqrt(squares / double(n)) / d.stepMean : 0.0;
    return d;
}

// Finds the longest run of steps shorter than a quarter of the mean step, as a range of positions
// along the gradient. Of equally long runs the first found stays.
FlatRun longestFlatRun(const Diagnostics &d)
{
    const std::size_t n = d.steps.size();
    const double limit = 0.25 * d.stepMean;
    std::size_t bestStart = 0;
    std::size_t bestLength = 0;
    std::size_t start = 0;
    std::size_t length = 0;
    // Twice round, so that a run across t = 0 counts whole.
    for (std::size_t k = 0; k < 2 * n && bestLength < n; ++k) {
        if (d.steps[k % n] < limit) {
            if (length++ == 0)
                start = k;
            if (length > bestLength) {
                bestLength = length;
                bestStart = start;
            }
        } else {
            length = 0;
        }
    }
    // A run must be longer than MinFlatSteps to count. The second test, again a negation, also
    // turns away a NaN mean.
    if (bestLength <= std::size_t(MinFlatSteps) || !(d.stepMean > 0.0))
        return {};
    // The start is brought back into 0..1 but the end may pass 1: with 100 steps, a run of 10 from
    // step 95 gives 0.95 to 1.05.
    const double from = double(bestStart % n) / double(n);
    return {from, from + double(bestLength) / double(n)};
}

std::vector<StopPair> alikeStops(const std::vector<Color> &stops, VisionDeficiency type, double severity, double below)
{
    const std::vector<glm::dvec3> seen = perceivedStops(stops, type, severity);
    std::vector<StopPair> alike;
    for (std::size_t i = 0; i < seen.size(); ++i)
        for (std::size_t j = i + 1; j < seen.size(); ++j)
            if (const double e = deltaEOK(seen[i], seen[j]); e < below)
                alike.push_back({int(i), int(j), e});
    return alike;
}

// Paints the map as a left-to-right ramp with a sine wave added to the position. Where the map has
// little contrast, the ripples fade from view.
QImage sineRampImage(const FittedMap &map, VisionDeficiency type, double severity, QSize size)
{
    const int width = size.width();
    // At least two rows, since y divides by height - 1.
    const int height = std::max(size.height(), 2);
    QImage image(width, height, QImage::Format_RGB32);
    const MapBasis basis = map.basis();
    for (int row = 0; row < height; ++row) {
        const double y = double(row) / double(height - 1);
        // The ripple is strongest in the top row, at 0.05 of the map, and falls with the square to
        // 0.0125 halfway down and 0 in the bottom row.
        const double amplitude = 0.05 * (1.0 - y) * (1.0 - y);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int column = 0; column < width; ++column) {
            const double x = (double(column) + 0.5) / double(width);
            // The phase 8x + 24x² has the slope 8 + 48x, so the ripples tighten from 8 cycles per
            // width at the left edge to 56 at the right.
            double t = x + amplitude * std::sin(2.0 * std::numbers::pi * (8.0 * x + 24.0 * x * x));
            // Near the edges the ripple can push t outside 0..1. Wrapping takes -0.02 to 0.98, the
            // other end of the map.
            t -= std::floor(t);
            glm::vec3 c;
            for (int channel = 0; channel < 3; ++channel) {
                const double v = basis.value(t, map.coefficients, channel);
                // simulateDeficiency expects encoded components, so a map fitted in linear light
                // is encoded first.
                c[channel] = float(map.linear ? linearToSrgb(v) : v);
            }
            c = simulateDeficiency(glm::clamp(c, 0.0f, 1.0f), type, severity);
            // Clamped again because the simulation can leave the range: pure green at full protan
            // severity has a linear red of 1.052583.
            const auto byte = [](float v) { return qRound(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
            line[column] = qRgb(byte(c.x), byte(c.y), byte(c.z));
        }
    }
    return image;
}

} // namespace quillet
