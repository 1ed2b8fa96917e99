#include "core/colormaptypes.h"

quillet::MapBasis FittedMap::basis() const
{
    return form == quillet::MapForm::Polynomial ? quillet::MapBasis::polynomial()
                                                : quillet::MapBasis::fourier((int(coefficients.size()) - 1) / 2);
}
