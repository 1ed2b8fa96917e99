/*
 * Averages a square of pixels into one colour and passes colours on as a stop's fractions.
 * sampleSquare settles first whether to sum at 8 or 16 bits, then adds and rounds in integers;
 * Picture chains both functions for its integer pictures.
 */
#include "intake/imagesample.h"

namespace quillet {

QColor sampleSquare(const QImage &image, QPoint pixel, int size)
{
    if (!image.valid(pixel))
        return {};
    if (size <= 1)
        return image.pixelColor(pixel);
    const int half = size / 2;
    // Holds at least `pixel`, so count is never zero: size 3 at (0, 0) is cut to 2 x 2, count 4.
    const QRect square = QRect(pixel.x() - half, pixel.y() - half, size, size).intersected(image.rect());
    const QImage::Format format = image.format();
    // Depth alone misses Grayscale16 (16 bits a pixel) and the 10-bit formats (32), whose channels
    // exceed 8 bits.
    const bool deep = image.depth() >= 64 || format == QImage::Format_Grayscale16 || format == QImage::Format_RGB30
                      || format == QImage::Format_BGR30 || format == QImage::Format_A2RGB30_Premultiplied
                      || format == QImage::Format_A2BGR30_Premultiplied;
    qint64 sums[3] = {0, 0, 0};
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (deep) {
                const QRgba64 v = c.rgba64();
                sums[0] += v.red(), sums[1] += v.green(), sums[2] += v.blue();
            } else {
                sums[0] += c.red(), sums[1] += c.green(), sums[2] += c.blue();
            }
        }
    }
    const qint64 count = qint64(square.width()) * square.height();
    // Adding half the count rounds to nearest: 10 over 4 pixels gives 12 / 4 = 3.
    const auto mean = [count](qint64 sum) { return (sum + count / 2) / count; };
    if (deep)
        return QColor::fromRgba64(quint16(mean(sums[0])), quint16(mean(sums[1])), quint16(mean(sums[2])));
    return QColor(int(mean(sums[0])), int(mean(sums[1])), int(mean(sums[2])));
}

Color stopColorOf(const QColor &color)
{
    return Color(float(color.redF()), float(color.greenF()), float(color.blueF()), ColorSpace::RGB);
}

} // namespace quillet
