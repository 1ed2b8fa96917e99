#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace quillet {

// Pictures of floating-point values, read as the file holds them: each
// reader takes the file's bytes and gives a QImage of red, green, blue and
// alpha (alpha 1 where the file has none), with no clamping, exposure or
// colour conversion, NaN and the infinities kept; or why it cannot. The
// QImage is Format_RGBA16FPx4 for an OpenEXR picture whose channels shown
// are all half (as the file stores them: nothing converted, half the
// memory), Format_RGBA32FPx4 otherwise.
//
//   OpenEXR   half, float and unsigned int channels of scanline or tiled
//             files, any data window: R, G, B and A of the default layer,
//             Y for grey, or luminance and chroma (Y, RY, BY) as colour,
//             converted as OpenEXR's RGBA interface converts them. The
//             first part that has colour is read (a depth part may come
//             first); a later one says which in the image's text
//             "OpenEXR part" ("2 (beauty)"). Deep files, files without
//             those channels (a G-buffer), naming the channels they hold,
//             and files of more than MostExrParts parts are refused.
//   Radiance  RGBE, flat or run-length ("#?RADIANCE", "#?RGBE").
//   PFM       "PF" (colour) or "Pf" (grey), either byte order by the sign
//             of the scale, rows stored bottom-up, header lines ended by
//             "\n" or "\r\n".
//
// The decoded size is known from the header before any pixel is decoded,
// and a picture of more than `limit` bytes decoded (16 a pixel) is refused
// then; so is an OpenEXR file whose channels, every one over the data
// window whether shown or not, hold more than the limit with the picture.
// Each reader's peak memory is the picture and the file, and little more.
// The time each decoder takes is bounded by the size: PFM and RGBE are
// read once, every run of an RGBE scanline checked to make progress before
// the decoder sees it; OpenEXR decompresses each line or tile into the
// size its header declares, and bytes from outside (`untrusted`) are
// first read through OpenEXR's own checker.
enum class FloatFormat { None, OpenExr, Radiance, Pfm };

// An OpenEXR file of more parts is refused before any is read: renders
// write a part a layer, tens of them.
inline constexpr int MostExrParts = 256;

// By the first bytes alone.
FloatFormat floatFormatOf(const QByteArray &bytes);

struct FloatPictureFailure {
    QString why;
};
using FloatPictureRead = std::variant<QImage, FloatPictureFailure>;

FloatPictureRead readFloatPicture(const QByteArray &bytes, std::int64_t limit, bool untrusted);
FloatPictureRead readOpenExr(const QByteArray &bytes, std::int64_t limit, bool untrusted);
FloatPictureRead readRadiance(const QByteArray &bytes, std::int64_t limit);
FloatPictureRead readPfm(const QByteArray &bytes, std::int64_t limit);

} // namespace quillet
