#include "intake/imagelimit.h"

#include "intake/gifcost.h"
#include "intake/jpegscans.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMimeData>
#include <QPixmap>
#include <QString>

#include <algorithm>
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

// A reader on encoded bytes, their format detected as QPixmap::loadFromData
// detects it. One reader serves the header's questions and the decode.
struct EncodedReader {
    explicit EncodedReader(const QByteArray &encoded)
        : bytes(encoded) // shares the data; QBuffer wants a non-const array
        , buffer(&bytes)
    {
        buffer.open(QIODevice::ReadOnly);
    }
    EncodedReader(const EncodedReader &) = delete;
    EncodedReader &operator=(const EncodedReader &) = delete;

    QByteArray bytes;
    QBuffer buffer;
    QImageReader reader{&buffer};
};

void checkJpegScans(std::string_view data)
{
    const int scans = jpegScanCount(data);
    if (scans > MostJpegScans)
        throw std::runtime_error("the JPEG image holds more than " + std::to_string(MostJpegScans)
                                 + " scans, each a pass over the whole image: decoding it could take minutes");
}

void refuseOver(std::int64_t bytes, int width, int height, std::int64_t limit)
{
    if (bytes > limit)
        throw std::runtime_error("the image is " + std::to_string(width) + " x " + std::to_string(height)
                                 + " pixels, " + mebibytes(bytes) + " decoded, over the " + mebibytes(limit)
                                 + " allowed for pasted, dropped and downloaded images");
}

// The size check on an open reader; the header's size, invalid where the
// header tells none.
QSize checkHeaderSize(QImageReader &reader, std::int64_t limit)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return size;
    const QImage::Format format = reader.imageFormat();
    // Without a format from the header, count the 32 bits a pixel that most
    // decoders produce. Qt counts at least that whatever the file's depth (a
    // 1-bit or 8-bit grey picture is drawn at 32), and refuses past its own
    // limit what passed ours: count the larger.
    const int fileBits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const int bits = std::max(fileBits, 32);
    refuseOver(decodedImageBytes(size.width(), size.height(), bits), size.width(), size.height(), limit);
    return size;
}

// The time check for bytes of a detected format (not empty).
void checkTimeOf(const QByteArray &encoded, const QByteArray &format)
{
    if (std::find(BoundedTimeImageFormats.begin(), BoundedTimeImageFormats.end(), format.toStdString())
        == BoundedTimeImageFormats.end())
        throw std::runtime_error("the image is " + format.toUpper().toStdString()
                                 + ", which is taken only from a file opened, not from pasted, dropped or downloaded "
                                   "data: its decoding time has no bound");
    const std::string_view data(encoded.constData(), std::size_t(encoded.size()));
    if (format == "jpeg")
        checkJpegScans(data);
    if (format == "gif") {
        const GifCost cost = gifFirstFrameCost(data);
        if (cost.emittedPixels > mostGifPixelsEmitted(cost.screenPixels))
            throw std::runtime_error("the GIF image's compressed data expands to more than "
                                     + std::to_string(mostGifPixelsEmitted(cost.screenPixels)) + " pixels for a picture of "
                                     + std::to_string(cost.screenPixels) + ": decoding it could take a long time");
    }
}

} // namespace

std::int64_t decodedImageBytes(int width, int height, int bitsPerPixel)
{
    const std::int64_t bytesPerLine = (std::int64_t(width) * bitsPerPixel + 31) / 32 * 4;
    return bytesPerLine * height;
}

void checkEncodedImageSize(const QByteArray &encoded, std::int64_t limit)
{
    EncodedReader reading(encoded);
    checkHeaderSize(reading.reader, limit);
}

void checkDecodedImageSize(const QImage &image, std::int64_t limit)
{
    refuseOver(std::int64_t(image.sizeInBytes()), image.width(), image.height(), limit);
}

void checkDecodingTime(const QByteArray &encoded)
{
    EncodedReader reading(encoded);
    const QByteArray format = reading.reader.format();
    if (!format.isEmpty())
        checkTimeOf(encoded, format);
}

void checkImageFileDecodingTime(const QString &path)
{
    if (QImageReader(path).format() != "jpeg")
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return;
    // Mapped, not read: the walk touches each byte once.
    const uchar *mapped = file.map(0, file.size());
    if (!mapped) {
        const QByteArray bytes = file.readAll();
        checkJpegScans(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        return;
    }
    checkJpegScans(std::string_view(reinterpret_cast<const char *>(mapped), std::size_t(file.size())));
}

QImage decodeUntrustedImage(const QByteArray &encoded, std::int64_t limit)
{
    // As QPixmap::loadFromData reads: a reader on the bytes, the image made
    // a pixmap's. The reader can say why a decode failed.
    EncodedReader reading(encoded);
    const QByteArray format = reading.reader.format();
    if (format.isEmpty())
        return {};
    checkTimeOf(encoded, format);
    const QSize size = checkHeaderSize(reading.reader, limit);
    const ScopedAllocationLimit bounded(limit);
    const QImage decoded = reading.reader.read();
    if (decoded.isNull()) {
        // A header that reads with data that does not decode is a refusal
        // (a limit of the decoder's, a truncated file), not an empty picture.
        if (size.isValid())
            throw std::runtime_error("the " + format.toUpper().toStdString() + " image of "
                                     + std::to_string(size.width()) + " x " + std::to_string(size.height())
                                     + " pixels does not decode: " + reading.reader.errorString().toStdString());
        return {};
    }
    const QImage image = QPixmap::fromImage(decoded).toImage();
    checkDecodedImageSize(image, limit);
    return image;
}

QImage untrustedImageOf(const QMimeData &data, std::int64_t limit)
{
    // Another program's image arrives encoded, under its media type: decoded
    // here, under every check, rather than by Qt's conversion.
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    QStringList encoded;
    for (const QString &format : data.formats())
        if (format.startsWith(QLatin1String("image/")) && readable.contains(format.toLatin1()))
            encoded.append(format);
    std::stable_partition(encoded.begin(), encoded.end(),
                          [](const QString &format) { return format == QLatin1String("image/png"); });
    for (const QString &format : encoded) {
        const QByteArray bytes = data.data(format);
        if (!bytes.isEmpty())
            return decodeUntrustedImage(bytes, limit);
    }
    const ScopedAllocationLimit bounded(limit);
    QImage image = qvariant_cast<QImage>(data.imageData());
    checkDecodedImageSize(image, limit);
    return image;
}

} // namespace quillet
