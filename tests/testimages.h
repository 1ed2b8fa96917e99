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
