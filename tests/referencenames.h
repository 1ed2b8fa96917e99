#pragma once

#include "core/colormapbasis.h"

#include <QString>

// The reference files name spacings and mixes as the program does.
inline GradientWeight weightNamed(const QString &name)
{
    return name == QStringLiteral("Unweighted") ? GradientWeight::Unweighted
           : name == QStringLiteral("RGB")      ? GradientWeight::RGB
                                                : GradientWeight::Oklab;
}

inline GradientMix mixNamed(const QString &name)
{
    return name == QStringLiteral("RGB") ? GradientMix::RGB : GradientMix::Oklab;
}
