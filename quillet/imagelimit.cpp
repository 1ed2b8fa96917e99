#include "imagelimit.h"

#include <QBuffer>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QString>

#include <stdexcept>
#include <string>

namespace quillet {

namespace {

// Qt's decode limit, process-wide and in MiB, set for as long as this lives.
class ScopedAllocationLimit
{
public:
    explicit ScopedAllocationLimit(std::int64_t bytes)
        : _previous(QImageReader::allocationLimit())
    {
        // Rounded up: the exact check is ours, this one only bounds memory.
        QImageReader::setAllocationLimit(int((bytes + (1 << 20) - 1) >> 20));
    }
    ~ScopedAllocationLimit() { QImageReader::setAllocationLimit(_previous); }
    ScopedAllocationLimit(const ScopedAllocationLimit &) = delete;
    ScopedAllocationLimit &operator=(const ScopedAllocationLimit &) = delete;

private:
    int _previous;
};

std::string mebibytes(std::int64_t bytes)
{
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
}

void refuseOver(std::int64_t bytes, int width, int height, std::int64_t limit)
{
    if (bytes > limit)
        throw std::runtime_error("the image is " + std::to_string(width) + " x " + std::to_string(height)
                                 + " pixels, " + mebibytes(bytes) + " decoded, over the " + mebibytes(limit)
                                 + " allowed for pasted, dropped and downloaded images");
}

} // namespace

std::int64_t decodedImageBytes(int width, int height, int bitsPerPixel)
{
    const std::int64_t bytesPerLine = (std::int64_t(width) * bitsPerPixel + 31) / 32 * 4;
    return bytesPerLine * height;
}

void checkEncodedImageSize(const QByteArray &encoded, std::int64_t limit)
{
    QByteArray copy = encoded; // shares the data; QBuffer wants a non-const array
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid())
        return;
    const QImage::Format format = reader.imageFormat();
    // Without a format from the header, count the 32 bits a pixel that most
    // decoders produce.
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    refuseOver(decodedImageBytes(size.width(), size.height(), bits), size.width(), size.height(), limit);
}

void checkDecodedImageSize(const QImage &image, std::int64_t limit)
{
    refuseOver(std::int64_t(image.sizeInBytes()), image.width(), image.height(), limit);
}

QImage decodeUntrustedImage(const QByteArray &encoded, std::int64_t limit)
{
    checkEncodedImageSize(encoded, limit);
    const ScopedAllocationLimit bounded(limit);
    QPixmap pixmap;
    pixmap.loadFromData(encoded);
    QImage image = pixmap.toImage();
    checkDecodedImageSize(image, limit);
    return image;
}

QImage untrustedImageOf(const QMimeData &data, std::int64_t limit)
{
    // Another program's image arrives encoded, under its media type.
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString &format : data.formats()) {
        if (format.startsWith(QLatin1String("image/")) && readable.contains(format.toLatin1())) {
            checkEncodedImageSize(data.data(format), limit);
            break;
        }
    }
    const ScopedAllocationLimit bounded(limit);
    QImage image = qvariant_cast<QImage>(data.imageData());
    checkDecodedImageSize(image, limit);
    return image;
}

} // namespace quillet
