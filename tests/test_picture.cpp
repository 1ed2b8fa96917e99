#include "core/colorgradient.h"
#include "intake/imagesample.h"
#include "intake/picture.h"
#include "intake/largeimage.h"

#include <QFloat16>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <cmath>
#include <limits>

namespace {

using quillet::Picture;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

QImage floats(int width, int height, const std::vector<std::array<float, 3>> &pixels)
{
    QImage image(width, height, QImage::Format_RGBA32FPx4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            auto *p = reinterpret_cast<float *>(image.scanLine(y)) + 4 * x;
            const auto &v = pixels[std::size_t(y * width + x)];
            p[0] = v[0], p[1] = v[1], p[2] = v[2], p[3] = 1.0f;
        }
    return image;
}

// The 8-bit code the sRGB curve gives a linear value, computed directly.
int srgbByte(double linear)
{
    const double c = std::clamp(linear, 0.0, 1.0);
    const double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
    return int(std::lround(encoded * 255.0));
}

TEST(FloatPictureShown, ThroughExposureAndTheSrgbCurve)
{
    for (const double exposure : {-10.0, -1.0, -1.0 / 3.0, 0.0, 1.0, 10.0})
        for (const float v : {0.0f, 1e-4f, 0.0031308f, 0.1f, 0.5f, 1.0f, 4.25f, 65504.0f, -0.5f}) {
            const QColor shown = Picture::shownColor(Color(v, v * 0.5f, 0.25f), exposure);
            const double scale = std::exp2(exposure);
            EXPECT_EQ(shown.red(), srgbByte(v * scale)) << v << " at " << exposure;
            EXPECT_EQ(shown.green(), srgbByte(v * 0.5 * scale)) << v << " at " << exposure;
            EXPECT_EQ(shown.blue(), srgbByte(0.25 * scale)) << v << " at " << exposure;
        }
    // Never mistaken for a colour.
    EXPECT_EQ(Picture::shownColor(Color(0.5f, NaN, 0.5f), 0.0), QColor(255, 0, 255));
    EXPECT_EQ(Picture::shownColor(Color(Inf, 0.5f, 0.5f), 3.0), QColor(255, 255, 255));
    EXPECT_EQ(Picture::shownColor(Color(0.5f, -Inf, 0.5f), 3.0), QColor(0, 0, 0));
}

TEST(FloatPictureValues, ThePixelsOwnAndMeansInFloat)
{
    const Picture picture(floats(3, 2, {{0.0f, 1.0f, 4.25f}, {1e-4f, 65504.0f, 0.1f}, {1e5f, 0.5f, 0.25f},
                                        {2.0f, 2.0f, 2.0f}, {NaN, 0.0f, 0.0f}, {Inf, 1.0f, 1.0f}}));
    ASSERT_TRUE(picture.isFloat());
    EXPECT_EQ(picture.value({0, 0}, 1)._color, glm::vec3(0.0f, 1.0f, 4.25f));
    EXPECT_EQ(picture.value({1, 0}, 1)._color, glm::vec3(1e-4f, 65504.0f, 0.1f));
    EXPECT_EQ(picture.value({2, 0}, 1)._color, glm::vec3(1e5f, 0.5f, 0.25f));
    // A 3 x 3 square at the corner holds the four pixels inside the picture.
    const Color corner = picture.value({0, 0}, 3);
    EXPECT_TRUE(std::isnan(corner._color.r)) << "a NaN in the square makes the mean NaN";
    EXPECT_FLOAT_EQ(corner._color.g, float((1.0 + 65504.0 + 2.0 + 0.0) / 4.0));
    EXPECT_FLOAT_EQ(corner._color.b, float((4.25 + 0.1 + 2.0 + 0.0) / 4.0));
    EXPECT_TRUE(std::isinf(picture.value({2, 1}, 1)._color.r));
    // Shown at the exposure, the values untouched.
    EXPECT_EQ(picture.shown({0, 0}, 1, 0.0), Picture::shownColor(Color(0.0f, 1.0f, 4.25f), 0.0));
    EXPECT_EQ(picture.shown({1, 1}, 1, 2.0), QColor(255, 0, 255));
    const QImage shown = picture.shownImage(-2.0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(shown.pixelColor(x, y), picture.shown({x, y}, 1, -2.0)) << x << ", " << y;
    // As a stop: encoded by the sRGB curve, past 1 by the same formula.
    const Color stop = picture.stopOf(Color(0.5f, 4.0f, -0.25f));
    EXPECT_NEAR(stop._color.r, 0.735357, 1e-6);
    EXPECT_NEAR(stop._color.g, 1.055 * std::pow(4.0, 1.0 / 2.4) - 0.055, 1e-6);
    EXPECT_NEAR(stop._color.b, -(1.055 * std::pow(0.25, 1.0 / 2.4) - 0.055), 1e-6);
    EXPECT_FALSE(picture.valid({3, 0}));
    EXPECT_FALSE(picture.shown({3, 0}, 1, 0.0).isValid());
}

TEST(FloatPictureValues, HalfFloatPicturesAreReadAsFloats)
{
    QImage half(1, 1, QImage::Format_RGBA16FPx4);
    half.setPixelColor(0, 0, QColor::fromRgbF(4.25f, 0.5f, 1e-4f));
    const Picture picture(half);
    ASSERT_TRUE(picture.isFloat());
    EXPECT_EQ(picture.pixels().format(), QImage::Format_RGBA16FPx4) << "held as half, as it came";
    EXPECT_EQ(picture.value({0, 0}, 1)._color.r, 4.25f);
    QImage other(1, 1, QImage::Format_RGBX16FPx4);
    other.setPixelColor(0, 0, QColor::fromRgbF(4.25f, 0.5f, 1e-4f));
    EXPECT_EQ(Picture(other).pixels().format(), QImage::Format_RGBA32FPx4);
}

// A half picture is shown through a table of every half at the exposure:
// the same bytes as the single floats of the same values give, NaN and the
// infinities included, on every row of a picture split among the cores.
TEST(FloatPictureValues, HalfAndSingleFloatsShowAlike)
{
    QImage half(257, 130, QImage::Format_RGBA16FPx4);
    std::uint32_t bits = 0;
    for (int y = 0; y < half.height(); ++y) {
        auto *p = reinterpret_cast<quint16 *>(half.scanLine(y));
        for (int x = 0; x < half.width() * 4; ++x, bits += 7)
            p[x] = quint16(bits * 2654435761u >> 16);
    }
    // Converted value by value: Qt's own conversion goes through
    // premultiplied alpha and changes colours of odd alphas.
    QImage single(half.size(), QImage::Format_RGBA32FPx4);
    for (int y = 0; y < half.height(); ++y) {
        const auto *from = reinterpret_cast<const qfloat16 *>(half.constScanLine(y));
        auto *to = reinterpret_cast<float *>(single.scanLine(y));
        for (int x = 0; x < half.width() * 4; ++x)
            to[x] = float(from[x]);
    }
    const Picture halves(half);
    const Picture singles(single);
    ASSERT_EQ(singles.pixels().format(), QImage::Format_RGBA32FPx4);
    for (const double exposure : {0.0, -2.5, 3.0}) {
        const QImage a = halves.shownImage(exposure);
        const QImage b = singles.shownImage(exposure);
        ASSERT_EQ(a.size(), b.size());
        for (int y = 0; y < a.height(); ++y)
            ASSERT_EQ(std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4), 0) << "row " << y << " at " << exposure;
    }
}

// Large images are images like any other: the size, format and line
// length QImage gives, every line writable and kept, copies detached on
// write; a small one is an ordinary image.
TEST(LargeImages, BehaveAsQImagesDo)
{
    for (const auto &[size, format] : {std::pair{QSize(2049, 1025), QImage::Format_RGB32},
                                       std::pair{QSize(1537, 1031), QImage::Format_RGBA16FPx4},
                                       std::pair{QSize(40, 30), QImage::Format_RGBA32FPx4}}) {
        QImage image = quillet::newLargeImage(size, format);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), size);
        EXPECT_EQ(image.format(), format);
        EXPECT_EQ(image.bytesPerLine(), QImage(size, format).bytesPerLine());
        for (int y = 0; y < image.height(); ++y)
            std::memset(image.scanLine(y), y & 0xff, std::size_t(image.bytesPerLine()));
        QImage copy = image;
        copy.scanLine(0)[0] = 0x5a;
        EXPECT_EQ(image.constScanLine(0)[0], 0) << "a copy detaches";
        EXPECT_EQ(image.constScanLine(size.height() - 1)[image.bytesPerLine() - 1], uchar((size.height() - 1) & 0xff));
    }
}

