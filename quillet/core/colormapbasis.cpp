/*
 * Evaluates colour maps from their coefficients and builds the rows a linear fit solves with. The
 * factories fix a form and a term count, and the evaluators branch on that form: Horner's scheme
 * for the polynomial, a single cosine for the palette, a sum over harmonics otherwise. The slot
 * order that row() fills is the order in which value(), values(), slope() and coefficientNames()
 * read the polynomial and Fourier coefficients, so a change to one has to reach them all. The band
 * names at the end are built from the weight and mix names and looked up by building them again.
 */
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
    // One constant plus a cosine and a sine per harmonic: 3 harmonics make 7 terms, which
    // harmonics() turns back into (7 - 1) / 2 = 3.
    return {MapForm::Cyclic, 2 * harmonics + 1};
}

MapBasis MapBasis::harmonic(int k)
{
    if (k < 1 || k > MaxHarmonics)
        throw std::invalid_argument("a harmonic is 1 to 16");
    // Three terms make harmonics() return 1, so the loops below run once, and the stored k makes
    // _frequencyOf(1) return k instead of 1.
    return {MapForm::Cyclic, 3, k};
}

MapBasis MapBasis::cosine()
{
    return {MapForm::Cosine, 4};
}

double MapBasis::samplePosition(int i, int n) const
{
    // The polynomial's samples include t = 1, so n must be at least 2; n = 5 gives 0, 0.25, 0.5,
    // 0.75, 1. The wrapping forms stop short of t = 1, which would count the colour at t = 0
    // twice; n = 4 gives 0, 0.25, 0.5, 0.75.
    return _form == MapForm::Polynomial ? double(i) / double(n - 1) : double(i) / double(n);
}

// The caller provides room for terms() values in out.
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
    // Dropping the whole part keeps the angle within one turn, and floor does so for negative t
    // too: -0.25 becomes 0.75.
    const double x = 2.0 * std::numbers::pi * (t - std::floor(t));
    out[0] = 1.0;
    for (int k = 1; k <= harmonics(); ++k) {
        // Harmonic k fills the slots 2k - 1 and 2k, after the constant in slot 0: k = 2 writes
        // slots 3 and 4.
        out[std::size_t(2 * k - 1)] = std::cos(_frequencyOf(k) * x);
        out[std::size_t(2 * k)] = std::sin(_frequencyOf(k) * x);
    }
}

double MapBasis::value(double t, std::span<const glm::vec3> c, int channel) const
{
    if (_form == MapForm::Polynomial) {
        double sum = 0.0;
        // Runs from the highest coefficient down, so no power of t is computed. With just three
        // terms 1, 2, 3 at t = 2 the sum goes 3, then 2 + 2 * 3 = 8, then 1 + 2 * 8 = 17.
        for (int k = _terms - 1; k >= 0; --k)
            sum = double(c[std::size_t(k)][channel]) + t * sum;
        return sum;
    }
    // Here t is not reduced to its fraction, so the map wraps only because c[2] is whole. c[3] is
    // a phase in turns: 0.25 shifts the cosine by a quarter turn.
    if (_form == MapForm::Cosine)
        return double(c[0][channel])
               + double(c[1][channel])
                     * std::cos(2.0 * std::numbers::pi * (double(c[2][channel]) * t + double(c[3][channel])));
    const double x = 2.0 * std::numbers::pi * (t - std::floor(t));
    double sum = c[0][channel];
    for (int k = 1; k <= harmonics(); ++k)
        sum += double(c[std::size_t(2 * k - 1)][channel]) * std::cos(_frequencyOf(k) * x)
               + double(c[std::size_t(2 * k)][channel]) * std::sin(_frequencyOf(k) * x);
    return sum;
}

