#include "core/formats/swatchexchange.h"

#include "core/formats/binarywriting.h"
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"

namespace quillet {

namespace {

// Adobe Swatch Exchange: big-endian; "ASEF", version 1.0, the number of
// blocks, then one colour block a swatch: its name (UTF-16 with the
// terminating NUL, counted in units), "RGB ", three floats 0..1 and the
// colour type (2, normal). The gradient's stops, each named by its hex.
QByteArray colourBlock(const QString &name, const Color &colour)
{
    QByteArray body;
    const QString named = name.left(255);
    appendBig(body, quint16(named.size() + 1));
    for (const QChar c : named)
        appendBig(body, quint16(c.unicode()));
    appendBig(body, quint16(0));
    body.append("RGB ", 4);
    for (int c = 0; c < 3; ++c)
        appendBig(body, clampedComponent(colour._color[c]));
    appendBig(body, quint16(2));
    QByteArray block;
    appendBig(block, quint16(0x0001));
    appendBig(block, quint32(body.size()));
    return block + body;
}

} // namespace

QByteArray swatchExchange(const std::vector<std::pair<QString, Color>> &swatches)
{
    QByteArray file("ASEF", 4);
    appendBig(file, quint16(1));
    appendBig(file, quint16(0));
    appendBig(file, quint32(swatches.size()));
    for (const auto &[name, colour] : swatches)
        file += colourBlock(name, colour);
    return file;
}

namespace {

QByteArray writeSwatchExchange(const ColorGradient &gradient, GradientWeight, GradientMix, const QString &,
                               const ExportOptions &, const TargetKeys *)
{
    std::vector<std::pair<QString, Color>> swatches;
    for (const Color &stop : gradient._colors)
        swatches.emplace_back(hexOf(stop), stop);
    return swatchExchange(swatches);
}

} // namespace

GradientFormat swatchExchangeFormat()
{
    GradientFormat format{QStringLiteral("ase"), QStringLiteral("Adobe Swatch Exchange"), {QStringLiteral("ase")},
                          {}, nullptr, nullptr, nullptr, writeSwatchExchange,
                          {.positions = false, .blend = false, .closingStop = false, .step = 0.0f}};
    format.binary = true;
    format.clamps = true;
    return format;
}

} // namespace quillet
