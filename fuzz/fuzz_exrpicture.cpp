// The OpenEXR reader on any bytes: a picture of floats within the limit or
// a failure that says why, never a crash, a hang or a read outside them.
#include "fuzz_floatpicture.h"

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const quillet::FloatPictureRead untrusted = quillet::readOpenExr(bytes, FuzzPictureLimit, true);
    checkFloatPicture(untrusted, FuzzPictureLimit);
    // A file opened by the user skips the checker: the same bytes must read
    // the same way without it. (Bytes the checker refuses may make the
    // library reserve gigabytes it never touches, which the sanitizers
    // would spend seconds on.)
    if (const auto *image = std::get_if<QImage>(&untrusted)) {
        const quillet::FloatPictureRead trusted = quillet::readOpenExr(bytes, FuzzPictureLimit, false);
        checkFloatPicture(trusted, FuzzPictureLimit);
        const auto *same = std::get_if<QImage>(&trusted);
        FUZZ_CHECK(same && same->size() == image->size());
    }
    return 0;
}
