#pragma once

#include <QImage>
#include <QSize>

namespace quillet {

// A new image for a picture's worth of pixels. Above a few MiB its memory is
// asked of the kernel in 2 MiB pages where it offers them: a 32 MiB image
// of 4 KiB pages takes 8,192 page faults as it is first written, which cost
// more than writing it (several times more on virtual machines). Smaller
// images are ordinary ones. A null image when the memory is not there.
QImage newLargeImage(QSize size, QImage::Format format);

} // namespace quillet
