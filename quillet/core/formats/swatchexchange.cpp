#include "core/formats/swatchexchange.h"

#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"

#include <QtEndian>

#include <cstring>

namespace quillet {

namespace {

// Adobe Swatch Exchange: big-endian; "ASEF", version 1.0, the number of
// blocks, then one colour block a swatch: its name (UTF-16 with the
// terminating NUL, counted in units), "RGB ", three floats 0..1 and the
// colour type (2, normal). The gradient's stops, each named by its hex.
void appendBig16(QByteArray &bytes, quint16 value)
{
    char big[2];
    qToBigEndian(value, big);
    bytes.append(big, 2);
}

void appendBig32(QByteArray &bytes, quint32 value)
{
    char big[4];
    qToBigEndian(value, big);
    bytes.append(big, 4);
}

QByteArray colourBlock(const QString &name, const Color &colour)
{
    QByteArray body;
    const QString named = name.left(255);
    appendBig16(body, quint16(named.size() + 1));
    for (const QChar c : named)
        appendBig16(body, c.unicode());
    appendBig16(body, 0);
    body.append("RGB ", 4);
    for (int c = 0; c < 3; ++c) {
        const float value = clampedComponent(colour._color[c]);
        quint32 bits = 0;
        std::memcpy(&bits, &value, 4);
        appendBig32(body, bits);
    }
    appendBig16(body, 2);
    QByteArray block;
    appendBig16(block, 0x0001);
    appendBig32(block, quint32(body.size()));
    return block + body;
}

} // namespace

QByteArray swatchExchange(const std::vector<std::pair<QString, Color>> &swatches)
{
    QByteArray file("ASEF", 4);
    appendBig16(file, 1);
    appendBig16(file, 0);
    appendBig32(file, quint32(swatches.size()));
    for (const auto &[name, colour] : swatches)
        file += colourBlock(name, colour);
    return file;
}

namespace {

QByteArray writeSwatchExchange(const ColorGradient &gradient, GradientWeight, GradientMix, const QString &,
                               const ExportOptions &)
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