glm::dvec3 MapBasis::values(double t, std::span<const glm::vec3> c) const
{
    if (_form == MapForm::Polynomial) {
        glm::dvec3 sum(0.0);
        for (int k = _terms - 1; k >= 0; --k)
            sum = glm::dvec3(c[std::size_t(k)]) + t * sum;
        return sum;
    }
    // Each channel has its own frequency and phase, so there is no cosine the three could share.
    if (_form == MapForm::Cosine)
        return {value(t, c, 0), value(t, c, 1), value(t, c, 2)};
    const double x = 2.0 * std::numbers::pi * (t - std::floor(t));
    glm::dvec3 sum(c[0]);
    for (int k = 1; k <= harmonics(); ++k)
        sum += glm::dvec3(c[std::size_t(2 * k - 1)]) * std::cos(_frequencyOf(k) * x)
               + glm::dvec3(c[std::size_t(2 * k)]) * std::sin(_frequencyOf(k) * x);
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
    if (_form == MapForm::Cosine)
        return c[0] + c[1] * std::cos(2.0 * std::numbers::pi * (c[2] * t + c[3]));
    const double x = 2.0 * std::numbers::pi * (t - std::floor(t));
    double sum = c[0];
    for (int k = 1; k <= harmonics(); ++k)
        sum += c[std::size_t(2 * k - 1)] * std::cos(_frequencyOf(k) * x)
               + c[std::size_t(2 * k)] * std::sin(_frequencyOf(k) * x);
    return sum;
}

double MapBasis::slope(double t, std::span<const glm::vec3> c, int channel) const
{
    if (_form == MapForm::Polynomial) {
        double sum = 0.0;
        // Horner again, over the derivative's coefficients k * c_k. It stops at k = 1 because the
        // constant drops out: terms 1, 2, 3 at t = 2 give 6, then 2 + 2 * 6 = 14.
        for (int k = _terms - 1; k >= 1; --k)
            sum = k * double(c[std::size_t(k)][channel]) + t * sum;
        return sum;
    }
    if (_form == MapForm::Cosine) {
        const double frequency = c[2][channel];
        // The angle moves by 2 pi times the frequency per unit of t, and the cosine's derivative
        // brings the minus sign.
        return -2.0 * std::numbers::pi * frequency * double(c[1][channel])
               * std::sin(2.0 * std::numbers::pi * (frequency * t + double(c[3][channel])));
    }
    const double x = 2.0 * std::numbers::pi * (t - std::floor(t));
    double sum = 0.0;
    for (int k = 1; k <= harmonics(); ++k) {
        const int f = _frequencyOf(k);
        // Differentiating swaps the pair: the sine's coefficient, in slot 2k, now multiplies the
        // cosine, and the cosine's multiplies the sine with a minus. The factor 2 pi f comes from
        // the angle.
        sum += 2.0 * std::numbers::pi * f
               * (double(c[std::size_t(2 * k)][channel]) * std::cos(f * x)
                  - double(c[std::size_t(2 * k - 1)][channel]) * std::sin(f * x));
    }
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
    if (_form == MapForm::Cosine)
        return {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    names << QStringLiteral("a0");
    // Numbered by frequency, not by place in the list: harmonic(5) gives a0, a5, b5.
    for (int k = 1; k <= harmonics(); ++k)
        names << QStringLiteral("a%1").arg(_frequencyOf(k)) << QStringLiteral("b%1").arg(_frequencyOf(k));
    return names;
}

QString mapBandName(MapBand band)
{
    // Changing a weight's or mix's name also changes the key that stored settings are matched
    // against.
    return (gradientWeightName(band.weight) + u'-' + gradientMixName(band.mix)).toLower();
}

std::optional<MapBand> mapBandNamed(const QString &name)
{
    for (const MapBand &band : MapBands)
        if (name.compare(mapBandName(band), Qt::CaseInsensitive) == 0)
            return band;
    return std::nullopt;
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
    // Reached only by a value outside the enumerators, which gets an empty name.
    return {};
}

QString gradientMixName(GradientMix mix)
{
    return mix == GradientMix::RGB ? QStringLiteral("RGB") : QStringLiteral("Oklab");
}
