/*
 * Writes a gradient as a Python script that builds a Blender material with one Color Ramp.
 * blenderTarget states the colour space and the element limit, writeBlenderRamp turns keys already
 * worked out into script text, and blenderRampFormat joins the two in a format that is only
 * written, with no detector or reader.
 */
#include "core/code/numberformat.h"
#include "core/colormath/srgbcurve.h"
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"

namespace quillet {

namespace {

// Blender's Color Ramp holds 32 elements at most, each a scene-linear
// colour (values above 1 kept), blended straight in linear light.
constexpr int BlenderElements = 32;

TargetDrawing blenderTarget(const ColorGradient &, GradientWeight, GradientMix)
{
    return {TargetDrawing::Space::Linear, BlenderElements};
}

QByteArray writeBlenderRamp(const ColorGradient &, GradientWeight, GradientMix, const QString &name,
                            const ExportOptions &, const TargetKeys *given)
{
    // The gradient, weight and mix go unused here: the keys carry all that is drawn, so `given`
    // must not be null.
    const TargetKeys &keys = *given;
    const QString title = oneLine(name, QStringLiteral("Quillet"));
    // mid(1).chopped(1) takes the quotes off the Python literal but keeps its escapes, so the
    // title fits on a comment line.
    QByteArray text = "# " + pythonString(title).mid(1).chopped(1) + ", from Quillet: a material holding one Color Ramp of "
                      + QByteArray::number(keys.keys.size()) + " elements (" + targetKeysText(keys).toUtf8()
                      + ").\n# Run it in Blender: blender --python this-file.py, or in the Text Editor with Run "
                        "Script.\nimport bpy\n\nkeys = [\n";
    for (const GradientKnot &key : keys.keys) {
        text += "    (" + formatShortest(key.position).toUtf8() + ", (";
        // The keys' colours are sRGB-encoded and the ramp takes linear light: 0.5 becomes about
        // 0.214. Alpha is fixed at 1.
        for (int c = 0; c < 3; ++c)
            text += formatShortestFloat(float(srgbToLinear(key.color._color[c]))) + ", ";
        text += "1.0)),\n";
    }
    // The script gives keys[0] to the element that stays and adds one for each later key, so it
    // needs at least one key.
    text += "]\n\nmaterial = bpy.data.materials.new(" + pythonString(title)
            + ")\nmaterial.use_nodes = True\nramp = material.node_tree.nodes.new(\"ShaderNodeValToRGB\")\nramp.label = "
            + pythonString(title)
            + "\nband = ramp.color_ramp\nband.interpolation = \"LINEAR\"\n"
              "# A new ramp has two elements; one must stay.\n"
              "while len(band.elements) > 1:\n    band.elements.remove(band.elements[-1])\n"
              "band.elements[0].position = keys[0][0]\nband.elements[0].color = keys[0][1]\n"
              "for position, colour in keys[1:]:\n    band.elements.new(position).color = colour\n";
    return text;
}

} // namespace

GradientFormat blenderRampFormat()
{
    GradientFormat format{QStringLiteral("blender"), QStringLiteral("Blender Color Ramp (Python)"), {QStringLiteral("py")},
                          {}, nullptr, nullptr, nullptr, writeBlenderRamp,
                          {.positions = true, .blend = false, .closingStop = true, .step = 0.0f}};
    format.target = blenderTarget;
    return format;
}

} // namespace quillet
