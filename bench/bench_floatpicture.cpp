// Opening a 4096 x 2048 render, half-float OpenEXR, and showing it at an
// exposure change, against opening a 4096 x 2048 8-bit PNG: what a float
// picture costs over an ordinary one.
#include "intake/floatreaders.h"
#include "intake/imagelimit.h"
#include "intake/picture.h"

#include "../tests/exrfile.h"

#include <ImfChannelList.h>
#include <ImfHeader.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfRgbaFile.h>
#include <half.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr int Width = 4096;
constexpr int Height = 2048;

float light(int x, int y, int channel)
{
    return 0.05f + 3.0f * float(x) / Width * (1.0f + 0.3f * float(channel)) + 0.5f * std::sin(float(y) * 0.01f);
}

const QByteArray &halfExr()
{
    static const QByteArray bytes = [] {
        Imf::Header header(Width, Height);
        header.compression() = Imf::ZIP_COMPRESSION;
        std::vector<std::vector<half>> channels(3, std::vector<half>(std::size_t(Width) * Height));
        Imf::FrameBuffer frame;
        const char *names[] = {"R", "G", "B"};
        for (int c = 0; c < 3; ++c) {
            for (int y = 0; y < Height; ++y)
                for (int x = 0; x < Width; ++x)
                    channels[std::size_t(c)][std::size_t(y) * Width + std::size_t(x)] = half(light(x, y, c));
            header.channels().insert(names[c], Imf::Channel(Imf::HALF));
            frame.insert(names[c], Imf::Slice(Imf::HALF, reinterpret_cast<char *>(channels[std::size_t(c)].data()), sizeof(half),
                                              sizeof(half) * Width));
        }
        return writtenExr(header, frame);
    }();
    return bytes;
}

const QByteArray &png()
{
    static const QByteArray bytes = [] {
        QImage image(Width, Height, QImage::Format_RGB32);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                image.setPixel(x, y, qRgb(x * 255 / Width, (x + y) % 256, y * 255 / Height));
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return encoded;
    }();
    return bytes;
}

// The render as File > Open reads it; a null picture, and the benchmark
// skipped, when it does not read.
quillet::Picture openedExr(benchmark::State &state)
{
    const quillet::FloatPictureRead read = quillet::readFloatPicture(halfExr(), quillet::LargestOpenedImageBytes, false);
    const QImage *image = std::get_if<QImage>(&read);
    if (!image) {
        state.SkipWithError("the EXR did not read");
        return {};
    }
    return quillet::Picture(*image);
}

void BM_OpenHalfExr(benchmark::State &state)
{
    // The file is made once, before the clock starts.
    benchmark::DoNotOptimize(halfExr().size());
    std::int64_t pixels = 0;
    for (auto _ : state) {
        const quillet::Picture picture = openedExr(state);
        if (picture.isNull())
            return;
        benchmark::DoNotOptimize(picture.shownImage(0.0));
        pixels += std::int64_t(picture.pixels().width()) * picture.pixels().height();
    }
    state.counters["pixels"] = double(pixels);
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_OpenHalfExr)->Unit(benchmark::kMillisecond);

// The same file through OpenEXR's own RGBA interface into its half
// pixels: what the library takes, for BM_OpenHalfExr to be held to (within
// 1.2 times, in one run).
void BM_OpenHalfExrByTheLibrary(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("render.exr"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(halfExr()) != halfExr().size()) {
        state.SkipWithError("the file was not written");
        return;
    }
    file.close();
    std::int64_t pixels = 0;
    for (auto _ : state) {
        Imf::RgbaInputFile in(path.toLocal8Bit().constData());
        const Imath::Box2i window = in.dataWindow();
        const int width = window.max.x - window.min.x + 1;
        const int height = window.max.y - window.min.y + 1;
        std::vector<Imf::Rgba> read(std::size_t(width) * std::size_t(height));
        in.setFrameBuffer(read.data() - window.min.x - window.min.y * width, 1, std::size_t(width));
        in.readPixels(window.min.y, window.max.y);
        benchmark::DoNotOptimize(read.data());
        pixels += std::int64_t(width) * height;
    }
    if (pixels == 0) {
        state.SkipWithError("nothing was read");
        return;
    }
    state.counters["pixels"] = double(pixels);
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_OpenHalfExrByTheLibrary)->Unit(benchmark::kMillisecond);

void BM_ExposureChange(benchmark::State &state)
{
    const quillet::Picture picture = openedExr(state);
    if (picture.isNull())
        return;
    std::int64_t shown = 0;
    double exposure = 0.0;
    // As the picker does: the image shown before last is drawn into.
    QImage current, spare;
    for (auto _ : state) {
        exposure = exposure == 0.0 ? -1.0 / 3.0 : 0.0;
        QImage image = picture.shownImage(exposure, std::exchange(spare, QImage()));
        shown += std::int64_t(image.width()) * image.height();
        benchmark::DoNotOptimize(image.constBits());
        spare = std::exchange(current, std::move(image));
    }
    state.counters["pixels"] = double(shown);
    state.SetItemsProcessed(shown);
}
BENCHMARK(BM_ExposureChange)->Unit(benchmark::kMillisecond);

