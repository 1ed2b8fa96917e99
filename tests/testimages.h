#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

// Small encoded pictures for the intake tests: a w x h image of one colour.
inline QByteArray encodedImage(const char *format, int width = 3, int height = 2, QColor colour = QColor(10, 200, 30))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray pngBytes(int width = 3, int height = 2)
{
    return encodedImage("PNG", width, height);
}

// CRC-32 (ISO-HDLC), as PNG chunks and gzip streams carry it.
inline quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray bigEndian(quint32 value)
{
    QByteArray bytes;
    for (int i = 3; i >= 0; --i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

// A PNG whose header announces width x height pixels (colour type 2 is RGB,
// 6 RGBA, 0 grey), followed by only its first line of data: a decompression
// bomb's header at a few dozen bytes. What it would take decoded is what
// its header says.
inline QByteArray pngAnnouncing(int width, int height, int colourType = 2, int bitDepth = 8)
{
    const auto chunk = [](const char *type, const QByteArray &data) {
        const QByteArray typed = QByteArray(type) + data;
        return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
    };
    QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
    header.append(char(bitDepth)).append(char(colourType)).append('\0').append('\0').append('\0');
    const QByteArray firstLine(1 + width * 4 * bitDepth / 8, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(firstLine).mid(4))
           + chunk("IEND", {});
}
