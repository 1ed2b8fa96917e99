/*
 * Writes a gradient as a Godot resource file, in one form for Godot 4 and another for Godot 3;
 * neither has a reader. Both writers take their points from keys the caller prepares and share the
 * helpers that list offsets and colours. The target functions tell the caller which space the
 * engine will blend those points in.
 */
#include "core/code/numberformat.h"
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"

namespace quillet {

namespace {

// Godot 4 blends a Gradient's points in the space its
// interpolation_color_space names: 0 sRGB (the stored values), 1 linear
// sRGB, 2 Oklab of linear sRGB (no hue path); the colours are written as
// stored either way, and values above 1 pass through.
TargetDrawing godotTarget(const ColorGradient &gradient, GradientWeight, GradientMix mix)
{
    // The blend space is asked first: for a gradient blended on stored values the mix has no say
    // here.
    if (gradient.blend().space == BlendSpace::Stored)
        return {TargetDrawing::Space::Stored};
    return {mix == GradientMix::Oklab ? TargetDrawing::Space::Oklab : TargetDrawing::Space::Linear};
}

int colorSpaceNumber(TargetDrawing::Space space)
{
    return space == TargetDrawing::Space::Stored ? 0 : space == TargetDrawing::Space::Linear ? 1 : 2;
}

// "0, 0.25, 1" and "r, g, b, 1, ...", as Godot writes its arrays.
QByteArray offsetsText(const TargetKeys &keys)
{
    // Positions are held as doubles but narrowed to float, the precision of Godot's array.
    QByteArrayList offsets;
    for (const GradientKnot &key : keys.keys)
        offsets << formatShortestFloat(float(key.position));
    return offsets.join(", ");
}

QByteArray coloursText(const TargetKeys &keys)
{
    QByteArrayList colours;
    // Four numbers a key, with alpha fixed at 1 and no clamping. Red then blue gives "1, 0, 0, 1,
    // 0, 0, 1, 1". Keys are taken in the same order as in offsetsText, since Godot pairs the two
    // arrays by index.
    for (const GradientKnot &key : keys.keys)
        colours << formatShortestFloat(key.color._color.r) + ", " + formatShortestFloat(key.color._color.g) + ", "
                       + formatShortestFloat(key.color._color.b) + ", 1";
    return colours.join(", ");
}

QByteArray writeGodotGradient(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, const QString &,
                              const ExportOptions &, const TargetKeys *given)
{
    // Uses the function that is also registered as the format's target, so the space named in the
    // file agrees with the one the caller is told. `given` must be set.
    const TargetDrawing target = godotTarget(gradient, weight, mix);
    const TargetKeys &keys = *given;
    QByteArray text = "[gd_resource type=\"Gradient\" format=3]\n\n[resource]\n";
    // 0 is Godot's default, so the property is left out for stored values.
    if (const int space = colorSpaceNumber(target.space); space != 0)
        text += "interpolation_color_space = " + QByteArray::number(space) + '\n';
    text += "offsets = PackedFloat32Array(" + offsetsText(keys) + ")\n";
    text += "colors = PackedColorArray(" + coloursText(keys) + ")\n";
    return text;
}

// Godot 3 blends the stored values, with no colour space of its own.
TargetDrawing godot3Target(const ColorGradient &, GradientWeight, GradientMix)
{
    return {TargetDrawing::Space::Stored};
}

// Only the keys are used. Format 2 and the Pool array names are Godot 3's spelling of what Godot 4
// calls Packed arrays.
QByteArray writeGodot3Gradient(const ColorGradient &, GradientWeight, GradientMix, const QString &,
                               const ExportOptions &, const TargetKeys *given)
{
    const TargetKeys &keys = *given;
    return "[gd_resource type=\"Gradient\" format=2]\n\n[resource]\noffsets = PoolRealArray( " + offsetsText(keys)
           + " )\ncolors = PoolColorArray( " + coloursText(keys) + " )\n";
}

} // namespace

// The step is 0 because colours are written as shortest floats, with no rounding to a coarser
// grid.
GradientFormat godotGradientFormat()
{
    GradientFormat format{QStringLiteral("godot"), QStringLiteral("Godot 4 gradient"), {QStringLiteral("tres")},
                          {}, nullptr, nullptr, nullptr, writeGodotGradient,
                          {.positions = true, .blend = false, .closingStop = true, .step = 0.0f}};
    format.target = godotTarget;
    return format;
}

// Shares the suffix "tres" with the Godot 4 format, so only the identifier "godot3" tells the two
// apart.
GradientFormat godot3GradientFormat()
{
    GradientFormat format{QStringLiteral("godot3"), QStringLiteral("Godot 3 gradient"), {QStringLiteral("tres")},
                          {}, nullptr, nullptr, nullptr, writeGodot3Gradient,
                          {.positions = true, .blend = false, .closingStop = true, .step = 0.0f}};
    format.target = godot3Target;
    return format;
}

} // namespace quillet
