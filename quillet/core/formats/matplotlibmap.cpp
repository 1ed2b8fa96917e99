#include "core/code/numberformat.h"
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"

namespace quillet {

namespace {

// matplotlib's LinearSegmentedColormap blends the stored values straight
// and clips them to 0..1; its lookup table of N entries is fine enough at
// 4096 that its steps stay far below one 8-bit step.
constexpr int MatplotlibEntries = 4096;

TargetDrawing matplotlibTarget(const ColorGradient &, GradientWeight, GradientMix)
{
    return {TargetDrawing::Space::Stored, 0, true};
}

// The name as a Python identifier for the variable; the map keeps the name
// itself, as a string.
QByteArray pythonIdentifier(const QString &name)
{
    QByteArray identifier;
    for (const QChar c : name)
        identifier += c.isLetterOrNumber() && c.unicode() < 128 ? char(c.toLower().unicode()) : '_';
    if (identifier.isEmpty() || (identifier[0] >= '0' && identifier[0] <= '9'))
        identifier.prepend("map_");
    return identifier;
}

QByteArray writeMatplotlibMap(const ColorGradient &, GradientWeight, GradientMix, const QString &name,
                              const ExportOptions &, const TargetKeys *given)
{
    const TargetKeys &keys = *given;
    const QString title = oneLine(name, QStringLiteral("quillet"));
    const QByteArray variable = pythonIdentifier(title);
    QByteArray text = "# " + pythonString(title).mid(1).chopped(1) + ", from Quillet: a matplotlib colour map of "
                      + QByteArray::number(keys.keys.size()) + " colours (" + targetKeysText(keys).toUtf8()
                      + ").\nimport matplotlib\nfrom matplotlib.colors import LinearSegmentedColormap\n\n" + variable
                      + " = LinearSegmentedColormap.from_list(" + pythonString(title) + ", [\n";
    for (const GradientKnot &key : keys.keys)
        text += "    (" + formatShortest(key.position).toUtf8() + ", (" + formatShortestFloat(key.color._color.r) + ", "
                + formatShortestFloat(key.color._color.g) + ", " + formatShortestFloat(key.color._color.b) + ")),\n";
    text += "], N=" + QByteArray::number(MatplotlibEntries) + ")\n";
    text += "if " + pythonString(title) + " not in matplotlib.colormaps:\n    matplotlib.colormaps.register(" + variable + ")\n";
    return text;
}

} // namespace

GradientFormat matplotlibMapFormat()
{
    GradientFormat format{QStringLiteral("matplotlib"), QStringLiteral("matplotlib colour map (Python)"),
                          {QStringLiteral("py")}, {}, nullptr, nullptr, nullptr, writeMatplotlibMap,
                          {.positions = true, .blend = false, .closingStop = true, .step = 0.0f}};
    format.target = matplotlibTarget;
    format.clamps = true;
    return format;
}

} // namespace quillet
