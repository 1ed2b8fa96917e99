#pragma once

#include "core/color.h"

#include <QColor>
#include <QImage>
#include <QPoint>

namespace quillet {

// The picture being picked from, its pixels at their own depth, and how
// they are read and shown, the same for the picker, the loupe and the
// history.
//
// 8- and 16-bit pictures hold sRGB-encoded values: a pick's values are the
// sample's fractions of 255 (or 65535), and it is shown as it is.
// Float pictures (OpenEXR, Radiance, PFM, float TIFF) hold linear light,
// kept exactly as the file gave them, as half floats (Format_RGBA16FPx4,
// as a half OpenEXR file arrives) or single floats (Format_RGBA32FPx4):
// a pick's values are the floats themselves, and it is shown through an
// exposure of e stops and the sRGB curve, clamped for display:
//     shown = srgb(clamp(v 2^e, 0, 1)),   rounded to 8 bits,
// except that a pixel with a NaN shows magenta, one with +inf white and one
// with -inf black: visible, never mistaken for a colour.
class Picture
{
public:
    Picture() = default;
    // RGBA16FPx4 and RGBA32FPx4 stay as they are, other float formats
    // become RGBA32FPx4; integer ones stay as they are.
    explicit Picture(QImage image);

    const QImage &pixels() const { return _pixels; }
    bool isNull() const { return _pixels.isNull(); }
    bool isFloat() const { return _float; }
    bool valid(QPoint pixel) const { return _pixels.valid(pixel); }

    // What a pick of the pixel takes with a square of `size` pixels across
    // (see sampleSquare): the mean of each channel over the square's pixels
    // inside the picture. Integer pictures as the rounded mean at their own
    // depth, as fractions; float pictures averaged in double precision, NaN
    // and infinities carried through. Black outside the picture.
    Color value(QPoint pixel, int size) const;
    // The colour that pick shows at the exposure (ignored by integer
    // pictures); the invalid colour outside the picture.
    QColor shown(QPoint pixel, int size, double exposure) const;

    // A pick's values as a gradient stop holds them: sRGB-encoded. Integer
    // pictures' values are encoded already; a float picture's linear ones
    // are encoded by the sRGB curve, extended past 1 and below 0 by the
    // same formula, so that they sit among the others.
    Color stopOf(const Color &value) const;
    static Color encoded(const Color &linear);

    // The whole picture as shown: integer pictures as they are, float ones
    // at 8 bits through the exposure, a band of rows on each core. Half
    // pictures look each value up in a table of all 65,536 halves made for
    // the exposure; single floats go through the sRGB thresholds.
    // `reuse`, when nothing else shares it and it is of the picture's size,
    // is drawn into rather than fresh memory: a new 32 MiB image costs its
    // page faults, several times the drawing (an exposure change keeps the
    // image it showed before last for this).
    QImage shownImage(double exposure, QImage reuse = {}) const;
    // One float colour as shown at the exposure.
    static QColor shownColor(const Color &value, double exposure);

private:
    QImage _pixels;
    bool _float = false;
};

} // namespace quillet
