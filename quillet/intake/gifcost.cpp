/*
 * Adds up how many pixels the LZW codes of a GIF's first image stand for, tracking the length of
 * each code's string and never the string. The header, colour tables and extensions are read
 * through a Reader, which a CodeStream then shares to pull codes out of the image's sub-blocks.
 * Both advance the one position, so the Reader is not to be used directly while codes are being
 * taken. An early return hands back the cost counted so far.
 */
#include "intake/gifcost.h"

#include <array>
#include <cstddef>

namespace quillet {

namespace {

constexpr int MaxCodes = 4096;
constexpr int MaxCodeBits = 12;

class Reader
{
public:
    explicit Reader(std::string_view data)
        : _data(data)
    {
    }

    // Callers check here before byte, word or skip, which check nothing. That keeps _at within the
    // data, without which this unsigned subtraction would wrap.
    bool has(std::size_t n) const { return _data.size() - _at >= n; }
    unsigned byte() { return static_cast<unsigned char>(_data[_at++]); }
    unsigned word()
    {
        // Read in its own statement because the operands of | have no fixed order of evaluation.
        // Bytes 0x40 0x01 give 320.
        const unsigned low = byte();
        return low | byte() << 8;
    }
    void skip(std::size_t n) { _at += n; }

    // Skips sub-blocks up to the empty one that ends them; false when the
    // data ends first.
    bool skipSubBlocks()
    {
        while (has(1)) {
            const unsigned size = byte();
            if (size == 0)
                return true;
            if (!has(size))
                return false;
            skip(size);
        }
        return false;
    }

    std::size_t at() const { return _at; }
    std::string_view data() const { return _data; }

private:
    std::string_view _data;
    std::size_t _at = 0;
};

// The code stream of an image's sub-blocks, least significant bit first.
class CodeStream
{
public:
    explicit CodeStream(Reader &reader)
        : _reader(reader)
    {
    }

    // The next code of `bits` bits; false at the end of the data.
    bool next(int bits, unsigned &code)
    {
        while (_held < bits) {
            if (_left == 0) {
                if (!_reader.has(1))
                    return false;
                _left = _reader.byte();
                // The whole sub-block must be present, so the read below needs no check; an empty
                // one ends the stream.
                if (_left == 0 || !_reader.has(_left))
                    return false;
            }
            _bits |= std::uint32_t(_reader.byte()) << _held;
            _held += 8;
            --_left;
        }
        code = _bits & ((1u << bits) - 1);
        _bits >>= bits;
        _held -= bits;
        return true;
    }

private:
    Reader &_reader;
    std::uint32_t _bits = 0;
    int _held = 0;
    unsigned _left = 0;
};

} // namespace

GifCost gifFirstFrameCost(std::string_view data, std::int64_t stopAbove)
{
    GifCost cost;
    Reader reader(data);
    if (!reader.has(13) || (data.substr(0, 6) != "GIF87a" && data.substr(0, 6) != "GIF89a"))
        return cost;
    reader.skip(6);
    const unsigned width = reader.word();
    const unsigned height = reader.word();
    cost.screenPixels = std::int64_t(width) * height;
    const unsigned flags = reader.byte();
    reader.skip(2);
    if (flags & 0x80) {
        // Three bytes a colour: size bits of 7 give 3 << 8, or 768 bytes for 256 colours.
        const std::size_t table = 3u << ((flags & 7) + 1);
        if (!reader.has(table))
            return cost;
        reader.skip(table);
    }
    // Up to the first image: extensions are skipped whole.
    for (;;) {
        if (!reader.has(1))
            return cost;
        const unsigned introducer = reader.byte();
        if (introducer == 0x2c)
            break;
        if (introducer != 0x21 || !reader.has(1))
            return cost;
        reader.skip(1);
        if (!reader.skipSubBlocks())
            return cost;
    }
    if (!reader.has(10))
        return cost;
    reader.skip(8);
    const unsigned imageFlags = reader.byte();
    if (imageFlags & 0x80) {
        const std::size_t table = 3u << ((imageFlags & 7) + 1);
        if (!reader.has(table))
            return cost;
        reader.skip(table);
    }
    if (!reader.has(1))
        return cost;
    const int minimum = int(reader.byte());
    // At most 11, so the first codes are no wider than 12 bits and clear + 2 stays inside the
    // table.
    if (minimum < 1 || minimum >= MaxCodeBits)
        return cost;

    // The length of each code's string; literals are one pixel.
    std::array<std::int32_t, MaxCodes> length{};
    const unsigned clear = 1u << minimum;
    const unsigned end = clear + 1;
    for (unsigned code = 0; code < clear; ++code)
        length[code] = 1;
    int bits = minimum + 1;
    unsigned next = clear + 2;
    int previous = -1;
    CodeStream codes(reader);
    unsigned code = 0;
    while (cost.emittedPixels <= stopAbove && codes.next(bits, code)) {
        if (code == clear) {
            bits = minimum + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end)
            break;
        if (previous < 0) {
            cost.emittedPixels += 1;
            // Anything but a literal counts as code 0, so the next string grows from a length of
            // 1.
            previous = int(code < clear ? code : 0);
            continue;
        }
        const std::int32_t grown = length[std::size_t(previous)] + 1;
        // With minimum 2, next starts at 6: codes 0, 6, 7 emit 1, 2 and 3 pixels, as 6 and 7 each
        // arrive just before their entry exists.
        cost.emittedPixels += code < next ? length[code] : grown;
        if (next < MaxCodes) {
            length[next] = grown;
            ++next;
            // Widens once the next entry no longer fits: at 3 bits, when next reaches 8. At 12
            // bits the width stays.
            if (next == (1u << bits) && bits < MaxCodeBits)
                ++bits;
        }
        // A code past the table stands for the entry just added.
        previous = int(code < next ? code : next - 1);
    }
    return cost;
}

} // namespace quillet
