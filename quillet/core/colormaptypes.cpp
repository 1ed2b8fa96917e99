#include "core/colormaptypes.h"

#include "core/srgb.h"

#include <cmath>

quillet::MapBasis FittedMap::basis() const
{
    if (form == quillet::MapForm::Cosine)
        return quillet::MapBasis::cosine();
    return form == quillet::MapForm::Polynomial ? quillet::MapBasis::polynomial()
                                                : quillet::MapBasis::fourier((int(coefficients.size()) - 1) / 2);
}

MapError mapDeltaE(const FittedMap &map, const std::vector<glm::dvec3> &samples)
{
    const quillet::MapBasis basis = map.basis();
    MapError error;
    error.errors.resize(samples.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / double(samples.size());
        glm::dvec3 value;
        for (int channel = 0; channel < 3; ++channel) {
            const double v = basis.value(t, map.coefficients, channel);
            value[channel] = map.linear ? v : quillet::srgbToLinear(v);
        }
        const double e = quillet::deltaEOK(quillet::oklabOfLight(value), samples[i]);
        error.errors[i] = e;
        error.max = std::max(error.max, e);
        sum += e;
    }
    error.mean = samples.empty() ? 0.0 : sum / double(samples.size());
    return error;
}
