#include "core/colorgradient.h"

#include "core/limits.h"
#include "core/colormath/srgbcurve.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

namespace {

ColorSpace measuringSpace(GradientWeight weight)
{
    return weight == GradientWeight::RGB ? ColorSpace::RGB : ColorSpace::OKLAB;
}

ColorSpace blendingSpace(GradientMix mix)
{
    return mix == GradientMix::RGB ? ColorSpace::RGB : ColorSpace::OKLAB;
}

Color convertedCopy(Color color, ColorSpace space)
{
    color.toColorSpace(space);
    return color;
}

// The largest weight there is: weights lie in [0, 1).
constexpr double BelowOne = 1.0 - 0x1p-53;

// Gradients of up to this many stops evaluate without touching the heap.
constexpr std::size_t StackStops = 32;

// Residuals and Jacobian of the arctan loss for one channel, in the form a
// least-squares solver takes: rho_i^2 = atan(r_i^2). Design has one column
// per term of the basis: fixed at 7 for the polynomial, whose fit must stay
// the same to the last bit, dynamic for a Fourier series.
template <int Terms>
struct ArctanLoss : Eigen::DenseFunctor<double> {
    using Design = Eigen::Matrix<double, Eigen::Dynamic, Terms>;

    ArctanLoss(const quillet::MapBasis &basis, const Eigen::VectorXd &t, const Eigen::VectorXd &y,
               const Design &design)
        : DenseFunctor(basis.terms(), int(t.size()))
        , basis(basis)
        , t(t)
        , y(y)
        , design(design)
    {
    }

    double residual(Eigen::Index i, const InputType &c) const
    {
        // The polynomial by Horner's rule, as it always was; a series from its
        // row of the design matrix, which holds its sines and cosines already.
        if constexpr (Terms == quillet::MapBasis::PolynomialDegree + 1)
            return basis.value(t[i], std::span<const double>(c.data(), std::size_t(c.size()))) - y[i];
        else
            return design.row(i).dot(c) - y[i];
    }

    int operator()(const InputType &c, ValueType &rho) const
    {
        residuals.resize(t.size());
        losses.resize(t.size());
        for (Eigen::Index i = 0; i < t.size(); ++i) {
            const double r = residual(i, c);
            residuals[i] = r;
            losses[i] = std::atan(r * r);
            rho[i] = std::copysign(std::sqrt(losses[i]), r);
        }
        at = c;
        return 0;
    }

    int df(const InputType &c, JacobianType &jacobian) const
    {
        // The solver asks for the Jacobian where it has just evaluated the
        // residuals: the same numbers, computed once.
        const bool known = at.size() == c.size() && at == c;
        for (Eigen::Index i = 0; i < t.size(); ++i) {
            const double r = known ? residuals[i] : residual(i, c);
            const double loss = known ? losses[i] : std::atan(r * r);
            // d rho / d r tends to 1 as r -> 0; r^2 may underflow before that.
            const double slope = loss > 0.0 ? std::abs(r) / ((1.0 + r * r * r * r) * std::sqrt(loss)) : 1.0;
            jacobian.row(i) = slope * design.row(i);
        }
        return 0;
    }

