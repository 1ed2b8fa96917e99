#pragma once

#include "app/codemodel.h"

#include <QColor>
#include <QString>

#include <array>
#include <optional>

namespace quillet {

// The code table's forms by short names a command line can take, in the
// table's order: `quillet --pick --format vec3` prints what the table's
// vec3 row would show for the colour picked.
struct PickFormat {
    const char *name;
    Representation representation;
};

inline constexpr std::array<PickFormat, 11> PickFormats{{
    {"vec3", Representation::Vec3},
    {"vec4", Representation::Vec4},
    {"float3", Representation::Float3},
    {"float4", Representation::Float4},
    {"list-int", Representation::ListInt},
    {"list-float", Representation::ListFloat},
    {"qcolor", Representation::QColor},
    {"color_t", Representation::color_t},
    {"hex", Representation::Hex},
    {"float3-call", Representation::Float3Call},
    {"float4-call", Representation::Float4Call},
}};
inline constexpr auto DefaultPickFormat = "hex";

// The form of that name, ignoring case; nothing for an unknown name.
std::optional<Representation> pickFormatNamed(const QString &name);
// Every name with the form's text for an example colour, a line each:
// "vec3         vec3(1.00, 0.50, 0.00)".
QString pickFormatList(const QColor &example, int decimals);

} // namespace quillet
