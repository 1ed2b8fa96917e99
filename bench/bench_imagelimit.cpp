// What untrusted pictures cost to take in, at the limits: the slowest a
// taken picture of each bounded format decodes, and how soon the bombs are
// refused. A taken picture should decode within a few seconds (the JPEG of
// the most scans takes longest: 100 passes over 64 megapixels); a refusal
// should take milliseconds.
#include "intake/imagelimit.h"
#include "intake/jpegscans.h"
#include "qtbenchmarkmain.h"

#include "../tests/testimages.h"

#include <QBuffer>
#include <QImageWriter>

#include <cstdint>
#include <stdexcept>

namespace {

QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setCompression(9);
    writer.write(image);
    return bytes;
}

// A flat picture compresses to little: the most a small file can ask.
QImage flat(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    image.fill(QColor(40, 90, 200));
    return image;
}

// A progressive greyscale JPEG of 8192 x 8192, its last scan repeated up to
// the most scans taken.
QByteArray mostScansJpeg()
{
    return withScans(encoded(flat(8192, 8192, QImage::Format_Grayscale8), "jpeg", true), quillet::MostJpegScans);
}

// A GIF of 4096 x 4096 whose codes emit nearly the most pixels taken.
QByteArray mostEmittingGif()
{
    const std::int64_t pixels = std::int64_t(4096) * 4096;
    const std::int64_t building = std::int64_t(3839) * 3840 / 2;
    const int repeats = int((quillet::mostGifPixelsEmitted(pixels) - building) / 3839) - 1;
    return gifOfLongCodes(4096, 4096, repeats);
}

void BM_DecodeTheCostliestTaken(benchmark::State &state, const QByteArray &bytes)
{
    std::int64_t decoded = 0;
    for (auto _ : state)
        decoded += !quillet::decodeUntrustedImage(bytes).isNull();
    if (decoded != state.iterations())
        state.SkipWithError("the picture was not taken");
    state.counters["encoded_KiB"] = double(bytes.size()) / 1024.0;
}
BENCHMARK_CAPTURE(BM_DecodeTheCostliestTaken, Png8192RGBA, encoded(flat(8192, 8192, QImage::Format_ARGB32), "png"))
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_DecodeTheCostliestTaken, Jpeg8192Grey100Scans, mostScansJpeg())
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_DecodeTheCostliestTaken, Gif4096MostPixelsEmitted, mostEmittingGif())
    ->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_DecodeTheCostliestTaken, Bmp8192, encoded(flat(8192, 8192, QImage::Format_RGB32), "bmp"))
    ->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefuseABomb(benchmark::State &state, const QByteArray &bytes)
{
    std::int64_t refused = 0;
    for (auto _ : state) {
        try {
            quillet::decodeUntrustedImage(bytes);
        } catch (const std::runtime_error &) {
            ++refused;
        }
    }
    if (refused != state.iterations())
        state.SkipWithError("the bomb was taken");
    state.counters["encoded_KiB"] = double(bytes.size()) / 1024.0;
}
// 10,000 scans (minutes to decode at 8192 x 8192), a megabyte of the longest
// GIF code for one pixel (ten seconds).
BENCHMARK_CAPTURE(BM_RefuseABomb, Jpeg10000Scans, progressiveJpeg(10000))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefuseABomb, GifOfAMegabyteOfLongCodes, gifOfLongCodes(1, 1, 700000))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return runQtBenchmarks(argc, argv);
}
