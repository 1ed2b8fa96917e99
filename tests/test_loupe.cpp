/*
 * Drives the loupe through a real MainWindow: mouse and key events go to the picker, and the tests
 * read back what the loupe then names (centre() and text()) and what it paints (a grab of the
 * widget). SetUp loads a picture whose pixels differ in colour, so a block that shows the wrong
 * pixel is noticed. The expected geometry comes from a LoupeGrid built with the loupe's current
 * width. The window has to be exposed before anything else, since pointer positions are scaled by
 * the picker's actual size.
 */
#include "app/loupegrid.h"
#include "gui/window/mainwindow.h"

#include "mouse.h"

#include <QKeyEvent>
#include <QTest>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using quillet::LoupeGrid;

// Colours no checker grey is near: each names its pixel in red and green.
QColor colourOf(int x, int y)
{
    // The channels stay within 0..255 for SetUp's 24 x 20 picture: its last pixel (23, 19) gives
    // 227, 239, 68. Red passes 255 from x = 27 and green from y = 21, where QColor would be
    // invalid, so a larger picture needs other factors.
    return QColor(20 + 9 * x, 30 + 11 * y, 240 - 5 * x - 3 * y);
}

QImage namedPixels(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, colourOf(x, y));
    return image;
}

bool isChecker(const QColor &color)
{
    return color == QColor(204, 204, 204) || color == QColor(160, 160, 160);
}

class LoupeInWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.picker->setImage(namedPixels({24, 20}));
    }

    // The centre of the picker's widget pixels that show image pixel `pixel`.
    QPointF over(QPoint pixel) const
    {
        // The picture is taken to fill the whole widget, so this holds while the picker is at its
        // starting zoom and not keeping proportions. Half a pixel is added to land on the centre,
        // and the picker's own mapping is checked before a test relies on the point.
        const QSize image = window.picker->image().size();
        const QPointF at((pixel.x() + 0.5) * window.picker->width() / image.width(),
                         (pixel.y() + 0.5) * window.picker->height() / image.height());
        EXPECT_EQ(window.picker->imagePixelAt(at), pixel);
        return at;
    }

    void hover(QPoint pixel) { mouse::move(window.picker, over(pixel)); }

    void pick(QPoint pixel)
    {
        mouse::press(window.picker, over(pixel));
        mouse::release(window.picker, over(pixel));
    }

    QImage drawn() const { return window.loupe->grab().toImage(); }
    LoupeGrid grid() const { return LoupeGrid{window.loupe->width()}; }

    // Every block, at its centre, against the image pixel it stands for:
    // that pixel's colour, or the checker outside the image.
    void expectBlocksAround(QPoint centre)
    {
        const QImage image = drawn();
        const QImage &source = window.picker->image();
        // Collects the raw colours painted in blocks outside the picture. Single centres can show
        // just one grey, so the two greys are looked for over whole blocks.
        std::set<QRgb> checks;
        for (int row = 0; row < LoupeGrid::Span; ++row) {
            for (int column = 0; column < LoupeGrid::Span; ++column) {
                const QPoint pixel = LoupeGrid::pixel(centre, column, row);
                const QRect block = grid().block(column, row);
                const QColor shown = image.pixelColor(block.center());
                if (source.valid(pixel)) {
                    ASSERT_EQ(shown, source.pixelColor(pixel)) << column << ", " << row;
                } else {
                    ASSERT_TRUE(isChecker(shown)) << column << ", " << row << ": " << qPrintable(shown.name());
                    // Inside the grid lines, away from the centre's outline.
                    if (std::abs(column - LoupeGrid::Middle) <= 1 && std::abs(row - LoupeGrid::Middle) <= 1)
                        continue;
                    // QRect::bottom() and right() are the last row and column inside the block, so
                    // starting at + 1 and stopping before them leaves out one pixel on each side.
                    for (int y = block.top() + 1; y < block.bottom(); ++y) {
                        for (int x = block.left() + 1; x < block.right(); ++x)
                            checks.insert(image.pixel(x, y));
                    }
                }
            }
        }
        if (!checks.empty()) {
            EXPECT_EQ(checks.size(), 2u) << "outside the image, a checker of two greys";
        }
    }

    // A white ring just outside the area and a black one beyond, seen at the
    // middle of each side.
    void expectOutline(const QRect &area)
    {
        const QImage image = drawn();
        const int midX = area.center().x();
        const int midY = area.center().y();
        // right() and bottom() still belong to the area, so + 1 is the first pixel outside it on
        // those sides, as - 1 is on the left and top.
        const std::pair<QPoint, QPoint> sides[] = {
            {{area.left() - 1, midY}, {area.left() - 2, midY}},
            {{area.right() + 1, midY}, {area.right() + 2, midY}},
            {{midX, area.top() - 1}, {midX, area.top() - 2}},
            {{midX, area.bottom() + 1}, {midX, area.bottom() + 2}},
        };
        for (const auto &[white, black] : sides) {
            EXPECT_EQ(image.pixelColor(white), QColor(Qt::white)) << white.x() << ", " << white.y();
            EXPECT_EQ(image.pixelColor(black), QColor(Qt::black)) << black.x() << ", " << black.y();
        }
    }

    QRect centreBlock() const { return grid().block(LoupeGrid::Middle, LoupeGrid::Middle); }

    MainWindow window;
};

