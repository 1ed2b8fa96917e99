#include "core/colorgradient.h"

#include "core/srgb.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <cmath>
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
        if constexpr (Terms == Eigen::Dynamic)
            return design.row(i).dot(c) - y[i];
        else
            return basis.value(t[i], std::span<const double>(c.data(), std::size_t(c.size()))) - y[i];
    }

    int operator()(const InputType &c, ValueType &rho) const
    {
        for (Eigen::Index i = 0; i < t.size(); ++i) {
            const double r = residual(i, c);
            rho[i] = std::copysign(std::sqrt(std::atan(r * r)), r);
        }
        return 0;
    }

    int df(const InputType &c, JacobianType &jacobian) const
    {
        for (Eigen::Index i = 0; i < t.size(); ++i) {
            const double r = residual(i, c);
            const double loss = std::atan(r * r);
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
};

// Tight enough to reach the minimum; the evaluation limit only guards
// against a pathological gradient. The solver keeps the best point it found.
constexpr double Tolerance = 1e-12;
constexpr Eigen::Index MaxEvaluations = 2000;

// Per channel: the ordinary least-squares start, then the robust fit.
template <int Terms>
std::vector<glm::vec3> fitChannels(const quillet::MapBasis &basis, const Eigen::VectorXd &t,
                                   const Eigen::Matrix<double, Eigen::Dynamic, 3> &samples)
{
    using Design = typename ArctanLoss<Terms>::Design;
    Design design(t.size(), basis.terms());
    std::vector<double> row(std::size_t(basis.terms()));
    for (Eigen::Index i = 0; i < t.size(); ++i) {
        basis.row(t[i], row);
        for (int k = 0; k < basis.terms(); ++k)
            design(i, k) = row[std::size_t(k)];
    }
    // QR: the normal equations would square the design matrix's condition
    // number and lose half the digits.
    const Eigen::ColPivHouseholderQR<Design> qr(design);
    const Eigen::Matrix<double, Terms, 3> start = qr.solve(samples);

    std::vector<glm::vec3> coefficients(std::size_t(basis.terms()));
    for (int channel = 0; channel < 3; ++channel) {
        const Eigen::VectorXd y = samples.col(channel);
        ArctanLoss<Terms> loss(basis, t, y, design);
        Eigen::LevenbergMarquardt<ArctanLoss<Terms>> solver(loss);
        solver.setFtol(Tolerance);
        solver.setXtol(Tolerance);
        solver.setGtol(0.0);
        solver.setMaxfev(MaxEvaluations);
        Eigen::VectorXd c = start.col(channel);
        solver.minimize(c);
        for (int k = 0; k < basis.terms(); ++k)
            coefficients[std::size_t(k)][channel] = float(c[k]);
    }
    return coefficients;
}

} // namespace

ColorGradient::ColorGradient(std::vector<Color> colors)
    : _colors(std::move(colors))
{
    if (_colors.empty())
        throw std::invalid_argument("a colour gradient needs at least one stop");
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
        evenly();
        return;
    }

    // The segment lengths go into the weights buffer first; each stop is
    // converted once, which gives the same numbers as converting it for both
    // of its segments.
    const ColorSpace space = measuringSpace(weight);
    const Color first = convertedCopy(_colors[0], space);
    Color previous = first;
    double total = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const Color next = k + 1 < n ? convertedCopy(_colors[k + 1], space) : first;
        weights[k] = double(Color::distance(previous, next));
        total += weights[k];
        previous = next;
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

    const ColorSpace space = blendingSpace(mix);
    const Color from = convertedCopy(_colors[lowerStop], space);
    const Color to = convertedCopy(_colors[upperStop], space);
    const double u = (amount - lower) / std::abs(upper - lower);
    Color blend = Color::mix(from, to, float(u));
    blend.toColorSpace(ColorSpace::RGB);
    return blend;
}

ColorMapCoefficients ColorGradient::fit(int amount, GradientWeight weight, GradientMix mix) const
{
    return fitColorMap(amount, weight, mix).coefficients;
}

ColorMap ColorGradient::fitColorMap(int amount, GradientWeight weight, GradientMix mix) const
{
    if (amount < quillet::MapBasis::PolynomialDegree + 1)
        throw std::invalid_argument("a degree-6 fit needs at least 7 samples");
    const FittedMap fitted = fitMap(quillet::MapBasis::polynomial(), amount, weight, mix);
    ColorMap map{weight, mix, {}, fitted.report};
    std::copy(fitted.coefficients.begin(), fitted.coefficients.end(), map.coefficients.begin());
    return map;
}

FittedMap ColorGradient::fitMap(const quillet::MapBasis &basis, int amount, GradientWeight weight,
                                GradientMix mix, bool linear) const
{
    if (amount < basis.terms())
        throw std::invalid_argument("a fit needs at least as many samples as its basis has terms");

    // The weights do not depend on the position: determined once, they give
    // exactly what evaluate(t, weight, mix) would.
    const std::vector<double> weights = determineWeights(weight);
    Eigen::VectorXd t(amount);
    std::vector<Color> colours;
    colours.reserve(std::size_t(amount));
    Eigen::Matrix<double, Eigen::Dynamic, 3> samples(amount, 3);
    for (int i = 0; i < amount; ++i) {
        t[i] = basis.samplePosition(i, amount);
        Color colour = evaluate(t[i], weights, mix);
        if (linear)
            for (int channel = 0; channel < 3; ++channel)
                colour._color[channel] = float(quillet::srgbToLinear(colour._color[channel]));
        colours.push_back(colour);
        for (int channel = 0; channel < 3; ++channel)
            samples(i, channel) = colours.back()._color[channel];
    }

    FittedMap map{basis.form(), weight, mix, linear, {}, {}};
    map.coefficients = basis.form() == quillet::MapForm::Polynomial
                           ? fitChannels<quillet::MapBasis::PolynomialDegree + 1>(basis, t, samples)
                           : fitChannels<Eigen::Dynamic>(basis, t, samples);
    map.report = reportFit(basis, map.coefficients, std::span<const double>(t.data(), std::size_t(amount)), colours);
    return map;
}

std::vector<ColorMap> ColorGradient::allColorMaps() const
{
    std::vector<ColorMap> maps;
    maps.reserve(6);
    for (const quillet::MapBand &band : quillet::MapBands)
        maps.push_back(fitColorMap(256, band.weight, band.mix));
    return maps;
}

std::vector<FittedMap> ColorGradient::allCyclicMaps() const
{
    std::vector<FittedMap> maps;
    maps.reserve(6);
    const quillet::MapBasis fourier = quillet::MapBasis::fourier();
    for (const quillet::MapBand &band : quillet::MapBands)
        maps.push_back(fitMap(fourier, 256, band.weight, band.mix));
    return maps;
}

ExactGradient ColorGradient::exactGradient(GradientWeight weight, GradientMix mix) const
{
    ExactGradient exact{weight, mix, {}, determineWeights(weight)};
    for (const Color &stop : _colors)
        exact.stops.push_back(convertedCopy(stop, blendingSpace(mix))._color);
    return exact;
}

const ColorGradient DefaultGradient{
    Color(0.15f, 0.18f, 0.26f), Color(0.51f, 0.56f, 0.66f), Color(0.78f, 0.67f, 0.68f),
    Color(0.96f, 0.75f, 0.6f),  Color(0.97f, 0.81f, 0.55f), Color(0.97f, 0.61f, 0.42f),
    Color(0.91f, 0.42f, 0.34f), Color(0.58f, 0.23f, 0.22f),
};