    const quillet::MapBasis &basis;
    const Eigen::VectorXd &t;
    const Eigen::VectorXd &y;
    const Design &design;
    // The last point evaluated, with its residuals and their losses.
    mutable InputType at;
    mutable Eigen::VectorXd residuals;
    mutable Eigen::VectorXd losses;
};

// Tight enough to reach the minimum; the evaluation limit only guards
// against a pathological gradient. The solver keeps the best point it found.
constexpr double Tolerance = 1e-12;
constexpr Eigen::Index MaxEvaluations = 2000;

// The basis at every sample: one row per sample, one column per term.
template <int Terms>
typename ArctanLoss<Terms>::Design designOf(const quillet::MapBasis &basis, const Eigen::VectorXd &t)
{
    typename ArctanLoss<Terms>::Design design(t.size(), basis.terms());
    std::vector<double> row(std::size_t(basis.terms()));
    for (Eigen::Index i = 0; i < t.size(); ++i) {
        basis.row(t[i], row);
        for (int k = 0; k < basis.terms(); ++k)
            design(i, k) = row[std::size_t(k)];
    }
    return design;
}

// The size of a channel's values the loss is measured against. The arctan
// loss has its knee at a residual of 1, right for values in 0..1; a channel
// of values far beyond (an HDR stop of 46, or 1e6) leaves every residual on
// the loss's flat tail, where its slope vanishes and the solver crawls to
// its evaluation limit without moving. Measured in units of half the
// channel's largest value instead, such a fit is the fit of a gradient in
// 0..2. A channel within 2 (display values, and the overshoot of an Oklab
// blend) is fitted as it always was, to the last bit; the unit grows
// continuously from there.
double lossScale(const Eigen::VectorXd &y)
{
    return std::max(1.0, y.cwiseAbs().maxCoeff() / 2.0);
}

// A channel's samples in the units its loss counts them in, made once for
// all the fits of the channel (dividing by a scale of 1 changes no bit).
struct ScaledChannel {
    explicit ScaledChannel(const Eigen::VectorXd &y)
        : scale(lossScale(y))
        , values(y / scale)
    {
    }

