#include "imagelimit.h"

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
                      SizeCase{"16000 x 16000 of one bit a pixel, 31 MiB", 16000, 16000, 0, 1, true}));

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

} // namespace
