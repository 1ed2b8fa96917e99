/*
 * Draws a gradient as a lookup texture: one row of texels, repeated for the height asked.
 * rampTexels samples the row for both writers. The PNG writer clamps the stored values, rounds
 * them to 8 or 16 bits and adds a colour space chunk to what Qt encodes. The OpenEXR writer builds
 * its file byte by byte, with values turned to linear light and not clamped.
 */
#include "core/formats/ramptexture.h"

#include "core/colormath/srgbcurve.h"
#include "core/formats/binarywriting.h"
#include "core/formats/gradientformats.h"

#include <QBuffer>
#include <QImage>

#include <glm/gtc/packing.hpp>

#include <algorithm>
#include <cmath>

namespace quillet {

std::vector<Color> rampTexels(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, int size)
{
    const std::vector<double> weights = gradient.determineWeights(weight);
    std::vector<Color> texels;
    texels.reserve(std::size_t(size));
    // Samples are taken at texel centres: a size of 4 gives 0.125, 0.375, 0.625 and 0.875, so
    // neither end of the gradient is hit exactly.
    for (int i = 0; i < size; ++i)
        texels.push_back(gradient.evaluate((i + 0.5) / size, weights, mix));
    return texels;
}

bool rampLeavesUnit(const std::vector<Color> &texels)
{
    return std::any_of(texels.begin(), texels.end(), [](const Color &texel) {
        // Written as a negated range test so that a NaN, which fails every comparison, counts as
        // outside.
        for (int c = 0; c < 3; ++c)
            if (!(texel._color[c] >= 0.0f && texel._color[c] <= 1.0f))
                return true;
        return false;
    });
}

namespace {

void attribute(QByteArray &header, const char *name, const char *type, const QByteArray &value)
{
    // The zero bytes are appended by themselves, since appending a C string stops before its
    // terminator.
    header.append(name).append('\0').append(type).append('\0');
    appendLittle(header, quint32(value.size()));
    header.append(value);
}

} // namespace

// Needs at least one texel and a height of at least 1, as the windows store the last column and
// row. Halves are written unless singles is set.
QByteArray openExrRamp(const std::vector<Color> &texels, int height, bool singles)
{
    const int width = int(texels.size());
    // The header: channels in the file's (alphabetical) order, no
    // compression, the picture's windows, one scanline a block.
    QByteArray channels;
    for (const char *name : {"B", "G", "R"}) {
        channels.append(name).append('\0');
        appendLittle(channels, quint32(singles ? 2 : 1));
        channels.append(4, '\0');
        appendLittle(channels, quint32(1));
        appendLittle(channels, quint32(1));
    }
    // An empty name ends the channel list, as another one ends the header below.
    channels.append('\0');
    QByteArray window;
    // The corners are inclusive: 256 texels in one row give 0, 0, 255, 0.
    for (const int value : {0, 0, width - 1, height - 1})
        appendLittle(window, quint32(value));
    QByteArray one;
    appendLittle(one, 1.0f);
    QByteArray centre;
    appendLittle(centre, 0.0f);
    appendLittle(centre, 0.0f);

    QByteArray file("\x76\x2f\x31\x01", 4);
    appendLittle(file, quint32(2));
    attribute(file, "channels", "chlist", channels);
    attribute(file, "compression", "compression", QByteArray(1, '\0'));
    attribute(file, "dataWindow", "box2i", window);
    attribute(file, "displayWindow", "box2i", window);
    attribute(file, "lineOrder", "lineOrder", QByteArray(1, '\0'));
    attribute(file, "pixelAspectRatio", "float", one);
    attribute(file, "screenWindowCenter", "v2f", centre);
    attribute(file, "screenWindowWidth", "float", one);
    file.append('\0');

    // One row, the same for every scanline: B, G and R in turn.
    QByteArray row;
    // Counting down from 2 gives blue, green, red, which must match the order of the channel names
    // in the header.
    for (int channel = 2; channel >= 0; --channel)
        for (const Color &texel : texels) {
            const float light = float(srgbToLinear(texel._color[channel]));
            if (singles) {
                appendLittle(row, light);
            } else {
                appendLittle(row, quint16(glm::packHalf1x16(light)));
            }
        }
    // Each block is its line number and byte count, 4 bytes each, then the row. With 256 texels in
    // halves the row has 1536 bytes and the block 1544.
    const quint64 blockSize = 8 + quint64(row.size());
    // Read before the table is appended, so file.size() is where the table starts; the first block
    // follows its 8 bytes a line. For a height of 2 and blocks of 1544, the offsets are the
    // header's size plus 16 and plus 1560.
    quint64 offset = quint64(file.size()) + 8 * quint64(height);
    for (int y = 0; y < height; ++y, offset += blockSize)
        appendLittle(file, offset);
    for (int y = 0; y < height; ++y) {
        appendLittle(file, quint32(y));
        appendLittle(file, quint32(row.size()));
        file.append(row);
    }
    return file;
}

namespace {

// PNG's CRC-32 (ISO 3309) of a chunk's type and data.
quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        // The cast keeps a byte above 127 from being sign-extended into the upper bits where char
        // is signed.
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The sRGB chunk (rendering intent 0, perceptual) after the header chunk,
// which says the texels are sRGB-encoded as plainly as PNG can: Qt would
// write an ICC profile instead.
QByteArray withSrgbChunk(const QByteArray &png)
{
    // Signature, then the header chunk's length, type, data and checksum: 33 bytes in all.
    constexpr qsizetype AfterHeader = 8 + 4 + 4 + 13 + 4;
    const QByteArray body = QByteArray("sRGB", 4) + QByteArray(1, '\0');
    QByteArray chunk;
    // The length counts the single data byte only, while the checksum covers the type as well.
    appendBig(chunk, quint32(1));
    chunk.append(body);
    appendBig(chunk, pngCrc(body));
    return png.left(AfterHeader) + chunk + png.mid(AfterHeader);
}

QByteArray writePngRamp(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, const QString &,
                        const ExportOptions &options, const TargetKeys *)
{
    const std::vector<Color> texels = rampTexels(gradient, weight, mix, options.size);
    const bool deep = options.bits == 16;
    QImage image(options.size, options.height, deep ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    for (int x = 0; x < options.size; ++x) {
        // Clamped before rounding, because a value above 1 would not fit the integer channels. In
        // 8 bits, 0.5 becomes 127.5 and rounds to 128.
        const glm::vec3 c = glm::clamp(texels[std::size_t(x)]._color, 0.0f, 1.0f);
        const QColor colour = deep ? QColor::fromRgba64(quint16(std::lround(c.r * 65535.0f)), quint16(std::lround(c.g * 65535.0f)),
                                                         quint16(std::lround(c.b * 65535.0f)))
                                   : QColor(int(std::lround(c.r * 255.0f)), int(std::lround(c.g * 255.0f)),
                                            int(std::lround(c.b * 255.0f)));
        for (int y = 0; y < options.height; ++y)
            image.setPixelColor(x, y, colour);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return withSrgbChunk(bytes);
}

QByteArray writeExrRamp(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, const QString &,
                        const ExportOptions &options, const TargetKeys *)
{
    // Only 32 bits selects singles; any other depth gives halves.
    return openExrRamp(rampTexels(gradient, weight, mix, options.size), options.height, options.bits == 32);
}

} // namespace

GradientFormat pngRampFormat()
{
    GradientFormat format{QStringLiteral("png"), QStringLiteral("Lookup texture (PNG)"), {QStringLiteral("png")},
                          {}, nullptr, nullptr, nullptr, writePngRamp,
                          {.positions = true, .blend = false, .closingStop = true, .step = float(1.0 / 255.0)}};
    format.binary = true;
    // Matches the clamp in writePngRamp; exrRampFormat does not set it, as its writer keeps values
    // above 1.
    format.clamps = true;
    return format;
}

GradientFormat exrRampFormat()
{
    GradientFormat format{QStringLiteral("exr"), QStringLiteral("Lookup texture (OpenEXR)"), {QStringLiteral("exr")},
                          {}, nullptr, nullptr, nullptr, writeExrRamp,
                          {.positions = true, .blend = false, .closingStop = true, .step = 0.0f}};
    format.binary = true;
    return format;
}

} // namespace quillet
