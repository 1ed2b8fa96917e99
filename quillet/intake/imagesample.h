#pragma once

#include "core/color.h"

#include <QColor>
#include <QImage>
#include <QPoint>

namespace quillet {

// What a pick of an image pixel takes: the mean of each channel over the
// square of `size` pixels across centred on it, the square's pixels inside
// the image only, at the image's own depth (16 bits a channel for images
// deeper than 8), rounded to nearest. Size 1 is the pixel itself; the
// invalid colour outside the image.
QColor sampleSquare(const QImage &image, QPoint pixel, int size);

// A picked colour as a stop takes it: its fractions (of 65535 for deep
// images), the invalid colour as black.
Color stopColorOf(const QColor &color);

} // namespace quillet
