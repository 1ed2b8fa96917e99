#pragma once

#include "core/code/colormapcode.h"

// The polynomial map of these coefficients as the code writers write it, by
// its polynomial name (cmap_<weight><mix>_<suffix>): what Copy and the
// exporter give for a fit of those coefficients.
inline QString polynomialCode(GradientWeight weight, GradientMix mix, const ColorMapCoefficients &coefficients,
                              const QString &suffix, quillet::CodeLanguage language = quillet::CodeLanguage::GLSL)
{
    using quillet::MapForm;
    const FittedMap map{MapForm::Polynomial, weight, mix, false, {coefficients.begin(), coefficients.end()}, {}};
    return quillet::fittedMapCode(map, quillet::mapFunctionName(MapForm::Polynomial, weight, mix, false, suffix), language);
}
