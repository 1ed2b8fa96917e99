// The PFM reader on any bytes: a picture of floats within the limit or
// a failure that says why, never a crash, a hang or a read outside them.
#include "fuzz_floatpicture.h"

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkFloatPicture(quillet::readPfm(bytes, FuzzPictureLimit), FuzzPictureLimit);
    return 0;
}
