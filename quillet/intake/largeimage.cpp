/*
 * Allocates images of 4 MiB and more on 2 MiB boundaries under Linux, and leaves all others to
 * QImage's own allocation.
 */
#include "intake/largeimage.h"

#include <cstdlib>
#include <limits>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace quillet {

namespace {

constexpr std::size_t HugePage = std::size_t(2) << 20;
constexpr qint64 SmallestLarge = qint64(4) << 20;

} // namespace

QImage newLargeImage(QSize size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0)
        return QImage(size, format);
    // Lines padded to 32 bits, as QImage pads its own.
    const qint64 line = ((qint64(size.width()) * depth + 31) / 32) * 4;
    const qint64 bytes = line * size.height();
    if (bytes < SmallestLarge || line > std::numeric_limits<int>::max() / 2)
        return QImage(size, format);
#ifdef __linux__
    // aligned_alloc wants a multiple of the alignment: 24,000,000 bytes become 12 pages,
    // 25,165,824 bytes.
    const std::size_t reserved = (std::size_t(bytes) + HugePage - 1) / HugePage * HugePage;
    void *memory = std::aligned_alloc(HugePage, reserved);
    if (!memory)
        return QImage();
    // Only a hint, so its result is ignored: the memory works with small pages too.
    madvise(memory, reserved, MADV_HUGEPAGE);
    // QImage does not free a buffer handed to it; the cleanup function does, once the last copy
    // sharing it is gone.
    return QImage(static_cast<uchar *>(memory), size.width(), size.height(), qsizetype(line), format,
                  [](void *block) { std::free(block); }, memory);
#else
    return QImage(size, format);
#endif
}

} // namespace quillet