    double scale;
    Eigen::VectorXd values;
};

// The robust fit of one channel from `c`, to within `tolerance`.
template <int Terms>
void fitChannel(const quillet::MapBasis &basis, const Eigen::VectorXd &t, const ScaledChannel &y,
                const typename ArctanLoss<Terms>::Design &design, Eigen::VectorXd &c, double tolerance = Tolerance)
{
    ArctanLoss<Terms> loss(basis, t, y.values, design);
    Eigen::LevenbergMarquardt<ArctanLoss<Terms>> solver(loss);
    solver.setFtol(tolerance);
    solver.setXtol(tolerance);
    solver.setGtol(0.0);
    solver.setMaxfev(MaxEvaluations);
    c /= y.scale;
    solver.minimize(c);
    c *= y.scale;
}

// A coefficient as written: one whose size is rounding noise beside the
// channel's values (a constant channel's 4e-16, a zero channel's -0) is 0,
// which changes no value the map gives in single precision.
float coefficientOf(double c, double scale)
{
    return std::abs(c) < 1e-9 * scale ? 0.0f : float(c);
}

// A polynomial fit as a ColorMap.
ColorMap colorMapOf(const FittedMap &fitted)
{
    ColorMap map{fitted.weight, fitted.mix, {}, fitted.report};
    std::copy(fitted.coefficients.begin(), fitted.coefficients.end(), map.coefficients.begin());
    return map;
}

// The loss a channel's fit ends with, in the units it was fitted in.
double fitLoss(const Eigen::VectorXd &residuals, double scale)
{
    return residuals.unaryExpr([scale](double x) { return std::atan((x / scale) * (x / scale)); }).sum();
}

// Per channel: the ordinary least-squares start, then the robust fit.
template <int Terms>
std::vector<glm::vec3> fitChannels(const quillet::MapBasis &basis, const Eigen::VectorXd &t,
                                   const Eigen::Matrix<double, Eigen::Dynamic, 3> &samples)
{
    using Design = typename ArctanLoss<Terms>::Design;
    const Design design = designOf<Terms>(basis, t);
    // QR: the normal equations would square the design matrix's condition
    // number and lose half the digits.
    const Eigen::ColPivHouseholderQR<Design> qr(design);
    const Eigen::Matrix<double, Terms, 3> start = qr.solve(samples);

    std::vector<glm::vec3> coefficients(std::size_t(basis.terms()));
    for (int channel = 0; channel < 3; ++channel) {
        const ScaledChannel y(samples.col(channel));
        Eigen::VectorXd c = start.col(channel);
        fitChannel<Terms>(basis, t, y, design, c);
        for (int k = 0; k < basis.terms(); ++k)
            coefficients[std::size_t(k)][channel] = coefficientOf(c[k], y.scale);
    }
    return coefficients;
}

// Choosing among the frequencies needs their losses, not their last
// digits: each is fitted to this, the chosen one then on to Tolerance.
constexpr double ChoiceTolerance = 1e-7;

// Per channel, the cosine palette a + b cos(2 pi (c t + d)) of the whole c
// whose robust fit loses least; for each c the fit is the single harmonic
// c, a0 + p cos + q sin, whose p = b cos(2 pi d), q = -b sin(2 pi d).
std::vector<glm::vec3> fitCosineChannels(const Eigen::VectorXd &t, const Eigen::Matrix<double, Eigen::Dynamic, 3> &samples)
{
    using Design = ArctanLoss<3>::Design;
    constexpr int Frequencies = ColorGradient::MaxCosineFrequency;
    std::array<Design, Frequencies> designs;
    std::array<std::array<Eigen::VectorXd, 3>, Frequencies> fits;
    std::array<double, 3> bestLoss{INFINITY, INFINITY, INFINITY};
    std::array<int, 3> best{0, 0, 0};
    const std::array<ScaledChannel, 3> channels{ScaledChannel(samples.col(0)), ScaledChannel(samples.col(1)),
                                                ScaledChannel(samples.col(2))};
    for (int f = 0; f < Frequencies; ++f) {
        const quillet::MapBasis harmonic = quillet::MapBasis::harmonic(f + 1);
        designs[std::size_t(f)] = designOf<3>(harmonic, t);
        const Eigen::ColPivHouseholderQR<Design> qr(designs[std::size_t(f)]);
        const Eigen::Matrix<double, 3, 3> start = qr.solve(samples);
        for (int channel = 0; channel < 3; ++channel) {
            const ScaledChannel &y = channels[std::size_t(channel)];
            Eigen::VectorXd &c = fits[std::size_t(f)][std::size_t(channel)];
            c = start.col(channel);
            fitChannel<3>(harmonic, t, y, designs[std::size_t(f)], c, ChoiceTolerance);
            const double loss = fitLoss(designs[std::size_t(f)] * c - samples.col(channel), y.scale);
            // Ties keep the lower frequency.
            if (loss < bestLoss[std::size_t(channel)]) {
                bestLoss[std::size_t(channel)] = loss;
                best[std::size_t(channel)] = f;
            }
        }
    }
    std::vector<glm::vec3> palette(4, glm::vec3(0.0f));
    for (int channel = 0; channel < 3; ++channel) {
        const int f = best[std::size_t(channel)];
        Eigen::VectorXd c = fits[std::size_t(f)][std::size_t(channel)];
        const ScaledChannel &y = channels[std::size_t(channel)];
        fitChannel<3>(quillet::MapBasis::harmonic(f + 1), t, y, designs[std::size_t(f)], c);
        double d = std::atan2(-c[2], c[1]) / (2.0 * std::numbers::pi);
        d -= std::floor(d);
        float written = float(d);
        if (written >= 1.0f)
            written = 0.0f;
        palette[0][channel] = coefficientOf(c[0], y.scale);
        palette[1][channel] = coefficientOf(std::hypot(c[1], c[2]), y.scale);
        palette[2][channel] = float(f + 1);
        palette[3][channel] = written;
    }
    return palette;
}

// A stop (RGB) in the space a blend mixes it in: stored or decoded RGB, or
// Oklab of those.
glm::vec3 toMixSpace(const glm::vec3 &rgb, GradientMix mix, quillet::BlendSpace space)
{
    return mix == GradientMix::RGB ? quillet::rgbToBlendRgb(rgb, space) : quillet::rgbToOklab(rgb, space);
}

// A mixture in that space (in OKLCH along a hue path) back to stored RGB.
glm::vec3 fromMixSpace(const glm::vec3 &mixed, GradientMix mix, const quillet::Blend &blend)
{
    using namespace quillet;
    if (mix == GradientMix::RGB)
        return blendRgbToRgb(mixed, blend.space);
    return oklabToRgb(blend.hue == HuePath::None ? mixed : lchToOklab(mixed), blend.space);
}

// A band at any position, exactly as evaluate() gives it: the weights
// determined once, and with another blend than the default each stop
// converted to its blend space once rather than twice for every position.
class BandSampler
{
public:
    BandSampler(const ColorGradient &gradient, GradientWeight weight, GradientMix mix)
        : _gradient(gradient)
        , _mix(mix)
        , _weights(gradient.determineWeights(weight))
    {
        if (!gradient.blend().isDefault())
            _exact = gradient.exactGradient(weight, mix);
    }

