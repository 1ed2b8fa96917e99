#pragma once

#include <cstdint>
#include <string_view>

namespace quillet {

// What decoding the first frame of a GIF costs, read off its LZW codes
// without decoding any pixel.
//
// Each LZW code stands for a string of pixels, one longer than the string of
// the code before it, up to 4096 codes; the decoder walks every string it
// emits, inside the picture or not. A run of the longest code over and over
// makes a megabyte of GIF emit billions of pixels for a frame of one: ten
// seconds and more of decoding. A true frame emits its own pixels and no
// more.
struct GifCost {
    // Pixels of the logical screen (the picture that is decoded).
    std::int64_t screenPixels = 0;
    // Pixels the first frame's codes emit, counted up to the first count
    // above `stopAbove`.
    std::int64_t emittedPixels = 0;
};

// Walks the blocks up to the first image (extensions skipped by their
// sub-block lengths), then follows its code stream as the decoder does:
// clear codes, the end code, codes growing from the minimum size + 1 to 12
// bits, a code past the table taken as the previous string plus one. Data
// that is no GIF, or ends early, costs what was read of it.
GifCost gifFirstFrameCost(std::string_view data, std::int64_t stopAbove = INT64_MAX);

} // namespace quillet
