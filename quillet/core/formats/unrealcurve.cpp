/*
 * Writes a gradient's keys as the CSV rows of an Unreal colour curve. unrealTarget says that the
 * keys are blended in linear light, and writeUnrealCurve decodes the stored colours to match; the
 * two must agree, or the curve would differ from the drawing the keys were made for.
 */
#include "core/code/numberformat.h"
#include "core/colormath/srgbcurve.h"
#include "core/formats/gradientformats.h"

namespace quillet {

namespace {

// A CurveLinearColor imports rows "time,R,G,B,A" with no header; its values
// are linear light (FLinearColor), above 1 too, blended straight.
TargetDrawing unrealTarget(const ColorGradient &, GradientWeight, GradientMix)
{
    // The other fields keep their defaults: no limit on the keys and no clamping.
    return {TargetDrawing::Space::Linear};
}

QByteArray writeUnrealCurve(const ColorGradient &, GradientWeight, GradientMix, const QString &,
                            const ExportOptions &, const TargetKeys *given)
{
    const TargetKeys &keys = *given;
    QByteArray text;
    for (const GradientKnot &key : keys.keys) {
        text += formatShortestFloat(float(key.position));
        // Keys hold sRGB-encoded values, so a stored 0.5 is written as about 0.214.
        for (int c = 0; c < 3; ++c)
            text += ',' + formatShortestFloat(float(srgbToLinear(key.color._color[c])));
        text += ",1\n";
    }
    return text;
}

} // namespace

GradientFormat unrealCurveFormat()
{
    GradientFormat format{QStringLiteral("unreal"), QStringLiteral("Unreal linear colour curve"), {QStringLiteral("csv")},
                          {}, nullptr, nullptr, nullptr, writeUnrealCurve,
                          {.positions = true, .blend = false, .closingStop = true, .step = 0.0f}};
    format.target = unrealTarget;
    return format;
}

} // namespace quillet
