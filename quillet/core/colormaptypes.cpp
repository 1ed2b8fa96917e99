/*
 * Rebuilds a fitted map's basis from its form and measures the map against samples in Oklab.
 * mapDeltaE evaluates the map at evenly spaced positions, brings each colour to linear light and
 * on to Oklab, and compares it with the sample of the same index.
 */
#include "core/colormaptypes.h"

#include "core/colormath/srgbcurve.h"

#include <glm/mat3x3.hpp>

#include <cmath>

quillet::MapBasis FittedMap::basis() const
{
    if (form == quillet::MapForm::Cosine)
        return quillet::MapBasis::cosine();
    // 7 coefficients give 3 harmonics. An empty Fourier map gives 0, for which fourier() throws.
    return form == quillet::MapForm::Polynomial ? quillet::MapBasis::polynomial()
                                                : quillet::MapBasis::fourier((int(coefficients.size()) - 1) / 2);
}

MapError mapDeltaE(const FittedMap &map, const std::vector<glm::dvec3> &samples)
{
    const quillet::MapBasis basis = map.basis();
    MapError error;
    error.errors.resize(samples.size());
    double sum = 0.0;
    const quillet::OklabMatrices &m = quillet::trueOklab();
    // In single precision, which holds deltaE OK to 1e-6 at a third of the
    // cost: every fit pays this at 1,024 positions.
    const auto decoded = quillet::srgbToLinearFloat;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // Polynomial maps are measured at i / n too, unlike the positions samplePosition() gives
        // them, so t never reaches 1.
        const double t = double(i) / double(samples.size());
        const glm::vec3 v(basis.values(t, map.coefficients));
        const glm::vec3 light = map.linear ? v : glm::vec3(decoded(v.x), decoded(v.y), decoded(v.z));
        const glm::vec3 lms = m.rgbToLms * light;
        // cbrt takes negative input, so colours outside the gamut still give finite values; pow
        // with 1/3 would give NaN.
        const glm::vec3 lab = m.lmsToLab * glm::vec3(std::cbrt(lms.x), std::cbrt(lms.y), std::cbrt(lms.z));
        const double e = quillet::deltaEOK(glm::dvec3(lab), samples[i]);
        error.errors[i] = e;
        error.max = std::max(error.max, e);
        sum += e;
    }
    error.mean = samples.empty() ? 0.0 : sum / double(samples.size());
    return error;
}
