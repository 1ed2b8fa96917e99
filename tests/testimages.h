#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>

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

// A 1 x 1 GIF (Qt writes none).
inline QByteArray gifBytes()
{
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                      35);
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

// A progressive JPEG (as Qt writes it: SOS segments only in its scans) with
// its last scan repeated until it holds `scans` scans; with fewer asked than
// it holds, as it is.
inline QByteArray withScans(QByteArray jpeg, int scans)
{
    const QByteArray sos("\xff\xda", 2);
    // The last scan runs from its SOS to the EOI at the end.
    const qsizetype last = jpeg.lastIndexOf(sos);
    const QByteArray lastScan = jpeg.mid(last, jpeg.size() - 2 - last);
    int written = 0;
    for (qsizetype at = jpeg.indexOf(sos); at >= 0; at = jpeg.indexOf(sos, at + 2))
        ++written;
    QByteArray more;
    for (int i = written; i < scans; ++i)
        more += lastScan;
    jpeg.insert(jpeg.size() - 2, more);
    return jpeg;
}

// A progressive JPEG of a small noisy picture (so its entropy-coded data
// holds stuffed FF 00 bytes), its last scan repeated until it holds `scans`
// scans: what a scan bomb is, at a size that decodes at once. With fewer
// scans asked than the encoder writes, the encoder's own.
inline QByteArray progressiveJpeg(int scans = 0, bool grey = false)
{
    QImage image(40, 24, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixelColor(x, y, QColor(int(state >> 24), int((state >> 16) & 0xff), int((state >> 8) & 0xff)));
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(95);
    writer.write(image);
    return withScans(bytes, scans);
}

// A GIF of a width x height picture whose one frame's LZW codes first build
// the longest strings the table holds (each code the one being defined, so
// each string one longer), then repeat the longest `repeats` times: each
// repeat emits 3839 pixels, far more than the picture holds. What a GIF
// bomb is; with no repeats, a stream that merely overruns a small picture.
inline QByteArray gifOfLongCodes(int width, int height, int repeats)
{
    QByteArray packed;
    quint32 bits = 0;
    int held = 0;
    const auto put = [&](unsigned code, int size) {
        bits |= quint32(code) << held;
        held += size;
        while (held >= 8) {
            packed.append(char(bits & 0xff));
            bits >>= 8;
            held -= 8;
        }
    };
    int size = 9;
    put(256, size); // clear
    put(0, size);
    for (unsigned next = 258; next < 4096;) {
        put(next, size);
        ++next;
        if (next == (1u << size) && size < 12)
            ++size;
    }
    for (int i = 0; i < repeats; ++i)
        put(4095, 12);
    put(257, 12); // end
    if (held > 0)
        packed.append(char(bits & 0xff));

    QByteArray gif("GIF89a");
    const auto word = [&](int value) { gif.append(char(value & 0xff)).append(char((value >> 8) & 0xff)); };
    word(width);
    word(height);
    gif.append(char(0xf7)).append('\0').append('\0');
    for (int i = 0; i < 256; ++i)
        gif.append(char(i)).append(char(i)).append(char(i));
    gif.append(',');
    word(0);
    word(0);
    word(width);
    word(height);
    gif.append('\0').append(char(8));
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray block = packed.mid(at, 255);
        gif.append(char(block.size())).append(block);
    }
    gif.append('\0').append(';');
    return gif;
}
