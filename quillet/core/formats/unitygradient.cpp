/*
 * Writes a gradient's keys as the source of a C# class whose Create method returns a Unity
 * Gradient. unityTarget describes how Unity draws keys, so that the keys can be made to suit it,
 * and writeUnityGradient prints the keys it is handed without choosing any. unityGradientFormat
 * ties the two together in the one GradientFormat that the rest of the program sees.
 */
#include "core/code/numberformat.h"
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"

namespace quillet {

namespace {

// Unity's Gradient holds 8 colour keys at most and blends them (Blend mode)
// as the stored, gamma-encoded values they are.
constexpr int UnityKeys = 8;

TargetDrawing unityTarget(const ColorGradient &, GradientWeight, GradientMix)
{
    return {TargetDrawing::Space::Stored, UnityKeys};
}

// The name as a C# identifier: letters and digits, a letter or _ first.
QString csharpName(const QString &name)
{
    // Characters other than ASCII letters and digits are dropped, and the next one kept is upper
    // case: "my ramp-2" becomes "MyRamp2".
    QString identifier;
    bool upper = true;
    for (const QChar c : name) {
        if (c.isLetterOrNumber() && c.unicode() < 128) {
            identifier += upper ? c.toUpper() : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    // Empty is tested first, as front() needs a character. "2 tone" gives "2Tone" and then
    // "Quillet2Tone", since an identifier cannot begin with a digit.
    if (identifier.isEmpty() || identifier.front().isDigit())
        identifier.prepend(QStringLiteral("Quillet"));
    return identifier;
}

QByteArray floatLiteral(double value)
{
    // C# reads a real literal without the f as a double, which does not convert to float by
    // itself.
    return formatShortestFloat(float(value)) + 'f';
}

QByteArray writeUnityGradient(const ColorGradient &, GradientWeight, GradientMix, const QString &name,
                              const ExportOptions &, const TargetKeys *given)
{
    // The keys are the only source of colours here, so given must not be null.
    const TargetKeys &keys = *given;
    const QByteArray type = csharpName(oneLine(name, QStringLiteral("Quillet"))).toUtf8() + "Gradient";
    QByteArray text = "// " + oneLine(name, QStringLiteral("Quillet")).toUtf8() + ", from Quillet: "
                      + QByteArray::number(keys.keys.size()) + " colour keys, " + targetKeysText(keys).toUtf8()
                      + ".\nusing UnityEngine;\n\npublic static class " + type
                      + "\n{\n    public static Gradient Create()\n    {\n        var gradient = new Gradient { mode = "
                        "GradientMode.Blend };\n        gradient.SetKeys(\n            new[] {\n";
    for (const GradientKnot &key : keys.keys)
        text += "                new GradientColorKey(new Color(" + floatLiteral(key.color._color.r) + ", "
                + floatLiteral(key.color._color.g) + ", " + floatLiteral(key.color._color.b) + "), "
                + floatLiteral(key.position) + "),\n";
    // Two alpha keys of 1, at both ends, keep the gradient opaque throughout.
    text += "            },\n            new[] { new GradientAlphaKey(1f, 0f), new GradientAlphaKey(1f, 1f) });\n"
            "        return gradient;\n    }\n}\n";
    return text;
}

} // namespace

GradientFormat unityGradientFormat()
{
    GradientFormat format{QStringLiteral("unity"), QStringLiteral("Unity gradient (C#)"), {QStringLiteral("cs")},
                          {}, nullptr, nullptr, nullptr, writeUnityGradient,
                          {.positions = true, .blend = false, .closingStop = true, .step = 0.0f}};
    format.target = unityTarget;
    return format;
}

} // namespace quillet
