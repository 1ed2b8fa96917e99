#pragma once

#include <QByteArray>

#include <vector>

namespace quillet {

// Qt's JSON reader reads -0 as +0, so a stop or value of -0.0 written
// faithfully would read back with the other sign. This finds, in the raw
// text, the numbers of the value of the first member named `key` (at any
// depth, outside strings), in document order: for each, whether it is a
// negative zero ("-0", "-0.0", "-0e5"). Nothing when the key is missing.
// One pass over the text.
std::vector<bool> negativeZerosOf(const QByteArray &json, const QByteArray &key);

} // namespace quillet
