/*
 * Runs gifFirstFrameCost on decodable pictures, on built GIFs whose codes stand for ever longer
 * strings, on cut-off data and with a limit. Expected counts come from arithmetic, and for real
 * pictures Qt's decoder confirms the size. costOf passes the bytes on as a view and sets no limit
 * of its own.
 */
#include "intake/gifcost.h"

#include "testimages.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

quillet::GifCost costOf(const QByteArray &bytes)
{
    return quillet::gifFirstFrameCost(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(QUILLET_TEST_DATA_DIR "/") + QLatin1String(name));
    // EXPECT, since ASSERT cannot be used in a function that returns a value; a missing file fails
    // the test and yields no bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A true frame's codes emit exactly its pixels: those of the first frame
// only, however many follow.
TEST(GifCost, ATrueFrameEmitsItsPixels)
{
    const struct {
        const char *what;
        QByteArray bytes;
        qint64 pixels;
    } cases[] = {
        {"1 x 1", gifBytes(), 1},
        {"48 x 32 of 200 colours", fixture("plasma.gif"), 48 * 32},
        {"two frames of 64 x 64", fixture("two-frames.gif"), 64 * 64},
    };
    for (const auto &c : cases) {
        const QImage decoded = QImage::fromData(c.bytes);
        ASSERT_EQ(qint64(decoded.width()) * decoded.height(), c.pixels) << c.what;
        const quillet::GifCost cost = costOf(c.bytes);
        EXPECT_EQ(cost.screenPixels, c.pixels) << c.what;
        EXPECT_EQ(cost.emittedPixels, c.pixels) << c.what;
    }
}

TEST(GifCost, LongCodesOverAndOverAreCounted)
{
    // 3838 codes defining strings of 2 to 3839 pixels, after one literal.
    const qint64 building = 1 + (qint64(3839) * 3840 / 2 - 1);
    EXPECT_EQ(costOf(gifOfLongCodes(1, 1, 0)).emittedPixels, building);
    // building is 7,370,880, and 1000 further codes of 3839 pixels each bring it to 11,209,880.
    EXPECT_EQ(costOf(gifOfLongCodes(1, 1, 1000)).emittedPixels, building + qint64(1000) * 3839);
    EXPECT_EQ(costOf(gifOfLongCodes(5, 3, 0)).screenPixels, 15);
}

TEST(GifCost, WhatIsNoGifOrEndsEarlyCostsWhatWasRead)
{
    EXPECT_EQ(costOf("no gif at all").emittedPixels, 0);
    EXPECT_EQ(costOf({}).emittedPixels, 0);
    const QByteArray bomb = gifOfLongCodes(1, 1, 1000);
    for (const qsizetype cut : {qsizetype(3), qsizetype(13), qsizetype(800), bomb.size() / 2})
        EXPECT_LT(costOf(bomb.left(cut)).emittedPixels, costOf(bomb).emittedPixels) << cut;
}

TEST(GifCost, StopsCountingPastTheGivenLimit)
{
    const QByteArray bomb = gifOfLongCodes(1, 1, 100000);
    const quillet::GifCost cost =
        quillet::gifFirstFrameCost(std::string_view(bomb.constData(), std::size_t(bomb.size())), 1000000);
    // Strings of 1 to 1414 pixels sum to 1,000,405, the first total past the limit; the margin
    // leaves room for one such string.
    EXPECT_GT(cost.emittedPixels, 1000000);
    EXPECT_LT(cost.emittedPixels, 1000000 + 4096);
}

} // namespace
