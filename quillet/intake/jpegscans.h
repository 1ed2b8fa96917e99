#pragma once

#include <cstddef>
#include <string_view>

namespace quillet {

// The scans of a JPEG stream, counted as the decoder will meet them, without
// decoding any. A progressive JPEG may hold any number of scans, each of
// which costs a pass over the whole image: a megabyte of empty scans of an
// 8192 x 8192 picture takes minutes to decode. libjpeg-turbo advises
// refusing untrusted files of more than 100.
inline constexpr int MostJpegScans = 100;

// Walks the marker segments from SOI as the decoder reads them: every
// segment with a length is skipped whole (so FF DA bytes in an APPn payload
// or an EXIF thumbnail are no scan), each SOS counts one and is followed by
// its entropy-coded data up to the next marker other than a stuffed FF 00
// or a restart marker. Ends at EOI or at the end of the data; counts stop
// at `stopAfter` + 1, enough to know the limit is passed. Data that does not
// begin with SOI has no scans.
int jpegScanCount(std::string_view data, int stopAfter = MostJpegScans);

} // namespace quillet
