// The cost walks that run on untrusted picture bytes before any decoder: a
// JPEG's scans and a GIF's emitted pixels. They read only what is there,
// stop where asked, and agree with themselves on a prefix of the data.
#include "fuzzing.h"
#include "intake/gifcost.h"
#include "intake/jpegscans.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    const int scans = quillet::jpegScanCount(bytes, 1000000);
    FUZZ_CHECK(scans >= 0);
    FUZZ_CHECK(quillet::jpegScanCount(bytes, 3) <= 4);
    // A scan is at least its marker and length: never more than the bytes.
    FUZZ_CHECK(std::size_t(scans) * 4 <= size);

    const quillet::GifCost cost = quillet::gifFirstFrameCost(bytes);
    FUZZ_CHECK(cost.screenPixels >= 0 && cost.screenPixels <= std::int64_t(65535) * 65535);
    FUZZ_CHECK(cost.emittedPixels >= 0);
    // No code emits more than the table's longest string.
    FUZZ_CHECK(cost.emittedPixels <= std::int64_t(size) * 8 * 4096);
    const quillet::GifCost stopped = quillet::gifFirstFrameCost(bytes, 1000);
    FUZZ_CHECK(stopped.emittedPixels <= std::max<std::int64_t>(cost.emittedPixels, 0));
    FUZZ_CHECK(stopped.emittedPixels <= 1000 + 4096);
    // The data cut short costs no more than the whole.
    if (size > 0) {
        FUZZ_CHECK(quillet::gifFirstFrameCost(bytes.substr(0, size - 1)).emittedPixels <= cost.emittedPixels);
        FUZZ_CHECK(quillet::jpegScanCount(bytes.substr(0, size - 1), 1000000) <= scans);
    }
    return 0;
}