TEST_F(LoupeInWindow, ShowsNothingBeforeAnyPick)
{
    EXPECT_EQ(window.loupe->centre(), std::nullopt);
    EXPECT_TRUE(window.loupe->text().isEmpty());
    const QImage image = drawn();
    const QColor background = image.pixelColor(0, 0);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            ASSERT_EQ(image.pixelColor(x, y), background) << x << ", " << y;
}

TEST_F(LoupeInWindow, IsASquareOfBlocksAndALine)
{
    EXPECT_EQ(window.loupe->width(), quillet::Loupe::BlockSize * LoupeGrid::Span);
    EXPECT_GT(window.loupe->height(), window.loupe->width());
    EXPECT_EQ(grid().edge(LoupeGrid::Span), window.loupe->width());
    EXPECT_EQ(centreBlock().center(), QPoint(window.loupe->width() / 2, window.loupe->width() / 2));
}

TEST_F(LoupeInWindow, ShowsThePixelsAroundThePointer)
{
    hover({12, 9});
    EXPECT_EQ(window.loupe->centre(), QPoint(12, 9));
    expectBlocksAround({12, 9});
    expectOutline(centreBlock());
    EXPECT_EQ(window.loupe->text(), QStringLiteral("x 12, y 9  %1").arg(colourOf(12, 9).name()));
    // The line is drawn: its band holds text pixels of another colour than
    // the background.
    const QImage image = drawn();
    std::set<QRgb> line;
    for (int y = grid().side; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            line.insert(image.pixel(x, y));
    // More than two colours: a band of background with a single flat colour in it would not pass
    // as text.
    EXPECT_GT(line.size(), 2u);
}

// Five-digit coordinates and a hex at the loupe's own width: the whole
// line is drawn, clear of both edges.
TEST_F(LoupeInWindow, TheLineFitsFiveDigitCoordinates)
{
    // One bit a pixel keeps this picture at 12000 x 1500 bytes, 18 MB; at 32 bits it would take
    // 576 MB. Index 1 of the colour table is the colour that the line must name.
    QImage large(12000, 12000, QImage::Format_Mono);
    large.setColorCount(2);
    large.setColor(0, qRgb(0, 0, 0));
    large.setColor(1, qRgb(0x40, 0xd0, 0xf0));
    large.fill(1);
    window.picker->setImage(large);
    // Half a widget pixel in from the far corner. Which picture pixel that is depends on the
    // picker's size: at 600 wide it would be x = 11990. Hence the pattern asks for five digits,
    // not for a number.
    mouse::press(window.picker, QPointF(window.picker->width() - 0.5, window.picker->height() - 0.5));
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^x \\d{5}, y \\d{5}  #40d0f0$")).match(window.loupe->text()).hasMatch())
        << window.loupe->text().toStdString();
    EXPECT_EQ(window.loupe->width(), quillet::Loupe::BlockSize * LoupeGrid::Span) << "the loupe keeps its size";
    const QImage image = drawn();
    const QRgb background = image.pixel(0, image.height() - 1);
    // The extremes start crossed, so that a band without any drawn pixel leaves right at -1 and is
    // reported as such.
    int left = image.width();
    int right = -1;
    for (int y = grid().side; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "no line drawn";
    EXPECT_GT(left, 0);
    EXPECT_LT(right, image.width() - 1);
    EXPECT_GT(right - left, image.width() / 2) << "and not shrunk to nothing";
}

TEST_F(LoupeInWindow, ShowsACheckerOutsideTheImage)
{
    hover({0, 0});
    expectBlocksAround({0, 0});
    hover({23, 19});
    expectBlocksAround({23, 19});
    EXPECT_EQ(window.loupe->text(), QStringLiteral("x 23, y 19  %1").arg(colourOf(23, 19).name()));
}

TEST_F(LoupeInWindow, FollowsThePickWhenThePointerIsAway)
{
    pick({5, 6});
    hover({15, 3});
    EXPECT_EQ(window.loupe->centre(), QPoint(15, 3));
    // No real pointer leaves the widget here, so the event is sent by hand.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.picker, &leave);
    EXPECT_EQ(window.loupe->centre(), QPoint(5, 6)) << "back to the last pick";
    expectBlocksAround({5, 6});

    // An arrow key is a pick: the loupe shows it though the pointer is over
    // the picker, until the pointer moves.
    hover({15, 3});
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(window.picker, &right);
    EXPECT_EQ(window.loupe->centre(), QPoint(6, 6));
    hover({16, 3});
    EXPECT_EQ(window.loupe->centre(), QPoint(16, 3));
}

TEST_F(LoupeInWindow, OutlinesTheSampleSquare)
{
    window.actionSample5->trigger();
    pick({10, 10});
    expectOutline(centreBlock());
    expectOutline(grid().square(5));
    expectBlocksAround({10, 10});
    window.actionSamplePoint->trigger();
    const QImage image = drawn();
    const QRect square = grid().square(5);
    // Two pixels left of the square is where expectOutline() found the black ring a moment ago.
    EXPECT_NE(image.pixelColor(square.left() - 2, square.center().y()), QColor(Qt::black))
        << "a point sample has no square";
}

TEST_F(LoupeInWindow, FollowsANewImage)
{
    pick({3, 4});
    QImage flat(8, 8, QImage::Format_RGB32);
    flat.fill(QColor(0x52, 0xff, 0xb1));
    window.picker->setImage(flat);
    // The pick is kept as a pixel, not as a fraction of the picture: 3.5 of 24 columns would fall
    // on column 1 of these 8.
    EXPECT_EQ(window.loupe->text(), QStringLiteral("x 3, y 4  #52ffb1"));
    expectBlocksAround({3, 4});
    window.picker->setImage(QImage());
    EXPECT_EQ(window.loupe->centre(), std::nullopt) << "an empty image shows nothing";
    // A smaller picture: a pick beyond it is not named.
    QImage large(32, 24, QImage::Format_RGB32);
    large.fill(Qt::blue);
    window.picker->setImage(large);
    pick({20, 15});
    ASSERT_EQ(window.loupe->centre(), QPoint(20, 15));
    QImage small(4, 2, QImage::Format_RGB32);
    small.fill(Qt::red);
    window.picker->setImage(small);
    EXPECT_EQ(window.loupe->centre(), std::nullopt);
    EXPECT_EQ(window.loupe->text(), QString());
}

TEST_F(LoupeInWindow, NamesTheEightBitColourOfASixteenBitPixel)
{
    QImage deep(5, 5, QImage::Format_RGBA64);
    // 0x12ff is 18.7 / 255: shown as 0x13, where cutting the low byte would
    // say 0x12.
    deep.fill(QColor::fromRgba64(0x12ff, 0x8080, 0xfe7f));
    window.picker->setImage(deep);
    pick({2, 2});
    // The blue channel rounds too: 0xfe7f is 65151, and 65151 / 257 = 253.5, which gives 254 or
    // 0xfe.
    EXPECT_EQ(window.loupe->text(), QStringLiteral("x 2, y 2  #1380fe"));
    EXPECT_EQ(drawn().pixelColor(centreBlock().center()), QColor(0x13, 0x80, 0xfe));
}

// Pasted pictures with alpha arrive premultiplied: the loupe shows the colour
// that the pick and the line name, not the darker stored value.
TEST_F(LoupeInWindow, ShowsHalfTransparentPixelsAsPicked)
{
    QImage straight(6, 6, QImage::Format_ARGB32);
    straight.fill(QColor(255, 0, 0, 128));
    // At alpha 128 the premultiplied form stores red as 128. Painting that value as it stands
    // would give #800000, so the loupe must divide by alpha first.
    window.picker->setImage(straight.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    pick({3, 3});
    EXPECT_EQ(window.picker->color().name(), QStringLiteral("#ff0000"));
    EXPECT_EQ(window.loupe->text(), QStringLiteral("x 3, y 3  #ff0000"));
    EXPECT_EQ(drawn().pixelColor(centreBlock().center()), QColor(255, 0, 0));
}

} // namespace