// An image handed back is drawn into when nothing else holds it, and left
// alone when something does; either way the picture shows the same.
TEST(FloatPictureShown, DrawsIntoAnImageNothingElseHolds)
{
    QImage pixels(300, 70, QImage::Format_RGBA32FPx4);
    for (int y = 0; y < pixels.height(); ++y) {
        auto *p = reinterpret_cast<float *>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width() * 4; ++x)
            p[x] = float((x * 7 + y * 13) % 97) / 40.0f;
    }
    const Picture picture(pixels);
    const QImage expected = picture.shownImage(-1.0);
    QImage spare = picture.shownImage(0.0);
    const uchar *memory = spare.constBits();
    const QImage drawn = picture.shownImage(-1.0, std::move(spare));
    EXPECT_EQ(drawn.constBits(), memory) << "drawn into the image handed back";
    EXPECT_EQ(drawn, expected);
    const QImage held = picture.shownImage(0.0);
    const QImage heldCopy = held;
    const QImage fresh = picture.shownImage(-1.0, held);
    EXPECT_NE(fresh.constBits(), held.constBits()) << "an image someone holds is not drawn over";
    EXPECT_EQ(held, heldCopy);
    EXPECT_EQ(fresh, expected);
}

// 8- and 16-bit pictures are as before: the sample's fractions, shown as
// they are whatever the exposure.
TEST(IntegerPictures, AsTheyWereWhateverTheExposure)
{
    QImage image(3, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixelColor(x, y, QColor(20 * x, 50 + y, 200));
    const Picture picture(image);
    EXPECT_FALSE(picture.isFloat());
    for (const int size : {1, 3})
        for (const double exposure : {0.0, 4.0}) {
            const QColor sample = quillet::sampleSquare(image, {1, 1}, size);
            EXPECT_EQ(picture.shown({1, 1}, size, exposure), sample);
            EXPECT_EQ(picture.value({1, 1}, size)._color, quillet::stopColorOf(sample)._color);
        }
    EXPECT_EQ(picture.shownImage(3.0), image);
    EXPECT_EQ(picture.stopOf(Color(0.5f, 0.5f, 0.5f))._color, glm::vec3(0.5f));
}

} // namespace
