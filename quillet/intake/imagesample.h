#pragma once

#include "core/color.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <algorithm>
#include <array>

namespace quillet {

// The squares a pick averages, as View > Sample offers them: the pixel
// itself, then 3 x 3, 5 x 5 and 9 x 9.
inline constexpr std::array<int, 4> SampleSizes{1, 3, 5, 9};
constexpr bool isSampleSize(int size)
{
    return std::find(SampleSizes.begin(), SampleSizes.end(), size) != SampleSizes.end();
}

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
