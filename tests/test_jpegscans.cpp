/*
 * Checks that quillet::jpegScanCount finds the scans of a JPEG by walking its marker structure,
 * not by searching for the bytes FF DA. Inputs come from two sides: encoded pictures from the
 * testimages.h helpers, and small streams put together by hand with segment() and stream(). Both
 * go through scansOf(), whose default stop of 100000 lies far above the counts expected here, so
 * the limit matters just in the last test, which passes its own.
 */
#include "intake/jpegscans.h"

#include "testimages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int scansOf(const QByteArray &bytes, int stopAfter = 100000)
{
    return quillet::jpegScanCount(std::string_view(bytes.constData(), std::size_t(bytes.size())), stopAfter);
}

QByteArray segment(unsigned char code, const QByteArray &payload)
{
    // The length field counts its own two bytes but not the marker: the 6-byte SosHeader gives 8,
    // written high byte first as 00 08.
    const int length = int(payload.size()) + 2;
    return QByteArray("\xff", 1) + char(code) + char(length >> 8) + char(length & 0xff) + payload;
}

// SOI, then the given segments and data, then EOI.
QByteArray stream(const QByteArray &body)
{
    return QByteArray("\xff\xd8", 2) + body + QByteArray("\xff\xd9", 2);
}

const QByteArray SosHeader("\x01\x01\x00\x00\x3f\x00", 6);

TEST(JpegScans, CountsTheScansTheEncoderWrote)
{
    EXPECT_EQ(scansOf(encodedImage("JPEG", 16, 16)), 1) << "baseline, interleaved";
    EXPECT_EQ(scansOf(progressiveJpeg()), 10) << "progressive colour";
    EXPECT_EQ(scansOf(progressiveJpeg(0, true)), 6) << "progressive grey";
    EXPECT_EQ(scansOf(progressiveJpeg(250)), 250);
}

struct WalkCase {
    const char *what;
    QByteArray bytes;
    int scans;
};

class ScanWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ScanWalk, CountsOnlyRealScans)
{
    EXPECT_EQ(scansOf(GetParam().bytes), GetParam().scans) << GetParam().what;
}

// The size is given because the literal holds a zero byte, at which the constructor without a size
// would stop.
const QByteArray FakeScans = QByteArray("\xff\xda\x00\x08\xff\xda\xff\xda", 8);

INSTANTIATE_TEST_SUITE_P(
    Table, ScanWalk,
    ::testing::Values(
        WalkCase{"FF DA in an APP1 payload, as an EXIF thumbnail holds it",
                 stream(segment(0xe1, QByteArray("Exif\0\0", 6) + FakeScans) + segment(0xda, SosHeader) + "data"), 1},
        WalkCase{"FF DA in a comment", stream(segment(0xfe, FakeScans + FakeScans)), 0},
        WalkCase{"stuffed FF 00 and restart markers inside a scan",
                 stream(segment(0xda, SosHeader) + QByteArray("\x12\xff\x00\xff\xd3\x34\xff\x00\xda", 9)
                        + segment(0xda, SosHeader) + "x"),
                 2},
        WalkCase{"fill bytes before a marker",
                 stream(segment(0xda, SosHeader) + QByteArray("\x01\xff\xff\xff", 4) + QByteArray("\xda\x00\x02", 3)),
                 2},
        WalkCase{"nothing counted after EOI",
                 stream(segment(0xda, SosHeader)) + segment(0xda, SosHeader) + segment(0xda, SosHeader), 1},
        WalkCase{"a stream cut inside a scan", QByteArray("\xff\xd8", 2) + segment(0xda, SosHeader) + "\x12\xff", 1},
        WalkCase{"a length past the end", QByteArray("\xff\xd8\xff\xe0\xff\xff", 6), 0},
        WalkCase{"no SOI: no JPEG", segment(0xda, SosHeader) + segment(0xda, SosHeader), 0},
        WalkCase{"empty", QByteArray(), 0}));

TEST(JpegScans, StopsJustPastTheLimit)
{
    const QByteArray bomb = progressiveJpeg(5000);
    // Of 5000 scans the count ends one past the limit, enough to tell too many from exactly the
    // limit.
    EXPECT_EQ(scansOf(bomb, quillet::MostJpegScans), quillet::MostJpegScans + 1);
    EXPECT_EQ(scansOf(progressiveJpeg(quillet::MostJpegScans), quillet::MostJpegScans), quillet::MostJpegScans);
}

} // namespace