    Color operator()(double t) const { return _exact ? quillet::evaluateExact(*_exact, t) : _gradient.evaluate(t, _weights, _mix); }

private:
    const ColorGradient &_gradient;
    GradientMix _mix;
    std::vector<double> _weights;
    std::optional<ExactGradient> _exact;
};

} // namespace

// The gradient at x from its exact form (another blend than the default):
// the segment as evaluate() finds it, its ends mixed in the blend space and
// converted back; what _blendSegment gives, from stops converted before.
Color quillet::evaluateExact(const ExactGradient &g, double amount)
{
    const std::size_t n = g.stops.size();
    amount = glm::fract(amount);
    if (amount >= 1.0)
        amount = 0.0;
    std::size_t k = n - 1;
    double upper = 1.0;
    for (std::size_t j = 0; j + 1 < n; ++j)
        if (amount < g.weights[j + 1]) {
            k = j;
            upper = g.weights[j + 1];
            break;
        }
    const double u = (amount - g.weights[k]) / std::abs(upper - g.weights[k]);
    const glm::vec3 end = g.ends.empty() ? g.stops[(k + 1) % n] : g.ends[k];
    const glm::vec3 rgb = fromMixSpace(glm::mix(g.stops[k], end, float(u)), g.mix, g.blend);
    return Color(rgb.x, rgb.y, rgb.z, ColorSpace::RGB);
}

ColorGradient::ColorGradient(std::vector<Color> colors, quillet::Blend blend, StopPins pins)
    : _colors(std::move(colors))
    , _blend(blend)
    , _pins(std::move(pins))
{
    if (_colors.empty())
        throw std::invalid_argument("a colour gradient needs at least one stop");
    if (const std::optional<QString> why = whyNoPins(_pins, _colors.size()))
        throw std::invalid_argument(why->toStdString());
    if (!hasPins())
        _pins.clear();
}

std::optional<QString> ColorGradient::whyNoPins(const StopPins &pins, std::size_t stops)
{
    if (pins.empty())
        return std::nullopt;
    if (pins.size() != stops)
        return QStringLiteral("%1 positions for %2 stops").arg(pins.size()).arg(stops);
    if (pins[0] && *pins[0] != 0.0)
        return QStringLiteral("stop 0 is at 0, not at %1").arg(*pins[0]);
    double last = 0.0;
    for (std::size_t k = 0; k < pins.size(); ++k) {
        if (!pins[k])
            continue;
        const double p = *pins[k];
        if (!(p >= 0.0 && p <= 1.0))
            return QStringLiteral("stop %1's position %2 is outside 0 to 1").arg(k).arg(p);
        if (p < last)
            return QStringLiteral("stop %1's position %2 is before an earlier stop's %3").arg(k).arg(p).arg(last);
        last = p;
    }
    return std::nullopt;
}

bool ColorGradient::anyPinned(const StopPins &pins)
{
    for (std::size_t k = 1; k < pins.size(); ++k)
        if (pins[k])
            return true;
    return false;
}

ColorGradient::ColorGradient(std::initializer_list<Color> colors)
    : ColorGradient(std::vector<Color>(colors))
{
}

std::vector<double> ColorGradient::determineWeights(GradientWeight weight) const
{
    std::vector<double> weights(_colors.size());
    determineWeights(weight, weights);
    return weights;
}

