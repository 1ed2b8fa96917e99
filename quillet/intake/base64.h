#pragma once

#include <QByteArray>

#include <string_view>

namespace quillet {

// Base64 as pasted HTML carries it, read leniently. Standard alphabet
// (RFC 4648: A-Z a-z 0-9 + /), data characters in groups of four.
//   - Any other ASCII character is skipped: line breaks, spaces, "-", "_".
//   - Padding that completes a group ("==" after two data characters of a
//     group, "=" after three) ends decoding; the rest of the text is ignored.
//     Characters skipped between the two "=" do not break the pair.
//   - Any other "=" is skipped.
// Throws std::runtime_error for a text that ends inside a group (one to three
// data characters without completing padding) or holds a non-ASCII byte
// anywhere, after the padding too.
// An empty text is empty data.
QByteArray decodeBase64Leniently(std::string_view text);

} // namespace quillet
