#include "core/colorgradient.h"

#include "core/srgb.h"

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>

#include <glm/common.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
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

// Per channel, the cosine palette a + b cos(2 pi (c t + d)) of the whole c
// whose written (single-precision) coefficients give the smallest arctan
// loss; for each c the fit is the single harmonic c, a0 + p cos + q sin,
// whose p = b cos(2 pi d), q = -b sin(2 pi d).
std::vector<glm::vec3> fitCosineChannels(const Eigen::VectorXd &t, const Eigen::Matrix<double, Eigen::Dynamic, 3> &samples)
{
    const quillet::MapBasis cosine = quillet::MapBasis::cosine();
    std::vector<glm::vec3> best(4, glm::vec3(0.0f));
    std::array<double, 3> bestLoss{INFINITY, INFINITY, INFINITY};
    for (int c = 1; c <= ColorGradient::MaxCosineFrequency; ++c) {
        const std::vector<glm::vec3> harmonic = fitChannels<Eigen::Dynamic>(quillet::MapBasis::harmonic(c), t, samples);
        for (int channel = 0; channel < 3; ++channel) {
            const double p = harmonic[1][channel];
            const double q = harmonic[2][channel];
            double d = std::atan2(-q, p) / (2.0 * std::numbers::pi);
            d -= std::floor(d);
            float written = float(d);
            if (written >= 1.0f)
                written = 0.0f;
            const std::array<glm::vec3, 4> candidate{
                glm::vec3(harmonic[0][channel]), glm::vec3(float(std::hypot(p, q))), glm::vec3(float(c)), glm::vec3(written)};
            double loss = 0.0;
            for (Eigen::Index i = 0; i < t.size(); ++i) {
                const double r = cosine.value(t[i], candidate, 0) - samples(i, channel);
                loss += std::atan(r * r);
            }
            // Ties keep the lower frequency.
            if (loss < bestLoss[std::size_t(channel)]) {
                bestLoss[std::size_t(channel)] = loss;
                for (std::size_t k = 0; k < 4; ++k)
                    best[k][channel] = candidate[k][0];
            }
        }
    }
    return best;
}

} // namespace

ColorGradient::ColorGradient(std::vector<Color> colors, quillet::Blend blend)
    : _colors(std::move(colors))
    , _blend(blend)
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
    using namespace quillet;
    const glm::vec3 from = convertedCopy(_colors[lowerStop], ColorSpace::RGB)._color;
    const glm::vec3 to = convertedCopy(_colors[upperStop], ColorSpace::RGB)._color;
    const float amount = float(u);
    glm::vec3 rgb;
    if (mix == GradientMix::RGB) {
        rgb = blendRgbToRgb(glm::mix(rgbToBlendRgb(from, _blend.space), rgbToBlendRgb(to, _blend.space), amount),
                            _blend.space);
    } else if (_blend.hue == HuePath::None) {
        rgb = oklabToRgb(glm::mix(rgbToOklab(from, _blend.space), rgbToOklab(to, _blend.space), amount), _blend.space);
    } else {
        glm::vec3 lchFrom;
        glm::vec3 lchTo;
        lchSegment(_blend.hue, rgbToOklab(from, _blend.space), rgbToOklab(to, _blend.space), lchFrom, lchTo);
        rgb = oklabToRgb(lchToOklab(glm::mix(lchFrom, lchTo, amount)), _blend.space);
    }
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
    if (basis.form() == quillet::MapForm::Cosine && amount < MinCosineSamples)
        throw std::invalid_argument("a cosine palette needs at least 9 samples");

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

    FittedMap map{basis.form(), weight, mix, linear, {}, {},
                  {_blend.space, mix == GradientMix::Oklab ? _blend.hue : quillet::HuePath::None}};
    if (basis.form() == quillet::MapForm::Polynomial)
        map.coefficients = fitChannels<quillet::MapBasis::PolynomialDegree + 1>(basis, t, samples);
    else if (basis.form() == quillet::MapForm::Cosine)
        map.coefficients = fitCosineChannels(t, samples);
    else
        map.coefficients = fitChannels<Eigen::Dynamic>(basis, t, samples);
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
    using namespace quillet;
    ExactGradient exact{weight, mix, {}, determineWeights(weight)};
    if (_blend.isDefault()) {
        for (const Color &stop : _colors)
            exact.stops.push_back(convertedCopy(stop, blendingSpace(mix))._color);
        return exact;
    }
    // The RGB mix has no hue to follow.
    exact.blend = {_blend.space, mix == GradientMix::Oklab ? _blend.hue : HuePath::None};
    for (const Color &stop : _colors) {
        const glm::vec3 rgb = convertedCopy(stop, ColorSpace::RGB)._color;
        exact.stops.push_back(mix == GradientMix::RGB ? rgbToBlendRgb(rgb, _blend.space) : rgbToOklab(rgb, _blend.space));
    }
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