void ColorGradient::determineWeights(GradientWeight weight, std::span<double> weights) const
{
    const std::size_t n = _colors.size();
    if (weights.size() != n)
        throw std::invalid_argument("the weights buffer must hold one weight per stop");
    const auto evenly = [&] {
        for (std::size_t k = 0; k < n; ++k)
            weights[k] = double(k) / double(n);
    };
    if (weight == GradientWeight::Unweighted) {
        if (!_pins.empty()) {
            for (std::size_t k = 0; k < n; ++k)
                weights[k] = 1.0;
            _pinnedWeights(weights);
            return;
        }
        evenly();
        return;
    }

    // The segment lengths go into the weights buffer first; each stop is
    // converted once, which gives the same numbers as converting it for both
    // of its segments.
    const ColorSpace space = measuringSpace(weight);
    const auto measured = [&](const Color &stop) {
        if (_blend.space == quillet::BlendSpace::Stored)
            return convertedCopy(stop, space);
        const glm::vec3 rgb = convertedCopy(stop, ColorSpace::RGB)._color;
        const glm::vec3 c = weight == GradientWeight::RGB ? quillet::rgbToBlendRgb(rgb, _blend.space)
                                                          : quillet::rgbToOklab(rgb, _blend.space);
        return Color(c.x, c.y, c.z, space);
    };
    const Color first = measured(_colors[0]);
    Color previous = first;
    double total = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const Color next = k + 1 < n ? measured(_colors[k + 1]) : first;
        weights[k] = double(Color::distance(previous, next));
        total += weights[k];
        previous = next;
    }
    if (!_pins.empty()) {
        _pinnedWeights(weights);
        return;
    }
    // No length (all stops equal), or none that can be measured (a stop with
    // an infinite or undefined component): even spacing.
    if (!(total > 0.0) || !std::isfinite(total)) {
        evenly();
        return;
    }
    double running = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const double length = weights[k];
        // The sum reaches 1 when the closing segment is empty, and may round
        // past it; a weight of 1 is position 0, so weights stay below it.
        weights[k] = std::min(running, BelowOne);
        running += length / total;
    }
}

void ColorGradient::_pinnedWeights(std::span<double> weights) const
{
    // `weights` holds the segments' lengths; each stretch from one pinned
    // stop to the next is split as the whole circle is without pins.
    const std::size_t n = _colors.size();
    std::size_t a = 0;
    double from = 0.0;
    while (a < n) {
        std::size_t b = a + 1;
        while (b < n && !_pins[b])
            ++b;
        const double to = b < n ? *_pins[b] : 1.0;
        double total = 0.0;
        for (std::size_t k = a; k < b; ++k)
            total += weights[k];
        const bool even = !(total > 0.0) || !std::isfinite(total);
        double running = 0.0;
        for (std::size_t k = a; k < b; ++k) {
            const double length = even ? 1.0 : weights[k];
            const double share = even ? 1.0 / double(b - a) : length / total;
            double position = from + (to - from) * running;
            // Placed stops stay within their stretch, and below 1 unless
            // pinned there: the position 1 is 0.
            position = std::min(position, to);
            if (k == a)
                position = from;
            else if (position >= 1.0 && from < 1.0)
                position = BelowOne;
            weights[k] = position;
            running += share;
        }
        a = b;
        from = to;
    }
}

Color ColorGradient::evaluate(double amount, GradientWeight weight, GradientMix mix) const
{
    const std::size_t n = _colors.size();
    if (n <= StackStops) {
        std::array<double, StackStops> buffer;
        const std::span<double> weights(buffer.data(), n);
        determineWeights(weight, weights);
        return evaluate(amount, weights, mix);
    }
    const std::vector<double> weights = determineWeights(weight);
    return evaluate(amount, weights, mix);
}

Color ColorGradient::evaluate(double amount, std::span<const double> weights, GradientMix mix) const
{
    const std::size_t n = _colors.size();
    if (weights.size() != n)
        throw std::invalid_argument("the weights must hold one weight per stop");
    amount = glm::fract(amount);
    // Just below a whole number the fraction rounds to 1.0, which is 0.
    if (amount >= 1.0)
        amount = 0.0;

    std::size_t lowerStop = n - 1;
    std::size_t upperStop = 0;
    double lower = weights[n - 1];
    double upper = 1.0;
    for (std::size_t k = 0; k + 1 < n; ++k) {
        if (amount < weights[k + 1]) {
            lowerStop = k;
            upperStop = k + 1;
            lower = weights[k];
            upper = weights[k + 1];
            break;
        }
    }

    return _blendSegment(lowerStop, upperStop, (amount - lower) / std::abs(upper - lower), mix);
}

