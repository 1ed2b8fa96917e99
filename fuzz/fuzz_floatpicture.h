#pragma once

#include "intake/floatreaders.h"
#include "fuzzing.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// What every float picture reader promises of any bytes: a picture of
// floats (half or single) within the limit, or a failure that says why.
inline void checkFloatPicture(const quillet::FloatPictureRead &read, std::int64_t limit)
{
    if (const auto *failed = std::get_if<quillet::FloatPictureFailure>(&read)) {
        FUZZ_CHECK(!failed->why.isEmpty());
        return;
    }
    const QImage &image = std::get<QImage>(read);
    FUZZ_CHECK(!image.isNull()
               && (image.format() == QImage::Format_RGBA32FPx4 || image.format() == QImage::Format_RGBA16FPx4));
    FUZZ_CHECK(std::int64_t(image.sizeInBytes()) <= limit);
}

// Small enough that a picture costs the sanitizers little: 65536 pixels.
inline constexpr std::int64_t FuzzPictureLimit = std::int64_t(1) << 20;
