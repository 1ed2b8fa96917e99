#pragma once

#include <QByteArray>
#include <QImage>

#include <array>
#include <cstdint>
#include <string_view>

class QMimeData;
class QString;

namespace quillet {

// How large an image may be, decoded, when it arrives without the user
// choosing a file: pasted, dropped or downloaded. A web page can put on the
// clipboard a PNG of a megabyte that decodes to a gigabyte; 256 MiB still
// holds an 8K screenshot at 8 bits a channel (7680 x 4320, 127 MiB) and an
// 8192 x 8192 texture.
inline constexpr std::int64_t LargestUntrustedImageBytes = std::int64_t(256) << 20;

// How large an image the user may open from a file: 1 GiB holds an
// 8192 x 8192 image at 16 bits a channel.
inline constexpr std::int64_t LargestOpenedImageBytes = std::int64_t(1) << 30;

// The formats decoded from data the user did not choose as a file, each
// for what bounds the time its decoder takes over a small file:
// - png: inflating yields at most about 1032 bytes a compressed byte and
//   stops at the image's size, which the size limit bounds; ancillary
//   chunks are read once, and libpng caps what it inflates of them.
// - jpeg: each scan is a pass over the image; the scans are counted before
//   decoding and held to MostJpegScans.
// - gif: only the first frame is decoded; the pixels its LZW codes emit are
//   counted before decoding (a run of the longest code makes a megabyte emit
//   billions) and held to MostGifPixelsEmitted.
// - bmp, pbm, pgm, ppm: one read of each pixel; run-length BMP writes at
//   most the pixels of the image and stops at its end.
// XPM, XBM and ICO are taken from files only: text formats and containers
// of other pictures, whose bounds nobody has asked for pasted data.
inline constexpr std::array<std::string_view, 7> BoundedTimeImageFormats = {"png", "jpeg", "gif", "bmp",
                                                                            "pbm", "pgm", "ppm"};

// How many pixels a GIF's first frame may emit: twice its picture's, and
// some, for encoders that pad the stream.
inline constexpr std::int64_t mostGifPixelsEmitted(std::int64_t screenPixels)
{
    return 2 * screenPixels + 65536;
}

// Bytes of the image as decoded: its lines of whole 32-bit words, as QImage
// keeps them.
std::int64_t decodedImageBytes(int width, int height, int bitsPerPixel);

// Throws std::runtime_error, naming the sizes, when the image that the
// encoded bytes hold would take more than `limit` bytes decoded, as far as
// its header tells. Counted as Qt counts too (at least 32 bits a pixel,
// whatever the file's depth), so that nothing passes here that Qt's decoder
// then refuses. Bytes that are no image, or whose size is told only by
// decoding them, pass.
void checkEncodedImageSize(const QByteArray &encoded, std::int64_t limit = LargestUntrustedImageBytes);

// The same for an image decoded already.
void checkDecodedImageSize(const QImage &image, std::int64_t limit = LargestUntrustedImageBytes);

// Throws std::runtime_error, saying why, when decoding the encoded bytes
// could take unbounded time: a format outside BoundedTimeImageFormats, or a
// JPEG of more than MostJpegScans scans. Bytes that are no image pass.
void checkDecodingTime(const QByteArray &encoded);

// The same for the image file the user opens, of any format Qt reads: only
// the scans of a JPEG are counted. A file that cannot be read passes (its
// reader then says why).
void checkImageFileDecodingTime(const QString &path);

// Decodes image bytes as QPixmap::loadFromData does, the format detected
// from the data, after checkDecodingTime and checkEncodedImageSize; the
// decoder itself is held to the limit too (for formats that tell their size
// only while decoding), whatever the process-wide limit is. Bytes that are
// no image give the null image; an image whose header reads but whose data
// does not decode throws, so that a refusal never blanks the picture.
QImage decodeUntrustedImage(const QByteArray &encoded, std::int64_t limit = LargestUntrustedImageBytes);

// The image that drag and drop or the clipboard carries, held to the limit:
// another program's encoded image (PNG first, as Qt prefers it) is decoded
// by decodeUntrustedImage, never by Qt's own conversion; an image of our own
// process arrives decoded and is measured.
QImage untrustedImageOf(const QMimeData &data, std::int64_t limit = LargestUntrustedImageBytes);

} // namespace quillet
