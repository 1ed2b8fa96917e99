#pragma once

#include <glm/vec3.hpp>

#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>
#include <span>

// How the stops are spaced over the positions 0..1.
enum class GradientWeight : int { Unweighted = 0, RGB = 1, Oklab = 2 };
// The space neighbouring stops are blended in.
enum class GradientMix : int { RGB = 0, Oklab = 1 };

// "Unweighted", "RGB", "Oklab"; "RGB", "Oklab": as function names spell them.
QString gradientWeightName(GradientWeight weight);
QString gradientMixName(GradientMix mix);

namespace quillet {

// One of a gradient's six maps: its spacing and its mix.
struct MapBand {
    GradientWeight weight;
    GradientMix mix;
};

// The six maps in the one order they have: weights as declared, within each
// the RGB mix before the Oklab mix. allColorMaps yields them so, and the
// preview draws its bands so.
inline constexpr std::array<MapBand, 6> MapBands{{
    {GradientWeight::Unweighted, GradientMix::RGB},
    {GradientWeight::Unweighted, GradientMix::Oklab},
    {GradientWeight::RGB, GradientMix::RGB},
    {GradientWeight::RGB, GradientMix::Oklab},
    {GradientWeight::Oklab, GradientMix::RGB},
    {GradientWeight::Oklab, GradientMix::Oklab},
}};

// The k-th map as lists offer them ("Copy as", Export Gradient, the
// exporter's output): the same order with each weight's Oklab mix first.
constexpr MapBand listedMapBand(int k)
{
    return MapBands[std::size_t(k ^ 1)];
}

// A band as stored settings name it: "unweighted-rgb", ..., "oklab-oklab";
// the band of such a name, in any case, or nothing.
QString mapBandName(MapBand band);
std::optional<MapBand> mapBandNamed(const QString &name);

// The forms a colour map is written in: fitted by a polynomial, by a
// Fourier series or by a cosine palette, or the gradient itself, evaluated
// exactly.
enum class MapForm { Polynomial, Cyclic, Exact, Cosine };

// The functions a fitted colour map is a sum of, one coefficient (an RGB
// triple) each.
//
// Polynomial, degree 6, 7 terms, over samples t_i = i / (n - 1), both ends
// included:
//     p(t) = c0 + c1 t + ... + c6 t^6,  evaluated as
//     c0 + t (c1 + t (c2 + t (c3 + t (c4 + t (c5 + t c6)))))
// Fourier, K harmonics, 2K + 1 terms in the order a0 a1 b1 a2 b2 ..., over
// samples t_i = i / n (t = 1 is t = 0 again):
//     f(t) = a0 + sum_{k=1..K} (a_k cos k x + b_k sin k x),  x = 2 pi (t - floor t)
// so f wraps by construction: f(t + 1) = f(t) for every t. A single
// harmonic k has the terms a0, a_k, b_k only.
// Cosine palette, 4 coefficients a, b, c, d, over samples t_i = i / n:
//     f(t) = a + b cos(2 pi (c t + d)),  c a whole number, so f wraps too.
// It is not linear in c and d; it is fitted as the single harmonic c (see
// ColorGradient::fitCosine), and row() does not apply to it.
class MapBasis
{
public:
    static constexpr int PolynomialDegree = 6;
    static constexpr int DefaultHarmonics = 3;
    static constexpr int MaxHarmonics = 16;

    static MapBasis polynomial();
    // 1 to MaxHarmonics harmonics.
    static MapBasis fourier(int harmonics = DefaultHarmonics);
    // The single harmonic k, 1 to MaxHarmonics.
    static MapBasis harmonic(int k);
    static MapBasis cosine();

    MapForm form() const { return _form; }
    int terms() const { return _terms; }
    int harmonics() const { return _form == MapForm::Cosine ? 1 : (_terms - 1) / 2; }

    // Sample i of a fit over n samples.
    double samplePosition(int i, int n) const;
    // The basis functions at t, one per term: a design-matrix row.
    void row(double t, std::span<double> out) const;
    // One channel of the map at t, in double precision.
    double value(double t, std::span<const glm::vec3> coefficients, int channel) const;
    // The same for one channel's coefficients in double precision, as a fit
    // holds them while it runs.
    double value(double t, std::span<const double> coefficients) const;
    // All three channels at t at once: the same sums, the basis functions
    // computed once.
    glm::dvec3 values(double t, std::span<const glm::vec3> coefficients) const;
    // Its derivative in t.
    double slope(double t, std::span<const glm::vec3> coefficients, int channel) const;

    // c0 ... c6, a0 a1 b1 a2 b2 ..., or a b c d.
    QStringList coefficientNames() const;

private:
    MapBasis(MapForm form, int terms, int frequency = 0)
        : _form(form)
        , _terms(terms)
        , _frequency(frequency)
    {
    }

    // Harmonic number j's frequency: j, or the single harmonic's.
    int _frequencyOf(int j) const { return _frequency > 0 ? _frequency : j; }

    MapForm _form;
    int _terms;
    int _frequency;
};

} // namespace quillet
