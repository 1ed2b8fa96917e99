#pragma once

#include <QByteArray>
#include <QtEndian>

#include <bit>
#include <cstdint>

namespace quillet {

// Numbers appended to a binary file in the byte order its format fixes:
// OpenEXR's little-endian, PNG's and Adobe Swatch Exchange's big-endian.
// A float goes as its IEEE 754 bits.
template <typename Number>
void appendLittle(QByteArray &bytes, Number value)
{
    char ordered[sizeof(Number)];
    qToLittleEndian(value, ordered);
    bytes.append(ordered, qsizetype(sizeof(Number)));
}

template <typename Number>
void appendBig(QByteArray &bytes, Number value)
{
    char ordered[sizeof(Number)];
    qToBigEndian(value, ordered);
    bytes.append(ordered, qsizetype(sizeof(Number)));
}

inline void appendLittle(QByteArray &bytes, float value)
{
    appendLittle(bytes, std::bit_cast<std::uint32_t>(value));
}

inline void appendBig(QByteArray &bytes, float value)
{
    appendBig(bytes, std::bit_cast<std::uint32_t>(value));
}

} // namespace quillet
