#pragma once

#include <QString>
#include <QStringList>

namespace quillet {

// A colour as shader code writes it, brought to the texts the code forms
// read, most literal first. Copied from a shader, a colour comes with white
// space around it, a trailing ";" or "," and another language's
// constructor; each is read as the form it means:
//
//   vec3(a, b, c);   float3(a, b, c)   vec4(a, b, c, 1.0)   float4(...)
//   half3(...)  half4(...)  {a, b, c}  {af, bf, cf, 1.0f}   ->  vec3(a, b, c)
//   (a, b, c)   [a, b, c, d]                                ->  [a, b, c]
//
// A fourth component (alpha) is dropped, as the forms drop it. The text
// itself, trimmed of white space and the trailing ";" or ",", comes first.
QStringList colorTextCandidates(const QString &text);

} // namespace quillet
