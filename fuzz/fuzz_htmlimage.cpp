// HTML up to the image source: the first img, its src, and the choice between
// inline data and a download; what follows the first img changes nothing.
// Never touches the network: the download is a stand-in that notes what it
// was asked.
#include "fuzzing.h"
#include "intake/htmlimage.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

int testOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view html(reinterpret_cast<const char *>(data), size);
    std::optional<std::string> source;
    try {
        source = quillet::firstImageSource(html);
    } catch (const std::runtime_error &) {
        return 0;
    }
    if (!source)
        return 0;
    // The first img is found where its tag ends: nothing after it changes
    // what is found. (Checked on inputs of the size that mutations explore,
    // so that the megabyte seeds stay within the time limit.)
    if (size <= 64 * 1024)
        FUZZ_CHECK(quillet::firstImageSource(std::string(html) + "<img src=after>") == source);
    std::optional<std::string> asked;
    const quillet::Download download = [&](const std::string &url) {
        asked = url;
        return QByteArray("downloaded");
    };
    try {
        const QByteArray bytes = quillet::imageSourceData(*source, download);
        if (asked)
            FUZZ_CHECK(bytes == QByteArray("downloaded"));
    } catch (const std::runtime_error &) {
        // Base64 that does not decode.
    }
    const bool inline_ = source->starts_with(quillet::InlineImagePrefix);
    FUZZ_CHECK(inline_ != asked.has_value());
    if (asked)
        FUZZ_CHECK(*asked == *source);
    return 0;
}
