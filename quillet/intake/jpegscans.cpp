#include "intake/jpegscans.h"

namespace quillet {

namespace {

constexpr unsigned char Marker = 0xff;
constexpr unsigned char StartOfImage = 0xd8;
constexpr unsigned char EndOfImage = 0xd9;
constexpr unsigned char StartOfScan = 0xda;

unsigned char byteAt(std::string_view data, std::size_t at)
{
    return static_cast<unsigned char>(data[at]);
}

// Markers that stand alone, without a length: TEM and the restarts (and
// SOI and EOI, handled before).
bool standsAlone(unsigned char code)
{
    return code == 0x01 || (code >= 0xd0 && code <= 0xd7);
}

} // namespace

int jpegScanCount(std::string_view data, int stopAfter)
{
    if (data.size() < 2 || byteAt(data, 0) != Marker || byteAt(data, 1) != StartOfImage)
        return 0;
    int scans = 0;
    std::size_t at = 2;
    while (at < data.size() && scans <= stopAfter) {
        // The decoder skips anything up to the next FF, then fill bytes.
        while (at < data.size() && byteAt(data, at) != Marker)
            ++at;
        while (at < data.size() && byteAt(data, at) == Marker)
            ++at;
        if (at >= data.size())
            break;
        const unsigned char code = byteAt(data, at++);
        if (code == EndOfImage)
            break;
        if (code == 0x00 || standsAlone(code) || code == StartOfImage)
            continue;
        if (at + 2 > data.size())
            break;
        const std::size_t length = std::size_t(byteAt(data, at)) << 8 | byteAt(data, at + 1);
        at += length;
        if (code != StartOfScan)
            continue;
        ++scans;
        // The entropy-coded data: FF 00 is a stuffed FF, FF D0..D7 a restart;
        // any other FF xx is the next marker (fill FFs before it included).
        while (at + 1 < data.size()) {
            if (byteAt(data, at) == Marker) {
                const unsigned char next = byteAt(data, at + 1);
                if (next != 0x00 && !(next >= 0xd0 && next <= 0xd7))
                    break;
                at += 2;
                continue;
            }
            ++at;
        }
    }
    return scans;
}

} // namespace quillet
