#include "app/drawngradient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// Eight columns of known colours over two rows: column x is (30x, 200 - 20x,
// 7 + y) so that every pixel differs.
QImage columns()
{
    QImage image(8, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, QColor(30 * x, 200 - 20 * x, 7 + y));
    return image;
}

// The mean of each channel over pixels, rounded to nearest, as a stop.
Color meanOf(const QImage &image, const std::vector<QPoint> &pixels)
{
    int sums[3] = {0, 0, 0};
    for (const QPoint &p : pixels) {
        const QColor c = image.pixelColor(p);
        sums[0] += c.red(), sums[1] += c.green(), sums[2] += c.blue();
    }
    const int n = int(pixels.size());
    const auto mean = [n](int sum) { return float(((sum + n / 2) / n) / 255.0); };
    return Color(mean(sums[0]), mean(sums[1]), mean(sums[2]));
}

struct DrawCase {
    const char *what;
    double zoom;
    int count;
    int sampleSize;
    // The image columns the points fall on, row 0 throughout.
    std::vector<int> columns;
};

class DrawnGradients : public ::testing::TestWithParam<DrawCase> {};

// A line across a picker of 80 x 10 widget pixels, each end beyond the
// picture: clamped to the centres of the outermost widget pixels, so the
// points run from x = 0.5 to 79.5. At zoom 1 a column is 10 widget pixels
// wide; at zoom 2 about the centre the view shows columns 2 to 5, each 20
// widget pixels wide.
TEST_P(DrawnGradients, StopsArePixelsUnderEvenlySpacedPoints)
{
    const DrawCase &c = GetParam();
    const QImage image = columns();
    quillet::PickView view;
    view.setSizes(image.size(), QSize(80, 10));
    view.setZoom(c.zoom, QPointF(40.0, 5.0));
    const quillet::DrawnGradient drawn = quillet::drawGradient(quillet::Picture(image), view, QLineF(-30.0, 2.0, 120.0, 2.0), c.count, c.sampleSize);
    ASSERT_EQ(drawn.stops.size(), c.columns.size()) << c.what;
    ASSERT_EQ(drawn.points.size(), c.columns.size());
    EXPECT_EQ(drawn.points.front(), QPointF(0.5, 2.0));
    EXPECT_EQ(drawn.points.back(), QPointF(79.5, 2.0));
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
        const int x = c.columns[i];
        EXPECT_EQ(drawn.pixels[i], QPoint(x, 0)) << c.what << ": point " << i;
        std::vector<QPoint> square;
        const int half = c.sampleSize / 2;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx)
                if (QRect(0, 0, 8, 2).contains(x + dx, dy))
                    square.push_back({x + dx, dy});
        EXPECT_EQ(drawn.stops[i]._color, meanOf(image, square)._color) << c.what << ": stop " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DrawnGradients,
                         ::testing::Values(DrawCase{"zoom 1, points", 1.0, 8, 1, {0, 1, 2, 3, 4, 5, 6, 7}},
                                           DrawCase{"zoom 1, 3 x 3 means", 1.0, 8, 3, {0, 1, 2, 3, 4, 5, 6, 7}},
                                           DrawCase{"zoom 2, points", 2.0, 4, 1, {2, 3, 4, 5}},
                                           DrawCase{"zoom 2, 5 x 5 means", 2.0, 4, 5, {2, 3, 4, 5}},
                                           DrawCase{"both ends on one pixel's column", 1.0, 2, 1, {0, 7}}));

TEST(DrawnGradient, CountHeldToTheStopLimitsAndEmptyImageGivesNothing)
{
    quillet::PickView view;
    const QImage image = columns();
    view.setSizes(image.size(), QSize(80, 10));
    EXPECT_EQ(quillet::drawGradient(quillet::Picture(image), view, QLineF(0, 0, 80, 10), 1, 1).stops.size(), 2u);
    EXPECT_EQ(quillet::drawGradient(quillet::Picture(image), view, QLineF(0, 0, 80, 10), 100, 1).stops.size(), 32u);
    // A point of a line: every stop the same pixel.
    const auto still = quillet::drawGradient(quillet::Picture(image), view, QLineF(35, 5, 35, 5), 3, 1);
    ASSERT_EQ(still.pixels.size(), 3u);
    EXPECT_EQ(still.pixels[0], QPoint(3, 1));
    EXPECT_EQ(still.pixels[2], QPoint(3, 1));
    quillet::PickView empty;
    empty.setSizes(QSize(), QSize(80, 10));
    EXPECT_TRUE(quillet::drawGradient(quillet::Picture(), empty, QLineF(0, 0, 80, 10), 4, 1).stops.empty());
}

} // namespace

namespace {

// A line across NaN, an infinity or a value beyond the stops' range (as
// the stop holds it, sRGB-encoded) is
// refused, naming the sample; a line beside them is not.
TEST(DrawnGradient, SamplesThatCannotBeStopsRefuseTheDrawing)
{
    QImage image(4, 1, QImage::Format_RGBA32FPx4);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[4][4] = {{0.5f, 0.5f, 0.5f, 1}, {nan, 0, 0, 1}, {std::numeric_limits<float>::infinity(), 0, 0, 1}, {1e30f, 0, 0, 1}};
    for (int x = 0; x < 4; ++x)
        std::memcpy(reinterpret_cast<float *>(image.scanLine(0)) + 4 * x, values[x], sizeof values[x]);
    const quillet::Picture picture(image);
    quillet::PickView view;
    view.setSizes(image.size(), QSize(40, 10));
    const auto across = quillet::drawGradient(picture, view, QLineF(0, 5, 40, 5), 4, 1);
    ASSERT_TRUE(across.refused);
    EXPECT_TRUE(across.refused->startsWith(QStringLiteral("sample 2 cannot be a stop: a component is not a number"))) << across.refused->toStdString();
    const auto beyond = quillet::drawGradient(picture, view, QLineF(35, 5, 39, 5), 2, 1);
    ASSERT_TRUE(beyond.refused);
    EXPECT_TRUE(beyond.refused->contains(QStringLiteral("beyond ±1,000,000"))) << beyond.refused->toStdString();
    EXPECT_FALSE(quillet::drawGradient(picture, view, QLineF(1, 5, 3, 5), 2, 1).refused);
}

} // namespace