Color ColorGradient::_blendSegment(std::size_t lowerStop, std::size_t upperStop, double u, GradientMix mix) const
{
    if (_blend.isDefault()) {
        const ColorSpace space = blendingSpace(mix);
        const Color from = convertedCopy(_colors[lowerStop], space);
        const Color to = convertedCopy(_colors[upperStop], space);
        Color blend = Color::mix(from, to, float(u));
        blend.toColorSpace(ColorSpace::RGB);
        return blend;
    }
    const quillet::Blend blend = quillet::blendOfMix(_blend, mix);
    glm::vec3 from = toMixSpace(convertedCopy(_colors[lowerStop], ColorSpace::RGB)._color, mix, blend.space);
    glm::vec3 to = toMixSpace(convertedCopy(_colors[upperStop], ColorSpace::RGB)._color, mix, blend.space);
    if (blend.hue != quillet::HuePath::None) {
        const glm::vec3 lab[2] = {from, to};
        quillet::lchSegment(blend.hue, lab[0], lab[1], from, to);
    }
    const glm::vec3 rgb = fromMixSpace(glm::mix(from, to, float(u)), mix, blend);
    return Color(rgb.x, rgb.y, rgb.z, ColorSpace::RGB);
}

ColorMapCoefficients ColorGradient::fit(int amount, GradientWeight weight, GradientMix mix) const
{
    return fitColorMap(amount, weight, mix).coefficients;
}

ColorMap ColorGradient::fitColorMap(int amount, GradientWeight weight, GradientMix mix) const
{
    if (amount < quillet::MapBasis::PolynomialDegree + 1)
        throw std::invalid_argument("a degree-6 fit needs at least 7 samples");
    return colorMapOf(fitMap(quillet::MapBasis::polynomial(), amount, weight, mix));
}

FittedMap ColorGradient::fitMap(const quillet::MapBasis &basis, int amount, GradientWeight weight,
                                GradientMix mix, bool linear) const
{
    return _fitMap(basis, amount, weight, mix, linear, true);
}

void ColorGradient::measureDeltaE(FittedMap &map) const
{
    const MapError error = mapDeltaE(map, perceivedSamples(map.weight, map.mix));
    map.report.deltaEMax = error.max;
    map.report.deltaEMean = error.mean;
}

void ColorGradient::measureDeltaE(ColorMap &map) const
{
    FittedMap fitted{quillet::MapForm::Polynomial, map.weight, map.mix, false, {}, {}, quillet::blendOfMix(_blend, map.mix)};
    fitted.coefficients.assign(map.coefficients.begin(), map.coefficients.end());
    measureDeltaE(fitted);
    map.report.deltaEMax = fitted.report.deltaEMax;
    map.report.deltaEMean = fitted.report.deltaEMean;
}

FittedMap ColorGradient::_fitMap(const quillet::MapBasis &basis, int amount, GradientWeight weight, GradientMix mix,
                                 bool linear, bool measured) const
{
    if (amount < basis.terms())
        throw std::invalid_argument("a fit needs at least as many samples as its basis has terms");
    if (basis.form() == quillet::MapForm::Cosine && amount < MinCosineSamples)
        throw std::invalid_argument("a cosine palette needs at least 9 samples");

    const BandSampler sample(*this, weight, mix);
    Eigen::VectorXd t(amount);
    std::vector<Color> colours;
    colours.reserve(std::size_t(amount));
    Eigen::Matrix<double, Eigen::Dynamic, 3> samples(amount, 3);
    for (int i = 0; i < amount; ++i) {
        t[i] = basis.samplePosition(i, amount);
        Color colour = sample(t[i]);
        if (linear)
            for (int channel = 0; channel < 3; ++channel)
                colour._color[channel] = float(quillet::srgbToLinear(colour._color[channel]));
        colours.push_back(colour);
        for (int channel = 0; channel < 3; ++channel)
            samples(i, channel) = colours.back()._color[channel];
    }

    FittedMap map{basis.form(), weight, mix, linear, {}, {}, quillet::blendOfMix(_blend, mix)};
    if (basis.form() == quillet::MapForm::Polynomial)
        map.coefficients = fitChannels<quillet::MapBasis::PolynomialDegree + 1>(basis, t, samples);
    else if (basis.form() == quillet::MapForm::Cosine)
        map.coefficients = fitCosineChannels(t, samples);
    else
        map.coefficients = fitChannels<Eigen::Dynamic>(basis, t, samples);
    map.report = reportFit(basis, map.coefficients, std::span<const double>(t.data(), std::size_t(amount)), colours);
    if (measured)
        measureDeltaE(map);
    return map;
}

