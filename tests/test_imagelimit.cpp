#include "intake/imagelimit.h"
#include "intake/jpegscans.h"

#include "foreignmimedata.h"
#include "testimages.h"

#include <QImageReader>

#include <gtest/gtest.h>

namespace {

struct SizeCase {
    const char *what;
    int width;
    int height;
    int colourType;
    int bitDepth;
    bool taken;
};

class EncodedImageSize : public ::testing::TestWithParam<SizeCase> {};

// The limit counts the bytes an image takes decoded, as its header tells,
// never the size of the encoded data.
TEST_P(EncodedImageSize, CountsTheDecodedBytes)
{
    const SizeCase c = GetParam();
    const QByteArray png = pngAnnouncing(c.width, c.height, c.colourType, c.bitDepth);
    ASSERT_LT(png.size(), 70 * 1024) << c.what << ": a small file";
    if (c.taken) {
        EXPECT_NO_THROW(quillet::checkEncodedImageSize(png)) << c.what;
    } else {
        try {
            quillet::checkEncodedImageSize(png);
            ADD_FAILURE() << c.what << " was taken";
        } catch (const std::runtime_error &error) {
            EXPECT_NE(std::string(error.what()).find(std::to_string(c.width) + " x " + std::to_string(c.height)),
                      std::string::npos)
                << error.what();
            EXPECT_NE(std::string(error.what()).find("256 MiB"), std::string::npos) << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodedImageSize,
    ::testing::Values(SizeCase{"a compressed bomb: 16000 x 16000 RGB, 977 MiB decoded", 16000, 16000, 2, 8, false},
                      SizeCase{"an 8K screenshot", 7680, 4320, 2, 8, true},
                      SizeCase{"8192 x 8192 RGBA, exactly 256 MiB", 8192, 8192, 6, 8, true},
                      SizeCase{"one line more", 8192, 8193, 6, 8, false},
                      SizeCase{"8192 x 8192 at 16 bits a channel", 8192, 8192, 6, 16, false},
                      // Qt decodes these at 32 bits a pixel, and refuses them
                      // past its own limit: counted as Qt counts them.
                      SizeCase{"16000 x 16000 of one bit a pixel, 977 MiB as Qt holds it", 16000, 16000, 0, 1, false},
                      SizeCase{"10000 x 10000 of 8-bit grey, 381 MiB as Qt holds it", 10000, 10000, 0, 8, false},
                      SizeCase{"8192 x 8192 of 8-bit grey, exactly 256 MiB at 32 bits", 8192, 8192, 0, 8, true}));

TEST(EncodedImageSize, WhatIsNoImagePasses)
{
    EXPECT_NO_THROW(quillet::checkEncodedImageSize("no image at all"));
    EXPECT_NO_THROW(quillet::checkEncodedImageSize({}));
}

TEST(DecodedImageBytes, WholeWordsALine)
{
    EXPECT_EQ(quillet::decodedImageBytes(3, 2, 32), 24);
    EXPECT_EQ(quillet::decodedImageBytes(33, 2, 1), 16);
    EXPECT_EQ(quillet::decodedImageBytes(3, 1, 24), 12);
}

// Qt's own limit is process-wide and may be anything at the time: none, the
// 1 GiB that Open allows, or its default. The intake limit holds regardless,
// and the global one is left as it was.
TEST(UntrustedImages, TheLimitHoldsWhateverQtsLimitIs)
{
    const int before = QImageReader::allocationLimit();
    for (const int qtLimit : {0, 128, 1024}) {
        QImageReader::setAllocationLimit(qtLimit);
        EXPECT_THROW(quillet::decodeUntrustedImage(pngAnnouncing(16000, 16000)), std::runtime_error) << qtLimit;
        const ForeignImageData dropped(QStringLiteral("image/png"), pngAnnouncing(16000, 16000));
        EXPECT_THROW(quillet::untrustedImageOf(dropped), std::runtime_error) << qtLimit;
        EXPECT_EQ(QImageReader::allocationLimit(), qtLimit) << "restored";

        EXPECT_EQ(quillet::decodeUntrustedImage(pngBytes(6, 5)).size(), QSize(6, 5)) << qtLimit;
        const ForeignImageData small(QStringLiteral("image/png"), pngBytes(4, 7));
        EXPECT_EQ(quillet::untrustedImageOf(small).size(), QSize(4, 7)) << qtLimit;
    }
    QImageReader::setAllocationLimit(before);
}

TEST(UntrustedImages, ADecodedImageIsMeasuredToo)
{
    QMimeData data;
    data.setImageData(QImage(64, 64, QImage::Format_ARGB32));
    EXPECT_THROW(quillet::untrustedImageOf(data, 64 * 64 * 4 - 1), std::runtime_error);
    EXPECT_EQ(quillet::untrustedImageOf(data, 64 * 64 * 4).size(), QSize(64, 64));
}

TEST(UntrustedImages, AHeaderThatReadsWithDataThatDoesNotIsRefused)
{
    // The header reads (12 x 9); the data stops after its first line.
    try {
        quillet::decodeUntrustedImage(pngAnnouncing(12, 9));
        ADD_FAILURE() << "a truncated PNG gave an image";
    } catch (const std::runtime_error &error) {
        EXPECT_NE(std::string(error.what()).find("PNG image of 12 x 9 pixels does not decode"), std::string::npos)
            << error.what();
    }
    // Bytes that are no image at all still give the empty picture.
    EXPECT_TRUE(quillet::decodeUntrustedImage("no image at all").isNull());
    EXPECT_TRUE(quillet::decodeUntrustedImage({}).isNull());
}

std::string refusalOf(const QByteArray &encoded)
{
    try {
        quillet::checkDecodingTime(encoded);
    } catch (const std::runtime_error &error) {
        return error.what();
    }
    return {};
}

// Only formats whose decoding time a small file cannot make long are taken
// from pasted, dropped and downloaded data.
TEST(UntrustedImages, OnlyFormatsOfBoundedTimeAreDecoded)
{
    for (const char *format : {"PNG", "JPEG", "BMP", "PPM", "PGM", "PBM"}) {
        const QByteArray bytes = encodedImage(format, 5, 3);
        EXPECT_EQ(refusalOf(bytes), "") << format;
        EXPECT_EQ(quillet::decodeUntrustedImage(bytes).size(), QSize(5, 3)) << format;
    }
    EXPECT_EQ(quillet::decodeUntrustedImage(gifBytes()).size(), QSize(1, 1));
    for (const char *format : {"XPM", "XBM", "ICO"}) {
        const QByteArray bytes = encodedImage(format, 5, 3);
        ASSERT_FALSE(QImage::fromData(bytes).isNull()) << format << " is readable";
        EXPECT_NE(refusalOf(bytes).find(std::string(format) + ", which is taken only from a file opened"),
                  std::string::npos)
            << format << ": " << refusalOf(bytes);
        EXPECT_THROW(quillet::decodeUntrustedImage(bytes), std::runtime_error) << format;
    }
}

TEST(UntrustedImages, AJpegOfTooManyScansIsRefusedUndecoded)
{
    EXPECT_EQ(refusalOf(progressiveJpeg(quillet::MostJpegScans)), "");
    EXPECT_EQ(quillet::decodeUntrustedImage(progressiveJpeg(quillet::MostJpegScans)).size(), QSize(40, 24));
    const QByteArray bomb = progressiveJpeg(quillet::MostJpegScans + 1);
    EXPECT_NE(refusalOf(bomb).find("more than 100 scans"), std::string::npos) << refusalOf(bomb);
    EXPECT_THROW(quillet::decodeUntrustedImage(bomb), std::runtime_error);
    const ForeignImageData dropped(QStringLiteral("image/jpeg"), bomb);
    EXPECT_THROW(quillet::untrustedImageOf(dropped), std::runtime_error);
}

// A GIF whose codes emit far more pixels than its picture holds: a megabyte
// of them takes ten seconds to decode. One whose codes merely overrun a
// small picture a little is taken.
TEST(UntrustedImages, AGifThatExpandsBeyondItsPictureIsRefusedUndecoded)
{
    const QByteArray bomb = gifOfLongCodes(64, 64, 2000);
    EXPECT_NE(refusalOf(bomb).find("the GIF image's compressed data expands to more than 73728 pixels for a picture of 4096"),
              std::string::npos)
        << refusalOf(bomb);
    const ForeignImageData dropped(QStringLiteral("image/gif"), bomb);
    EXPECT_THROW(quillet::untrustedImageOf(dropped), std::runtime_error);
    // 7.4 million pixels emitted for 6.5 million: within twice the picture.
    const QByteArray overrun = gifOfLongCodes(2560, 2560, 0);
    EXPECT_EQ(refusalOf(overrun), "");
}

// Another program's image is decoded by us, under the checks: PNG first
// when it offers several.
TEST(UntrustedImages, AnotherProgramsImageIsDecodedUnderTheChecks)
{
    ForeignImageData offered(QStringLiteral("image/bmp"), encodedImage("BMP", 2, 2));
    offered.setData(QStringLiteral("image/png"), pngBytes(6, 1));
    EXPECT_EQ(quillet::untrustedImageOf(offered).size(), QSize(6, 1));
    const ForeignImageData xpm(QStringLiteral("image/x-xpixmap"), encodedImage("XPM", 2, 2));
    EXPECT_THROW(quillet::untrustedImageOf(xpm), std::runtime_error);
}

} // namespace
