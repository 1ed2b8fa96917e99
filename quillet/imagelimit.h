#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>

class QMimeData;

namespace quillet {

// How large an image may be, decoded, when it arrives without the user
// choosing a file: pasted, dropped or downloaded. A web page can put on the
// clipboard a PNG of a megabyte that decodes to a gigabyte; 256 MiB still
// holds an 8K screenshot at 8 bits a channel (7680 x 4320, 127 MiB) and an
// 8192 x 8192 texture.
inline constexpr std::int64_t LargestUntrustedImageBytes = std::int64_t(256) << 20;

// Bytes of the image as decoded: its lines of whole 32-bit words, as QImage
// keeps them.
std::int64_t decodedImageBytes(int width, int height, int bitsPerPixel);

// Throws std::runtime_error, naming the sizes, when the image that the
// encoded bytes hold would take more than `limit` bytes decoded, as far as
// its header tells. Bytes that are no image, or whose size is told only by
// decoding them, pass.
void checkEncodedImageSize(const QByteArray &encoded, std::int64_t limit = LargestUntrustedImageBytes);

// The same for an image decoded already.
void checkDecodedImageSize(const QImage &image, std::int64_t limit = LargestUntrustedImageBytes);

// Decodes image bytes as QPixmap::loadFromData does, the format detected
// from the data, after checkEncodedImageSize; the decoder itself is held to
// the limit too (for formats that tell their size only while decoding),
// whatever the process-wide limit is. Bytes that do not decode give the
// null image.
QImage decodeUntrustedImage(const QByteArray &encoded, std::int64_t limit = LargestUntrustedImageBytes);

// The image that drag and drop or the clipboard carries, held to the limit:
// another program's encoded image is checked before it is decoded.
QImage untrustedImageOf(const QMimeData &data, std::int64_t limit = LargestUntrustedImageBytes);

} // namespace quillet