std::vector<glm::dvec3> ColorGradient::perceivedSamples(GradientWeight weight, GradientMix mix, int n) const
{
    const std::size_t band = std::size_t(2 * int(weight) + int(mix));
    std::vector<glm::dvec3> *cached = n == PerceivedSamples && band < _perceived->bands.size() ? &_perceived->bands[band] : nullptr;
    if (cached && !cached->empty())
        return *cached;
    const BandSampler sample(*this, weight, mix);
    std::vector<glm::dvec3> samples(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        samples[std::size_t(i)] = quillet::perceivedOklab(sample(double(i) / double(n))._color);
    if (cached)
        *cached = samples;
    return samples;
}

std::vector<ColorMap> ColorGradient::allColorMaps() const
{
    std::vector<ColorMap> maps;
    maps.reserve(6);
    for (const quillet::MapBand &band : quillet::MapBands)
        maps.push_back(colorMapOf(_fitMap(quillet::MapBasis::polynomial(), quillet::MapSamples, band.weight, band.mix, false, false)));
    return maps;
}

std::vector<FittedMap> ColorGradient::_allMaps(const quillet::MapBasis &basis) const
{
    std::vector<FittedMap> maps;
    maps.reserve(quillet::MapBands.size());
    for (const quillet::MapBand &band : quillet::MapBands)
        maps.push_back(_fitMap(basis, quillet::MapSamples, band.weight, band.mix, false, false));
    return maps;
}

std::vector<FittedMap> ColorGradient::allCyclicMaps() const
{
    return _allMaps(quillet::MapBasis::fourier());
}

std::vector<FittedMap> ColorGradient::allCosineMaps() const
{
    return _allMaps(quillet::MapBasis::cosine());
}

ExactGradient ColorGradient::exactGradient(GradientWeight weight, GradientMix mix) const
{
    using namespace quillet;
    ExactGradient exact{weight, mix, {}, determineWeights(weight)};
    if (_blend.isDefault()) {
        for (const Color &stop : _colors)
            exact.stops.push_back(convertedCopy(stop, blendingSpace(mix))._color);
        return exact;
    }
    exact.blend = blendOfMix(_blend, mix);
    for (const Color &stop : _colors)
        exact.stops.push_back(toMixSpace(convertedCopy(stop, ColorSpace::RGB)._color, mix, _blend.space));
    if (exact.blend.hue != HuePath::None) {
        const std::vector<glm::vec3> lab = exact.stops;
        exact.ends.resize(lab.size());
        for (std::size_t k = 0; k < lab.size(); ++k)
            lchSegment(exact.blend.hue, lab[k], lab[(k + 1) % lab.size()], exact.stops[k], exact.ends[k]);
    }
    return exact;
}

const ColorGradient DefaultGradient{
    Color(0.15f, 0.18f, 0.26f), Color(0.51f, 0.56f, 0.66f), Color(0.78f, 0.67f, 0.68f),
    Color(0.96f, 0.75f, 0.6f),  Color(0.97f, 0.81f, 0.55f), Color(0.97f, 0.61f, 0.42f),
    Color(0.91f, 0.42f, 0.34f), Color(0.58f, 0.23f, 0.22f),
};
