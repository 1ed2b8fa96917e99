/*
 * Reads samples from a picture and turns linear float pixels into 8-bit sRGB for display. The
 * constructor narrows float input to two layouts, and the pixel readers rely on that. Single
 * colours go from value through shownColor, whole images through shownImage, and both end in
 * shownByte, so a pixel looks the same either way. shownByte searches two tables built once, and
 * inBands spreads the rows over threads that share only read-only tables and pixels and write
 * separate rows.
 */
#include "intake/picture.h"

#include "intake/largeimage.h"

#include "core/colormath/srgbcurve.h"
#include "intake/imagesample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <QFloat16>

namespace quillet {

namespace {

bool floatFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied: return true;
    default: return false;
    }
}

// The linear values at which the 8-bit sRGB code k + 1 begins: a value
// shows as the number of thresholds at or below it, exactly as rounding
// srgb(v) * 255 would give.
const std::array<double, 255> &srgbThresholds()
{
    // A function-local static is initialised once even when several bands call in together, and is
    // only read afterwards.
    static const std::array<double, 255> thresholds = [] {
        std::array<double, 255> t{};
        // Code k + 1 begins halfway between k and k + 1, hence the 0.5: t[0] is the linear value
        // of code 0.5, where rounding turns 0 into 1.
        for (int k = 0; k < 255; ++k)
            t[std::size_t(k)] = srgbToLinear((k + 0.5) / 255.0);
        return t;
    }();
    return thresholds;
}

// Where to start looking among the thresholds for a value in each of
// 4096 equal parts of [0, 1]: the count of thresholds below the part.
constexpr int Parts = 4096;
const std::array<std::uint8_t, Parts + 1> &thresholdStarts()
{
    static const std::array<std::uint8_t, Parts + 1> starts = [] {
        std::array<std::uint8_t, Parts + 1> s{};
        const auto &t = srgbThresholds();
        // lower_bound leaves out a threshold equal to the part's start; the loop in shownByte,
        // which tests with <=, then counts it.
        for (int k = 0; k <= Parts; ++k)
            s[std::size_t(k)] = std::uint8_t(std::lower_bound(t.begin(), t.end(), double(k) / Parts) - t.begin());
        return s;
    }();
    return starts;
}

// Gives the 8-bit sRGB code of a linear value, clamped at both ends. For 0.5 it starts at part
// 2048 and steps up to code 188, as srgb(0.5) * 255 is about 187.5.
int shownByte(double linear)
{
    // Written as a negation so that NaN lands here too; together with the test for 1 it keeps the
    // table index within 0 to 4095.
    if (!(linear > 0.0))
        return 0;
    if (linear >= 1.0)
        return 255;
    // From the part's first threshold, the few above it that the value
    // passes: exactly the count upper_bound would give.
    const auto &t = srgbThresholds();
    int code = thresholdStarts()[std::size_t(linear * Parts)];
    while (code < 255 && t[std::size_t(code)] <= linear)
        ++code;
    return code;
}

// A float picture's pixel, red, green and blue, whichever width it holds.
std::array<float, 3> floatPixel(const QImage &image, int x, int y)
{
    // Only two layouts can occur here, since the constructor converts every other float format.
    // Both hold four channels a pixel, hence the step of 4 * x.
    if (image.format() == QImage::Format_RGBA16FPx4) {
        const auto *p = reinterpret_cast<const qfloat16 *>(image.constScanLine(y)) + 4 * x;
        return {float(p[0]), float(p[1]), float(p[2])};
    }
    const auto *p = reinterpret_cast<const float *>(image.constScanLine(y)) + 4 * x;
    return {p[0], p[1], p[2]};
}

// Copies the bits instead of converting the number: 0x3c00 becomes 1.0, not 15360.
float halfValue(quint16 bits)
{
    qfloat16 value;
    std::memcpy(static_cast<void *>(&value), &bits, sizeof bits);
    return float(value);
}

// Rows split among the cores, each band on a thread of its own.
template <typename Rows>
void inBands(int height, Rows rows)
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that one
    // thread.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 16);
    // Rounded up so that no rows are left over: 100 rows on 16 threads make bands of 7, the
    // fifteenth and last holding 2.
    const int band = (height + threads - 1) / threads;
    if (threads == 1 || height < 64) {
        rows(0, height);
        return;
    }
    std::vector<std::thread> running;
    for (int top = band; top < height; top += band)
        running.emplace_back(rows, top, std::min(height, top + band));
    // The calling thread draws the first band itself, then joins the others before returning,
    // because `rows` refers to the caller's local variables.
    rows(0, std::min(height, band));
    for (std::thread &thread : running)
        thread.join();
}

// What each half shows as at an exposure: its 8-bit code, or -1 for NaN,
// -2 for +inf and -3 for -inf (whose pixels show in a colour of their own).
std::vector<std::int16_t> halfCodes(double scale)
{
    // Indexed by the raw 16 bits of a half, so a pixel's channel is looked up without being
    // converted.
    std::vector<std::int16_t> codes(65536);
    for (std::uint32_t bits = 0; bits < 65536; ++bits) {
        const float value = halfValue(quint16(bits));
        if (std::isnan(value))
            codes[bits] = -1;
        else if (std::isinf(value))
            codes[bits] = value > 0 ? -2 : -3;
        else
            codes[bits] = std::int16_t(shownByte(value * scale));
    }
    return codes;
}

} // namespace