// One copy of the same picture's pixels, for BM_ExposureChange to be held
// to (within 4 times, in one run).
void BM_CopyOfThePixels(benchmark::State &state)
{
    const quillet::Picture picture = openedExr(state);
    if (picture.isNull())
        return;
    const QImage &pixels = picture.pixels();
    std::vector<uchar> copy(std::size_t(pixels.sizeInBytes()));
    std::int64_t copied = 0;
    for (auto _ : state) {
        std::memcpy(copy.data(), pixels.constBits(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        copied += std::int64_t(pixels.width()) * pixels.height();
    }
    state.counters["pixels"] = double(copied);
    state.counters["bytes_per_pixel"] = double(pixels.depth()) / 8.0;
    state.SetItemsProcessed(copied);
}
BENCHMARK(BM_CopyOfThePixels)->Unit(benchmark::kMillisecond);

void BM_OpenPng(benchmark::State &state)
{
    benchmark::DoNotOptimize(png().size());
    std::int64_t pixels = 0;
    for (auto _ : state) {
        const QImage image = QImage::fromData(png(), "PNG");
        if (image.isNull()) {
            state.SkipWithError("the PNG did not read");
            return;
        }
        const quillet::Picture picture(image);
        benchmark::DoNotOptimize(picture.shownImage(0.0));
        pixels += std::int64_t(image.width()) * image.height();
    }
    state.counters["pixels"] = double(pixels);
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_OpenPng)->Unit(benchmark::kMillisecond);

// Peak memory of a float reader, in a child process so that nothing else
// of this one counts: the growth of the resident set over the read, against
// the picture it makes and the file it reads. Each reader should stay
// within the two (the limit holds the picture; the file is the caller's).
QByteArray radianceRuns(int width, int height)
{
    QByteArray bytes = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + QByteArray::number(height) + " +X " + QByteArray::number(width) + "\n";
    for (int y = 0; y < height; ++y) {
        bytes += char(2), bytes += char(2), bytes += char(width >> 8), bytes += char(width & 0xff);
        for (int c = 0; c < 4; ++c)
            for (int left = width; left > 0; left -= 127)
                bytes += char(128 + std::min(left, 127)), bytes += char(c == 3 ? 130 : (y + c * 50) % 256);
    }
    return bytes;
}

long statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').front().toLong();
    return -1;
}

void BM_RadiancePeakMemory(benchmark::State &state)
{
    const QByteArray file = radianceRuns(8192, 4096);
    const double pictureMiB = 8192.0 * 4096.0 * 16.0 / double(1 << 20);
    double peakMiB = 0.0;
    std::int64_t reads = 0;
    for (auto _ : state) {
        int pipe[2];
        if (::pipe(pipe) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            // The peak from here on.
            QFile clear(QStringLiteral("/proc/self/clear_refs"));
            if (clear.open(QIODevice::WriteOnly))
                clear.write("5");
            clear.close();
            const long before = statusKiB("VmRSS:");
            const quillet::FloatPictureRead read = quillet::readFloatPicture(file, quillet::LargestOpenedImageBytes, false);
            const long peak = statusKiB("VmHWM:");
            const double grown = std::holds_alternative<QImage>(read) && before >= 0 && peak >= 0 ? double(peak - before) / 1024.0 : -1.0;
            [[maybe_unused]] const auto written = ::write(pipe[1], &grown, sizeof grown);
            ::_exit(0);
        }
        ::close(pipe[1]);
        double grown = -1.0;
        const bool got = ::read(pipe[0], &grown, sizeof grown) == sizeof grown;
        ::close(pipe[0]);
        ::waitpid(child, nullptr, 0);
        if (!got || grown < 0.0) {
            state.SkipWithError("the Radiance picture did not read");
            return;
        }
        peakMiB = std::max(peakMiB, grown);
        ++reads;
    }
    state.counters["reads"] = double(reads);
    state.counters["peak_MiB"] = peakMiB;
    state.counters["picture_MiB"] = pictureMiB;
    state.counters["file_MiB"] = double(file.size()) / double(1 << 20);
    state.counters["peak_over_picture_and_file"] = peakMiB / (pictureMiB + double(file.size()) / double(1 << 20));
}
BENCHMARK(BM_RadiancePeakMemory)->Iterations(2)->Unit(benchmark::kMillisecond);

// An OpenEXR file of as many one-pixel depth parts as fit in 1 MiB, then
// no colour: refused within 0.2 s (each part's header and offsets were
// once read, by three readers, before the refusal).
QByteArray manyParts(int count)
{
    std::vector<Imf::Header> headers(std::size_t(count), Imf::Header(1, 1));
    for (int k = 0; k < count; ++k) {
        headers[std::size_t(k)].setName(std::to_string(k));
        headers[std::size_t(k)].setType(Imf::SCANLINEIMAGE);
        headers[std::size_t(k)].compression() = Imf::NO_COMPRESSION;
        headers[std::size_t(k)].channels().insert("Z", Imf::Channel(Imf::FLOAT));
    }
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("parts.exr")).toStdString();
    {
        Imf::MultiPartOutputFile out(path.c_str(), headers.data(), count);
        float depth = 1.0f;
        Imf::FrameBuffer frame;
        frame.insert("Z", Imf::Slice(Imf::FLOAT, reinterpret_cast<char *>(&depth), 4, 4));
        for (int k = 0; k < count; ++k) {
            Imf::OutputPart part(out, k);
            part.setFrameBuffer(frame);
            part.writePixels(1);
        }
    }
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void BM_RefuseManyParts(benchmark::State &state)
{
    const QByteArray bytes = manyParts(int(state.range(0)));
    if (bytes.isEmpty() || bytes.size() > (1 << 20)) {
        state.SkipWithError("the file was not written within 1 MiB");
        return;
    }
    std::int64_t refused = 0;
    for (auto _ : state) {
        const quillet::FloatPictureRead read = quillet::readFloatPicture(bytes, quillet::LargestOpenedImageBytes, true);
        refused += std::holds_alternative<quillet::FloatPictureFailure>(read);
    }
    if (refused != state.iterations())
        state.SkipWithError("a file without colour was read");
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_RefuseManyParts)->Arg(256)->Arg(2500)->Unit(benchmark::kMillisecond);

} // namespace
