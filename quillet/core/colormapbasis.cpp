#include "core/colormapbasis.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace quillet {

MapBasis MapBasis::polynomial()
{
    return {MapForm::Polynomial, PolynomialDegree + 1};
}

MapBasis MapBasis::fourier(int harmonics)
{
    if (harmonics < 1 || harmonics > MaxHarmonics)
        throw std::invalid_argument("a Fourier map has 1 to 16 harmonics");
    return {MapForm::Cyclic, 2 * harmonics + 1};
}

double MapBasis::samplePosition(int i, int n) const
{
    return _form == MapForm::Polynomial ? double(i) / double(n - 1) : double(i) / double(n);
}

void MapBasis::row(double t, std::span<double> out) const
{
    if (_form == MapForm::Polynomial) {
        double power = 1.0;
        for (int k = 0; k < _terms; ++k) {
            out[std::size_t(k)] = power;
            power *= t;
        }
        return;
    }
    const double x = 2.0 * std::numbers::pi * (t - std::floor(t));
    out[0] = 1.0;
    for (int k = 1; k <= harmonics(); ++k) {
        out[std::size_t(2 * k - 1)] = std::cos(k * x);
        out[std::size_t(2 * k)] = std::sin(k * x);
    }
}

double MapBasis::value(double t, std::span<const glm::vec3> c, int channel) const
{
    if (_form == MapForm::Polynomial) {
        double sum = 0.0;
        for (int k = _terms - 1; k >= 0; --k)
            sum = double(c[std::size_t(k)][channel]) + t * sum;
        return sum;
    }
    const double x = 2.0 * std::numbers::pi * (t - std::floor(t));
    double sum = c[0][channel];
    for (int k = 1; k <= harmonics(); ++k)
        sum += double(c[std::size_t(2 * k - 1)][channel]) * std::cos(k * x)
               + double(c[std::size_t(2 * k)][channel]) * std::sin(k * x);
    return sum;
}

double MapBasis::value(double t, std::span<const double> c) const
{
    if (_form == MapForm::Polynomial) {
        double sum = 0.0;
        for (int k = _terms - 1; k >= 0; --k)
            sum = c[std::size_t(k)] + t * sum;
        return sum;
    }
    const double x = 2.0 * std::numbers::pi * (t - std::floor(t));
    double sum = c[0];
    for (int k = 1; k <= harmonics(); ++k)
        sum += c[std::size_t(2 * k - 1)] * std::cos(k * x) + c[std::size_t(2 * k)] * std::sin(k * x);
    return sum;
}

double MapBasis::slope(double t, std::span<const glm::vec3> c, int channel) const
{
    if (_form == MapForm::Polynomial) {
        double sum = 0.0;
        for (int k = _terms - 1; k >= 1; --k)
            sum = k * double(c[std::size_t(k)][channel]) + t * sum;
        return sum;
    }
    const double x = 2.0 * std::numbers::pi * (t - std::floor(t));
    double sum = 0.0;
    for (int k = 1; k <= harmonics(); ++k)
        sum += 2.0 * std::numbers::pi * k
               * (double(c[std::size_t(2 * k)][channel]) * std::cos(k * x)
                  - double(c[std::size_t(2 * k - 1)][channel]) * std::sin(k * x));
    return sum;
}

QStringList MapBasis::coefficientNames() const
{
    QStringList names;
    if (_form == MapForm::Polynomial) {
        for (int k = 0; k < _terms; ++k)
            names << QStringLiteral("c%1").arg(k);
        return names;
    }
    names << QStringLiteral("a0");
    for (int k = 1; k <= harmonics(); ++k)
        names << QStringLiteral("a%1").arg(k) << QStringLiteral("b%1").arg(k);
    return names;
}

} // namespace quillet

QString gradientWeightName(GradientWeight weight)
{
    switch (weight) {
    case GradientWeight::Unweighted:
        return QStringLiteral("Unweighted");
    case GradientWeight::RGB:
        return QStringLiteral("RGB");
    case GradientWeight::Oklab:
        return QStringLiteral("Oklab");
    }
    return {};
}

QString gradientMixName(GradientMix mix)
{
    return mix == GradientMix::RGB ? QStringLiteral("RGB") : QStringLiteral("Oklab");
}
