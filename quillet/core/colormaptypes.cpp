#include "core/colormaptypes.h"

quillet::MapBasis FittedMap::basis() const
{
    if (form == quillet::MapForm::Cosine)
        return quillet::MapBasis::cosine();
    return form == quillet::MapForm::Polynomial ? quillet::MapBasis::polynomial()
                                                : quillet::MapBasis::fourier((int(coefficients.size()) - 1) / 2);
}