Picture::Picture(QImage image)
    : _float(floatFormat(image.format()))
{
    // Both this and _float are worked out before the image is moved from.
    const bool kept = image.format() == QImage::Format_RGBA32FPx4 || image.format() == QImage::Format_RGBA16FPx4;
    _pixels = _float && !kept ? image.convertToFormat(QImage::Format_RGBA32FPx4) : std::move(image);
}

Color Picture::value(QPoint pixel, int size) const
{
    if (!_pixels.valid(pixel))
        return Color();
    if (!_float)
        return stopColorOf(sampleSquare(_pixels, pixel, size));
    // Sizes below 1 count as 1, and an even size widens to the next odd one: 4 gives half 2, a
    // square 5 across.
    const int half = std::max(size, 1) / 2;
    const QRect square = QRect(pixel.x() - half, pixel.y() - half, 2 * half + 1, 2 * half + 1).intersected(_pixels.rect());
    double sums[3] = {0.0, 0.0, 0.0};
    for (int y = square.top(); y <= square.bottom(); ++y)
        for (int x = square.left(); x <= square.right(); ++x) {
            const std::array<float, 3> p = floatPixel(_pixels, x, y);
            sums[0] += p[0], sums[1] += p[1], sums[2] += p[2];
        }
    const double count = double(square.width()) * square.height();
    return Color(float(sums[0] / count), float(sums[1] / count), float(sums[2] / count));
}

Color Picture::stopOf(const Color &value) const
{
    // Only float pictures hold linear values; encoding an integer picture's would apply the curve
    // twice.
    return _float ? encoded(value) : value;
}

Color Picture::encoded(const Color &linear)
{
    return Color(float(linearToSrgb(linear._color.r)), float(linearToSrgb(linear._color.g)),
                 float(linearToSrgb(linear._color.b)));
}

QColor Picture::shown(QPoint pixel, int size, double exposure) const
{
    if (!_pixels.valid(pixel))
        return {};
    if (!_float)
        return sampleSquare(_pixels, pixel, size);
    // The mean is taken in linear light, before the curve: a square half at 0 and half at 1
    // averages 0.5 and shows as 188 at exposure 0, not 128.
    return shownColor(value(pixel, size), exposure);
}

QColor Picture::shownColor(const Color &value, double exposure)
{
    const glm::vec3 &v = value._color;
    // Tested ahead of the infinities, so a colour with both a NaN and an infinity shows magenta.
    if (std::isnan(v.r) || std::isnan(v.g) || std::isnan(v.b))
        return QColor(255, 0, 255);
    if (std::isinf(v.r) || std::isinf(v.g) || std::isinf(v.b)) {
        // One +inf is enough for white, even beside a -inf in another channel.
        const bool positive = v.r == INFINITY || v.g == INFINITY || v.b == INFINITY;
        return positive ? QColor(255, 255, 255) : QColor(0, 0, 0);
    }
    // Each stop doubles the light: 0.25 at exposure 1 is scaled to 0.5 and shows as 188.
    const double scale = std::exp2(exposure);
    return QColor(shownByte(v.r * scale), shownByte(v.g * scale), shownByte(v.b * scale));
}

QImage Picture::shownImage(double exposure, QImage reuse) const
{
    // Shares the pixels with the picture instead of copying them; `reuse` and the exposure play no
    // part.
    if (!_float)
        return _pixels;
    // The image drawn into must have no other owner: scanLine detaches a shared image, which the
    // bands would then do at the same time from several threads. Old contents do not matter, as
    // every pixel is overwritten.
    const bool reusable = reuse.size() == _pixels.size() && reuse.format() == QImage::Format_RGB32 && reuse.isDetached();
    QImage shown = reusable ? std::move(reuse) : newLargeImage(_pixels.size(), QImage::Format_RGB32);
    const double scale = std::exp2(exposure);
    const int width = _pixels.width();
    if (_pixels.format() == QImage::Format_RGBA16FPx4) {
        // The table depends on the exposure, so each call makes it anew, before the bands start to
        // read it.
        const std::vector<std::int16_t> codes = halfCodes(scale);
        inBands(_pixels.height(), [&](int top, int bottom) {
            for (int y = top; y < bottom; ++y) {
                auto *out = reinterpret_cast<QRgb *>(shown.scanLine(y));
                const auto *p = reinterpret_cast<const quint16 *>(_pixels.constScanLine(y));
                for (int x = 0; x < width; ++x, p += 4) {
                    const int r = codes[p[0]], g = codes[p[1]], b = codes[p[2]];
                    // A negative code sets the sign bit of the OR, so one comparison checks all
                    // three channels: 12 | 200 | -2 is -2, and the pixel goes to shownColor.
                    if ((r | g | b) >= 0)
                        out[x] = qRgb(r, g, b);
                    else
                        out[x] = shownColor(Color(halfValue(p[0]), halfValue(p[1]), halfValue(p[2])),
                                            exposure)
                                     .rgb();
                }
            }
        });
        return shown;
    }
    inBands(_pixels.height(), [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            auto *out = reinterpret_cast<QRgb *>(shown.scanLine(y));
            const auto *p = reinterpret_cast<const float *>(_pixels.constScanLine(y));
            for (int x = 0; x < width; ++x, p += 4) {
                // The test must come before shownByte, which would show a NaN as 0 and +inf as 255
                // in its own channel only, like an ordinary colour.
                if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))
                    out[x] = qRgb(shownByte(p[0] * scale), shownByte(p[1] * scale), shownByte(p[2] * scale));
                else
                    out[x] = shownColor(Color(p[0], p[1], p[2]), exposure).rgb();
            }
        }
    });
    return shown;
}

} // namespace quillet
