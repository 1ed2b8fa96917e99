/*
 * Checks the readers that turn the bytes of OpenEXR, Radiance and PFM files into a QImage or a
 * failure with its reason. The tests make most files themselves, in memory or in a temporary
 * folder, from values they know, and read them back either through readFloatPicture, which picks
 * the format from the content, or through the reader of one format. readImage() and refusal()
 * unpack the two outcomes, and pixelOf() and valuesOf() fetch the floats to compare. Refusals are
 * mostly checked by their exact text, so a changed message has to be changed here too.
 */
#include "intake/floatreaders.h"

#include "casename.h"
#include "exrfile.h"

#include <ImfChannelList.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfRgbaFile.h>
#include <ImfTileDescription.h>
#include <half.h>

#include <QtEndian>

#include <QFloat16>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// 256 MiB, ample for the pictures that should be read. Tests of the limit pass a smaller one, or a
// header whose size goes far beyond this.
constexpr std::int64_t Limit = std::int64_t(256) << 20;

// Values a picture of light holds: tiny, ordinary, far above 1, and the
// ones no colour is.
const std::vector<float> Values = {0.0f, 1.0f, 4.25f, 0.1f, 1e-4f, 65504.0f, 1e5f, -0.5f,
                                   std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};

// Spreads Values over the picture so that neighbours differ: a column moves 3 places, a row 7 and
// a channel 1, modulo 10. Pixel (3, 1), channel 0 gives 9 + 7 = 16, place 6, which is 1e5. As 3
// and 10 share no factor, ten columns in a row go through all ten values, NaN and infinity
// included.
float valueAt(int x, int y, int channel)
{
    return Values[std::size_t((x * 3 + y * 7 + channel) % int(Values.size()))];
}

// Bit for bit, NaN equal to NaN.
bool same(float a, float b)
{
    // Comparing bytes tells -0 from 0, which == would not. The second half accepts NaNs of
    // different bits, since a conversion between half and float may change them.
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Valid for images of four 32-bit floats per pixel; half images go through valuesOf(). The pointer
// leads into the image's own memory, so the image has to outlive it.
const float *pixelOf(const QImage &image, int x, int y)
{
    return reinterpret_cast<const float *>(image.constScanLine(y)) + 4 * x;
}

// A pixel's four values, from half or single floats.
std::array<float, 4> valuesOf(const QImage &image, int x, int y)
{
    // Whatever is not the half format is taken as four 32-bit floats, so an image of a third
    // format must not be passed.
    if (image.format() != QImage::Format_RGBA16FPx4) {
        const float *p = pixelOf(image, x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    const auto *p = reinterpret_cast<const qfloat16 *>(image.constScanLine(y)) + 4 * x;
    return {float(p[0]), float(p[1]), float(p[2]), float(p[3])};
}

// On a failure this records the reason and returns a null image, and the test goes on. Callers
// therefore assert the size, or that the image is not null, before they touch a pixel.
QImage readImage(const quillet::FloatPictureRead &read)
{
    if (const auto *failed = std::get_if<quillet::FloatPictureFailure>(&read)) {
        ADD_FAILURE() << failed->why.toStdString();
        return {};
    }
    return std::get<QImage>(read);
}

// Returns an empty string for a picture that was read. A test that expects a refusal thus fails on
// a success as well as on another reason.
QString refusal(const quillet::FloatPictureRead &read)
{
    const auto *failed = std::get_if<quillet::FloatPictureFailure>(&read);
    return failed ? failed->why : QString();
}

// One kind of file to write: how its samples are stored, whether in tiles or scanlines, and its
// channels.
struct ExrCase {
    const char *what;
    Imf::PixelType type;
    bool tiled;
    // Each letter becomes a channel of its own.
    const char *channels; // "RGB", "RGBA" or "Y"
};

class ExrFiles : public ::testing::TestWithParam<ExrCase> {};

// OpenEXR's own writer makes the file; every pixel comes back as the file
// holds it (half values as half holds them), over a data window that
// starts at (-3, -2).
TEST_P(ExrFiles, EveryPixelReadBackExactly)
{
    const ExrCase &c = GetParam();
    // Neither side is a multiple of the tile size 4: 13 = 3 x 4 + 1 and 6 = 4 + 2, so the tiled
    // files have cut-off tiles at the right and the bottom.
    const int width = 13;
    const int height = 6;
    // The maximum of an OpenEXR window is inclusive, hence the - 1: the window runs from (-3, -2)
    // to (9, 3).
    const Imath::Box2i window(Imath::V2i(-3, -2), Imath::V2i(-3 + width - 1, -2 + height - 1));
    Imf::Header header(window, window);
    const std::string names = c.channels;
    for (const char name : names)
        header.channels().insert(std::string(1, name), Imf::Channel(c.type));
    if (c.tiled)
        header.setTileDescription(Imf::TileDescription(4, 4, Imf::ONE_LEVEL));
    // Gives the two layouts different compressions, so two decoders are exercised.
    header.compression() = c.tiled ? Imf::ZIP_COMPRESSION : Imf::PIZ_COMPRESSION;

    // One buffer per channel, as the file's type.
    std::vector<std::vector<float>> floats(names.size(), std::vector<float>(std::size_t(width * height)));
    // Both buffers are filled whatever the type, and the half one gives the expected values for
    // half files: 1e5 is beyond the largest half, 65504, and turns into infinity there.
    std::vector<std::vector<half>> halves(names.size(), std::vector<half>(std::size_t(width * height)));
    Imf::FrameBuffer frame;
    for (std::size_t k = 0; k < names.size(); ++k) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                floats[k][std::size_t(y * width + x)] = valueAt(x, y, int(k));
                halves[k][std::size_t(y * width + x)] = half(valueAt(x, y, int(k)));
            }
        const std::size_t size = c.type == Imf::HALF ? sizeof(half) : sizeof(float);
        char *base = c.type == Imf::HALF ? reinterpret_cast<char *>(halves[k].data()) : reinterpret_cast<char *>(floats[k].data());
        // OpenEXR finds pixel (x, y) at base + x * xStride + y * yStride with the coordinates of
        // the window, so the base has to be shifted until the window's corner falls on the
        // buffer's first element. Here min.x + min.y * width is -3 - 26 = -29, and the base moves
        // 29 elements forward.
        base -= (window.min.x + window.min.y * std::ptrdiff_t(width)) * std::ptrdiff_t(size);
        frame.insert(std::string(1, names[k]), Imf::Slice(c.type, base, size, size * std::size_t(width)));
    }
    const QByteArray bytes = writtenExr(header, frame);
    // The format is recognised from the bytes alone, as no file name is passed.
    ASSERT_EQ(quillet::floatFormatOf(bytes), quillet::FloatFormat::OpenExr);

    // The flag must not change the result: the same pixels are expected with it and without it.
    for (const bool untrusted : {false, true}) {
        const QImage image = readImage(quillet::readFloatPicture(bytes, Limit, untrusted));
        ASSERT_EQ(image.size(), QSize(width, height)) << c.what;
        // Half files arrive as half, as they are stored; others as floats.
        ASSERT_EQ(image.format(), c.type == Imf::HALF ? QImage::Format_RGBA16FPx4 : QImage::Format_RGBA32FPx4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::array<float, 4> pixel = valuesOf(image, x, y);
                for (int channel = 0; channel < 4; ++channel) {
                    // A grey file has one buffer, which must come back in red, green and blue
                    // alike.
                    const std::size_t from = names == "Y" ? 0 : std::size_t(channel);
                    float expected = 1.0f;
                    // Without an A channel the expected alpha stays 1. The condition also keeps
                    // from, which is 3 for alpha, from indexing past the three buffers of an RGB
                    // file.
                    if (channel < 3 || names == "RGBA")
                        expected = c.type == Imf::HALF ? float(halves[from][std::size_t(y * width + x)])
                                                       : floats[from][std::size_t(y * width + x)];
                    // same() instead of EXPECT_EQ, because NaN does not equal itself.
                    EXPECT_TRUE(same(pixel[channel], expected))
                        << c.what << " at (" << x << ", " << y << ") channel " << channel << ": " << pixel[channel] << " for "
                        << expected;
                }
            }
    }
}

// Half and float, tiles and scanlines are spread over the three channel sets, so each set is read
// once from each sample type.
INSTANTIATE_TEST_SUITE_P(Table, ExrFiles,
                         ::testing::Values(ExrCase{"half RGB scanlines", Imf::HALF, false, "RGB"},
                                           ExrCase{"float RGBA scanlines", Imf::FLOAT, false, "RGBA"},
                                           ExrCase{"half RGBA tiles", Imf::HALF, true, "RGBA"},
                                           ExrCase{"float RGB tiles", Imf::FLOAT, true, "RGB"},
                                           ExrCase{"float grey", Imf::FLOAT, false, "Y"},
                                           ExrCase{"half grey tiles", Imf::HALF, true, "Y"}),
                         CaseName());

// Writes a file whose named channels all take their samples from one buffer filled with 0.25. The
// header may declare more channels than are named here; OpenEXR fills those with zeros. Named
// channels have to be FLOAT in the header, as the slices are.
QByteArray exrOf(const Imf::Header &header, const std::vector<std::string> &channels)
{
    const Imath::Box2i window = header.dataWindow();
    const int width = window.max.x - window.min.x + 1;
    const int height = window.max.y - window.min.y + 1;
    std::vector<float> zeros(std::size_t(width) * std::size_t(height), 0.25f);
    Imf::FrameBuffer frame;
    // The same shift of the base as in ExrFiles, with 4 for the size of a float; it is zero for
    // windows that start at (0, 0).
    char *base = reinterpret_cast<char *>(zeros.data()) - (window.min.x + window.min.y * std::ptrdiff_t(width)) * 4;
    for (const std::string &name : channels)
        frame.insert(name, Imf::Slice(Imf::FLOAT, base, 4, 4 * std::size_t(width)));
    return writtenExr(header, frame);
}

TEST(ExrRefusals, OtherChannelsBrokenFilesAndLyingSizes)
{
    // The message lists the channels in the order of OpenEXR's channel list, which is sorted by
    // name with capitals first, so N.x and N.y come before depth.
    Imf::Header gbuffer(4, 3);
    for (const char *name : {"N.x", "N.y", "depth"})
        gbuffer.channels().insert(name, Imf::Channel(Imf::FLOAT));
    const QByteArray normals = exrOf(gbuffer, {"N.x", "N.y", "depth"});
    EXPECT_EQ(refusal(quillet::readOpenExr(normals, Limit, false)),
              QStringLiteral("no R, G and B or Y channels in the default layer; it holds N.x, N.y, depth"));

    Imf::Header plain(64, 64);
    for (const char *name : {"R", "G", "B"})
        plain.channels().insert(name, Imf::Channel(Imf::FLOAT));
    const QByteArray whole = exrOf(plain, {"R", "G", "B"});
    // The whole file must read first; otherwise the refusals of its cut copies would show nothing.
    ASSERT_FALSE(readImage(quillet::readOpenExr(whole, Limit, true)).isNull());
    // From the magic number and version field alone up to a file that lacks just its last byte.
    for (const qsizetype cut : {qsizetype(8), qsizetype(200), whole.size() / 2, whole.size() - 1}) {
        for (const bool untrusted : {false, true})
            EXPECT_FALSE(refusal(quillet::readOpenExr(whole.left(cut), Limit, untrusted)).isEmpty())
                << "cut at " << cut << (untrusted ? ", untrusted" : "");
    }
    // An attribute that claims more bytes than the file holds: the library
    // would reserve them all before finding out (found by the fuzzer).
    QByteArray huge = whole.left(8) + QByteArray("comments\0string\0", 16) + QByteArray("\xff\xff\xff\x7f", 4) + "short";
    // The four length bytes are little-endian and give 2147483647, the largest signed 32-bit
    // number, while five bytes follow. Both values of the flag must end in the same message.
    for (const bool untrusted : {false, true})
        EXPECT_EQ(refusal(quillet::readOpenExr(huge, Limit, untrusted)), QStringLiteral("the OpenEXR header does not read"));
    // A header that promises more than the limit is refused before a pixel
    // is read: 64 x 64 floats are 64 KiB.
    EXPECT_TRUE(refusal(quillet::readOpenExr(whole, 32 << 10, false)).contains(QStringLiteral("over the")));

    // Channels never shown are decompressed all the same: they count
    // against the limit, before any is. 64 x 64 of 67 float channels are
    // 1 MiB and more; R, G and B alone are within it.
    Imf::Header wide(64, 64);
    // 64 extra channels and R, G, B make 67, and 64 x 64 x 67 x 4 = 1097728 bytes, just over the
    // limit of 1048576. R, G and B alone take 49152.
    std::vector<std::string> extra;
    for (int k = 0; k < 64; ++k)
        extra.push_back("extra" + std::to_string(k));
    for (const char *name : {"R", "G", "B"})
        wide.channels().insert(name, Imf::Channel(Imf::FLOAT));
    for (const std::string &name : extra)
        wide.channels().insert(name, Imf::Channel(Imf::FLOAT));
    // The extra channels are in the header but not among the names passed, so they are written as
    // zeros. They count all the same, because the limit goes by the header.
    const QByteArray many = exrOf(wide, {"R", "G", "B"});
    const QString refused = refusal(quillet::readOpenExr(many, 1 << 20, true));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("its 67 channels hold 1 MiB over the data window"))) << refused.toStdString();
    // The same limit lets the file without extra channels through, so the refusal above is due to
    // them.
    EXPECT_FALSE(readImage(quillet::readOpenExr(whole, 1 << 20, true)).isNull());
}

// Luminance and chroma, as written with WRITE_YCA: read as colour, the
// very values OpenEXR's RGBA interface gives for the file.
TEST(ExrFiles, LuminanceAndChromaReadAsColour)
{
    constexpr int Width = 20;
    constexpr int Height = 10;
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("yca.exr")).toStdString();
    {
        // One colour all over, so halving the resolution of the chroma loses next to nothing and
        // the tolerance below can be small. The block around the writer matters: the file is
        // complete once the writer is destroyed, and it is read after that.
        std::vector<Imf::Rgba> pixels(std::size_t(Width) * Height, Imf::Rgba(1.0f, 0.2f, 0.1f, 1.0f));
        Imf::RgbaOutputFile out(path.c_str(), Imf::Header(Width, Height), Imf::WRITE_YCA);
        // The RGBA interface counts strides in pixels, not in bytes as Imf::Slice does.
        out.setFrameBuffer(pixels.data(), 1, Width);
        out.writePixels(Height);
    }
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::vector<Imf::Rgba> expected(std::size_t(Width) * Height);
    {
        Imf::RgbaInputFile in(path.c_str());
        in.setFrameBuffer(expected.data(), 1, Width);
        // Both scanline numbers are inclusive, hence Height - 1.
        in.readPixels(0, Height - 1);
    }
    const QImage image = readImage(quillet::readOpenExr(bytes, Limit, true));
    ASSERT_EQ(image.size(), QSize(Width, Height));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const std::array<float, 4> pixel = valuesOf(image, x, y);
            const Imf::Rgba &e = expected[std::size_t(y * Width + x)];
            // Compared exactly: the reader has to rebuild the colour by the same arithmetic as the
            // library, not merely come close.
            EXPECT_EQ(pixel[0], float(e.r)) << x << ", " << y;
            EXPECT_EQ(pixel[1], float(e.g)) << x << ", " << y;
            EXPECT_EQ(pixel[2], float(e.b)) << x << ", " << y;
        }
    // And those are the colour written, within what chroma keeps of it.
    EXPECT_NEAR(valuesOf(image, 5, 5)[0], 1.0f, 0.02f);
    EXPECT_NEAR(valuesOf(image, 5, 5)[1], 0.2f, 0.02f);
    EXPECT_NEAR(valuesOf(image, 5, 5)[2], 0.1f, 0.02f);
}

// Unsigned int channels read as floats alike, alone as mixed.
TEST(ExrFiles, UnsignedIntChannelsReadAsFloats)
{
    Imf::Header header(3, 2);
    for (const char *name : {"R", "G", "B"})
        header.channels().insert(name, Imf::Channel(Imf::UINT));
    std::vector<unsigned> values(6);
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = unsigned(k * 1000 + 7);
    Imf::FrameBuffer frame;
    // The three channels share one buffer: 4 bytes to the next pixel, 12 to the next row of three.
    for (const char *name : {"R", "G", "B"})
        frame.insert(name, Imf::Slice(Imf::UINT, reinterpret_cast<char *>(values.data()), 4, 12));
    const QImage image = readImage(quillet::readOpenExr(writtenExr(header, frame), Limit, true));
    ASSERT_EQ(image.size(), QSize(3, 2));
    // Pixel (2, 1) is value 1 * 3 + 2 = 5, so 5 * 1000 + 7. Pixel (1, 0) is value 1, and its blue
    // equals its red because of the shared buffer. The file has no A, so alpha is 1.
    EXPECT_EQ(valuesOf(image, 2, 1)[0], 5007.0f);
    EXPECT_EQ(valuesOf(image, 1, 0)[2], 1007.0f);
    EXPECT_EQ(valuesOf(image, 1, 0)[3], 1.0f);
}

// A render whose first part holds depth only: the first part with colour
// is read, and the picture says which.
TEST(ExrFiles, TheFirstPartWithColourIsRead)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("parts.exr")).toStdString();
    // A file of several parts needs a name of its own and a type in each header, so both are set
    // below for the two copies.
    std::vector<Imf::Header> headers(2, Imf::Header(4, 2));
    headers[0].setName("depth");
    headers[0].setType(Imf::SCANLINEIMAGE);
    headers[0].channels().insert("Z", Imf::Channel(Imf::FLOAT));
    headers[1].setName("beauty");
    headers[1].setType(Imf::SCANLINEIMAGE);
    for (const char *name : {"R", "G", "B"})
        headers[1].channels().insert(name, Imf::Channel(Imf::FLOAT));
    {
        // Destroyed at the end of the block, which completes the file before it is opened for
        // reading.
        Imf::MultiPartOutputFile out(path.c_str(), headers.data(), 2);
        std::vector<float> depth(8, 9.0f);
        std::vector<float> colour(8, 0.75f);
        Imf::FrameBuffer depthFrame;
        // 4 bytes to the next pixel and 4 x 4 = 16 to the next row; the 8 floats are the 4 x 2
        // pixels.
        depthFrame.insert("Z", Imf::Slice(Imf::FLOAT, reinterpret_cast<char *>(depth.data()), 4, 16));
        Imf::OutputPart first(out, 0);
        first.setFrameBuffer(depthFrame);
        first.writePixels(2);
        Imf::FrameBuffer colourFrame;
        for (const char *name : {"R", "G", "B"})
            colourFrame.insert(name, Imf::Slice(Imf::FLOAT, reinterpret_cast<char *>(colour.data()), 4, 16));
        Imf::OutputPart second(out, 1);
        second.setFrameBuffer(colourFrame);
        second.writePixels(2);
    }
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage image = readImage(quillet::readOpenExr(file.readAll(), Limit, true));
    ASSERT_EQ(image.size(), QSize(4, 2));
    EXPECT_EQ(valuesOf(image, 3, 1)[1], 0.75f);
    // The text counts parts from 1, whereas OpenEXR counts from 0: part 1 of the file is shown as
    // 2, followed by its name.
    EXPECT_EQ(image.text(QStringLiteral("OpenEXR part")), QStringLiteral("2 (beauty)"));
}

// Luminance and chroma in a later part, after a depth part: rebuilt as
// colour exactly as OpenEXR's RGBA interface rebuilds the same part alone.
TEST(ExrFiles, LuminanceAndChromaInALaterPartReadAsColour)
{
    constexpr int Width = 38;
    constexpr int Height = 24;
    QTemporaryDir folder;
    const std::string single = folder.filePath(QStringLiteral("yca.exr")).toStdString();
    {
        std::vector<Imf::Rgba> pixels;
        // Red changes with x, green with y and blue with both, so the chroma, stored at half
        // resolution, differs between neighbours. A reader that merely repeated the stored chroma
        // samples would not match the library's filtered result. The expected values are thus read
        // back with RgbaInputFile, not taken from pixels.
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                pixels.emplace_back(0.1f + 0.07f * float(x), 2.6f - 0.1f * float(y), 0.3f + 0.5f * float((x + y) % 3), 1.0f);
        Imf::RgbaOutputFile out(single.c_str(), Imf::Header(Width, Height), Imf::WRITE_YCA);
        out.setFrameBuffer(pixels.data(), 1, Width);
        out.writePixels(Height);
    }
    std::vector<Imf::Rgba> expected(std::size_t(Width) * Height);
    {
        Imf::RgbaInputFile in(single.c_str());
        in.setFrameBuffer(expected.data(), 1, Width);
        in.readPixels(0, Height - 1);
    }
    const std::string parts = folder.filePath(QStringLiteral("parts.exr")).toStdString();
    {
        // The second part takes over the header of the single file, with its luminance and chroma
        // channels and its compression. copyPixels() below requires these to match, and the input
        // has to stay open until it has run.
        Imf::InputFile yca(single.c_str());
        std::vector<Imf::Header> headers{Imf::Header(Width, Height), yca.header()};
        headers[0].setName("depth");
        headers[0].setType(Imf::SCANLINEIMAGE);
        headers[0].channels().insert("Z", Imf::Channel(Imf::FLOAT));
        headers[1].setName("beauty");
        headers[1].setType(Imf::SCANLINEIMAGE);
        Imf::MultiPartOutputFile out(parts.c_str(), headers.data(), 2);
        std::vector<float> depth(std::size_t(Width) * Height, 9.0f);
        Imf::FrameBuffer depthFrame;
        depthFrame.insert("Z", Imf::Slice(Imf::FLOAT, reinterpret_cast<char *>(depth.data()), 4, 4 * Width));
        Imf::OutputPart first(out, 0);
        first.setFrameBuffer(depthFrame);
        first.writePixels(Height);
        Imf::OutputPart second(out, 1);
        // Copies the stored pixel data without decoding it, so the part holds the very samples of
        // the single file and any difference has to come from the reader.
        second.copyPixels(yca);
    }
    QFile file(QString::fromStdString(parts));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage image = readImage(quillet::readOpenExr(file.readAll(), Limit, true));
    ASSERT_EQ(image.size(), QSize(Width, Height));
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const std::array<float, 4> pixel = valuesOf(image, x, y);
            const Imf::Rgba &e = expected[std::size_t(y * Width + x)];
            // ASSERT stops at the first wrong pixel, where EXPECT could print up to three failures
            // for each of 912 pixels.
            ASSERT_EQ(pixel[0], float(e.r)) << x << ", " << y;
            ASSERT_EQ(pixel[1], float(e.g)) << x << ", " << y;
            ASSERT_EQ(pixel[2], float(e.b)) << x << ", " << y;
        }
    // A reader that took the luminance alone would put the same value in all three channels.
    EXPECT_NE(valuesOf(image, 3, 3)[0], valuesOf(image, 3, 3)[2]) << "colour, not grey";
    EXPECT_EQ(image.text(QStringLiteral("OpenEXR part")), QStringLiteral("2 (beauty)"));
}

// Found by fuzzing: 456 bytes whose header declares an attribute of two
// gigabytes of a type the C library passes over; the C++ one reserved it
// (free here, seconds under the sanitizers). Refused before either reads.
// The second: 183 bytes whose channel list is shorter than it declares,
// so that the C++ reader reads the rest of the header from elsewhere, into
// a size of 1.8 GB.
TEST(ExrRefusals, AnAttributeLargerThanTheFile)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/huge-opaque-attribute.exr", "an attribute of the header declares 1952539649 bytes, more than the file or its type holds"},
        {"/channel-list-desync.exr", "an attribute of the header declares 73 bytes, more than the file or its type holds"},
    };
    // These files are stored with the tests rather than written here, since OpenEXR's writer would
    // not produce such headers.
    for (const auto &[name, why] : cases) {
        QFile file(QStringLiteral(QUILLET_TEST_DATA_DIR) + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const quillet::FloatPictureRead read = quillet::readOpenExr(file.readAll(), Limit, true);
        // Has to be an ASSERT: std::get on the next line throws if the variant holds a picture.
        ASSERT_TRUE(std::holds_alternative<quillet::FloatPictureFailure>(read)) << name;
        EXPECT_EQ(std::get<quillet::FloatPictureFailure>(read).why, QString::fromLatin1(why));
    }
}

// A file of more parts than are read is refused before any is read; one
// of as many is read to its end.
TEST(ExrRefusals, MorePartsThanAreRead)
{
    // Builds a file of count parts of one pixel each and returns its bytes. Only the last part has
    // a channel that can be shown, so a reader has to go past all the others to find it. The bytes
    // are read before the temporary folder goes away with the lambda's locals.
    const auto parts = [](int count) {
        std::vector<Imf::Header> headers(std::size_t(count), Imf::Header(1, 1));
        for (int k = 0; k < count; ++k) {
            headers[std::size_t(k)].setName(std::to_string(k));
            headers[std::size_t(k)].setType(Imf::SCANLINEIMAGE);
            headers[std::size_t(k)].channels().insert(k + 1 == count ? "Y" : "Z", Imf::Channel(Imf::FLOAT));
        }
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("parts.exr")).toStdString();
        {
            Imf::MultiPartOutputFile out(path.c_str(), headers.data(), count);
            // One float serves all parts; with a single pixel at (0, 0) the strides of 4 are never
            // stepped.
            float value = 0.5f;
            for (int k = 0; k < count; ++k) {
                Imf::FrameBuffer frame;
                frame.insert(k + 1 == count ? "Y" : "Z", Imf::Slice(Imf::FLOAT, reinterpret_cast<char *>(&value), 4, 4));
                Imf::OutputPart part(out, k);
                part.setFrameBuffer(frame);
                part.writePixels(1);
            }
        }
        QFile file(QString::fromStdString(path));
        // If the file does not open, the empty array makes the checks below fail, as it is no
        // OpenEXR file.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const quillet::FloatPictureRead most = quillet::readOpenExr(parts(quillet::MostExrParts), Limit, true);
    ASSERT_TRUE(std::holds_alternative<QImage>(most));
    // Part number 256 counted from 1, and the name 255 because the lambda names parts from 0.
    EXPECT_EQ(std::get<QImage>(most).text(QStringLiteral("OpenEXR part")), QStringLiteral("256 (255)"));
    // The last of the 257 parts could be shown, so the refusal must come from the count and not
    // from a lack of colour.
    const quillet::FloatPictureRead more = quillet::readOpenExr(parts(quillet::MostExrParts + 1), Limit, true);
    ASSERT_TRUE(std::holds_alternative<quillet::FloatPictureFailure>(more));
    EXPECT_EQ(std::get<quillet::FloatPictureFailure>(more).why, QStringLiteral("257 parts, more than the 256 read"));
}

// RGBE as the Radiance format stores it: a mantissa of 8 bits per channel
// and a shared exponent, v = m 2^(e - 136).
QByteArray radianceHeader(int width, int height)
{
    // The blank line ends the header, and the size line after it gives the height first. -Y and +X
    // mean rows from top to bottom and pixels from left to right, the order in which the tests
    // append them.
    return "#?RADIANCE\n# made by the tests\nFORMAT=32-bit_rle_rgbe\n\n-Y " + QByteArray::number(height) + " +X "
           + QByteArray::number(width) + "\n";
}

// Mantissa 128 with exponent 129 is 128 x 2^-7 = 1. An exponent of 0 means black whatever the
// mantissa. Eight bits fit a float exactly, so the tests can compare with EXPECT_EQ.
float rgbeValue(int mantissa, int exponent)
{
    return exponent == 0 ? 0.0f : float(std::ldexp(double(mantissa), exponent - 136));
}

// Run-length rows are decoded a band at a time (about 1 MiB of floats), so
// a wide picture is many bands: each row lands where it belongs. And a
// row that is no run-length one makes the whole picture flat from there,
// as the decoder reads it.
TEST(RadianceFiles, RowsOfManyBandsAndAFlatTail)
{
    // At four floats a pixel a row takes 128 KiB, so the 25 rows come to a little over 3 MiB and
    // cannot fit in one band.
    constexpr int Width = 8192;
    constexpr int Height = 25;
    QByteArray runs = radianceHeader(Width, Height);
    for (int y = 0; y < Height; ++y) {
        // Two bytes of 2 mark a run-length row, and the width follows with its high byte first:
        // 0x2000 is 8192.
        runs += QByteArray("\x02\x02\x20\x00", 4);
        for (int c = 0; c < 4; ++c)
            for (int left = Width; left > 0; left -= 127) {
                // A count byte above 128 stands for a run of count - 128, at most 127. A channel
                // of 8192 pixels thus takes 64 runs of 127 and one of 64.
                runs += char(128 + std::min(left, 127));
                // Each row has values of its own: the largest is 24 * 7 + 2 * 31 = 230, so the
                // modulo never wraps for the colours. A row put in the wrong place is noticed.
                runs += char(c == 3 ? 129 : (y * 7 + c * 31) % 256);
            }
    }
    const QImage image = readImage(quillet::readFloatPicture(runs, Limit, true));
    ASSERT_EQ(image.size(), QSize(Width, Height));
    for (int y = 0; y < Height; ++y)
        for (const int x : {0, Width / 2, Width - 1})
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(pixelOf(image, x, y)[c], rgbeValue((y * 7 + c * 31) % 256, 129)) << x << ", " << y;

    // Width 8 is the smallest that may be run-length coded. The first row is coded that way, each
    // channel one run: 0x88 is 128 + 8.
    QByteArray tail = radianceHeader(8, 2);
    tail += QByteArray("\x02\x02\x00\x08", 4);
    for (int c = 0; c < 4; ++c)
        tail += QByteArray("\x88") + char(c == 3 ? 130 : 60);
    // Sixteen flat pixels are appended, enough for both rows and not just the second. The loop
    // below expects them from the top row on, so they replace the run-length row already decoded.
    // The first one begins with 1, so it cannot pass for the marker of a run-length row.
    for (int k = 0; k < 16; ++k)
        tail += QByteArray(1, char(k + 1)) + char(2) + char(3) + char(131);
    const QImage flat = readImage(quillet::readFloatPicture(tail, Limit, true));
    ASSERT_EQ(flat.size(), QSize(8, 2));
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(pixelOf(flat, k % 8, k / 8)[0], rgbeValue(k + 1, 131)) << k;
}

TEST(RadianceFiles, FlatAndRunLengthPixelsReadBack)
{
    // Flat: a picture narrower than 8.
    QByteArray flat = radianceHeader(3, 2);
    // Mantissas and exponent of a pixel lie side by side in flat data. The formulas stay within a
    // byte for k up to 5: 10 to 210, 200 down to 50, and exponents 120 to 135.
    std::vector<std::array<int, 4>> pixels;
    for (int k = 0; k < 6; ++k)
        pixels.push_back({40 * k + 10, 200 - 30 * k, 128, 120 + 3 * k});
    for (const auto &p : pixels)
        for (const int b : p)
            flat += char(b);
    const QImage flatImage = readImage(quillet::readFloatPicture(flat, Limit, true));
    ASSERT_EQ(flatImage.size(), QSize(3, 2));
    // Pixel k lies in column k % 3 of row k / 3, as rows run from the top; PFM differs in this.
    for (int k = 0; k < 6; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(pixelOf(flatImage, k % 3, k / 3)[c], rgbeValue(pixels[std::size_t(k)][std::size_t(c)], pixels[std::size_t(k)][3]));

    // Run-length: 10 pixels a row; each channel a run and a literal.
    QByteArray runs = radianceHeader(10, 2);
    // A run-length row stores its four channels one after the other, the exponents last, not pixel
    // by pixel as flat data does.
    for (int y = 0; y < 2; ++y) {
        // The marker with the width 0x000a, which is 10: the run of 6 and the 4 literals of each
        // channel have to add up to it.
        runs += QByteArray("\x02\x02\x00\x0a", 4);
        for (int c = 0; c < 4; ++c) {
            runs += char(128 + 6);                     // a run of 6
            runs += char(c == 3 ? 130 + y : 50 + c);   // of this byte
            runs += char(4);                           // then 4 literal bytes
            for (int k = 0; k < 4; ++k)
                runs += char(c == 3 ? 129 : 100 + 10 * k + c + y);
        }
    }
    const QImage runImage = readImage(quillet::readFloatPicture(runs, Limit, true));
    ASSERT_EQ(runImage.size(), QSize(10, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x)
            for (int c = 0; c < 3; ++c) {
                // Repeats the formulas of the writer: columns 0 to 5 come from the run, 6 to 9
                // from the literals. For x = 8, y = 1 and channel 2 the mantissa is 100 + 20 + 2 +
                // 1 = 123.
                const int mantissa = x < 6 ? 50 + c : 100 + 10 * (x - 6) + c + y;
                const int exponent = x < 6 ? 130 + y : 129;
                EXPECT_EQ(pixelOf(runImage, x, y)[c], rgbeValue(mantissa, exponent)) << x << ", " << y << " channel " << c;
            }

    // Cut short, a run of nothing (on which the decoder would never end),
    // a size beyond the limit, no format line.
    EXPECT_EQ(refusal(quillet::readRadiance(runs.left(runs.size() - 3), Limit)),
              QStringLiteral("the Radiance pixels are broken or end early"));
    EXPECT_EQ(refusal(quillet::readRadiance(flat.left(flat.size() - 1), Limit)),
              QStringLiteral("the Radiance pixels are broken or end early"));
    // After a correct row marker the count byte is 0, so the row would not advance.
    QByteArray stalled = radianceHeader(10, 1) + QByteArray("\x02\x02\x00\x0a\x00\x00\x00\x00", 8);
    EXPECT_EQ(refusal(quillet::readRadiance(stalled, Limit)), QStringLiteral("the Radiance pixels are broken or end early"));
    // No pixels follow the header, and the message must still be about the limit: the size is
    // judged before the data is looked for.
    EXPECT_TRUE(refusal(quillet::readRadiance(radianceHeader(100000, 100000), Limit)).contains(QStringLiteral("over the")));
    // The four bytes for the one pixel are there, so the FORMAT line is all that is absent.
    EXPECT_EQ(refusal(quillet::readRadiance("#?RADIANCE\n\n-Y 1 +X 1\n\x80\x80\x80\x80", Limit)),
              QStringLiteral("a Radiance file not of 32-bit RLE RGBE pixels"));
}

// PF holds three floats per pixel and Pf one, and the sign of the scale gives the byte order:
// negative is little-endian. The values are written in the order given, so the first row passed is
// the bottom one. Their number is not checked against the size, which lets tests make files that
// end early.
QByteArray pfm(bool colour, bool little, int width, int height, const std::vector<float> &values)
{
    QByteArray bytes = QByteArray(colour ? "PF\n" : "Pf\n") + QByteArray::number(width) + ' ' + QByteArray::number(height)
                       + '\n' + (little ? "-1.0\n" : "1.0\n");
    for (const float v : values) {
        char word[4];
        quint32 bits;
        // Copying the bits leaves NaN and infinity as they are, and the fixed byte orders below
        // make the file the same on any host.
        std::memcpy(&bits, &v, 4);
        if (little)
            qToLittleEndian(bits, word);
        else
            qToBigEndian(bits, word);
        bytes.append(word, 4);
    }
    return bytes;
}

TEST(PfmFiles, BothByteOrdersRowsBottomUp)
{
    for (const bool little : {true, false}) {
        std::vector<float> values;
        // 3 x 2 pixels of 3 channels are 18 values, so the ten in Values, NaN and infinity among
        // them, all occur.
        for (int k = 0; k < 2 * 3 * 3; ++k)
            values.push_back(Values[std::size_t(k) % Values.size()]);
        const QImage colour = readImage(quillet::readFloatPicture(pfm(true, little, 3, 2, values), Limit, true));
        ASSERT_EQ(colour.size(), QSize(3, 2));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                for (int c = 0; c < 3; ++c)
                    // The file's first row is the picture's bottom one.
                    EXPECT_TRUE(same(pixelOf(colour, x, 1 - y)[c], values[std::size_t((y * 3 + x) * 3 + c)]))
                        << (little ? "little" : "big") << " endian, " << x << ", " << y;
        const QImage grey = readImage(quillet::readFloatPicture(pfm(false, little, 2, 1, {0.1f, 1e5f}), Limit, false));
        ASSERT_EQ(grey.size(), QSize(2, 1));
        // The second grey value has to appear in red and blue alike, and the alpha, which PFM does
        // not store, is 1.
        EXPECT_EQ(pixelOf(grey, 1, 0)[0], 1e5f);
        EXPECT_EQ(pixelOf(grey, 1, 0)[2], 1e5f);
        EXPECT_EQ(pixelOf(grey, 0, 0)[3], 1.0f);
    }
    // 17 floats are 68 bytes, one short of the 3 x 2 x 3 = 18 floats or 72 bytes that the header
    // promises.
    EXPECT_EQ(refusal(quillet::readPfm(pfm(true, true, 3, 2, std::vector<float>(17, 0.5f)), Limit)),
              QStringLiteral("the PFM pixels end early: 68 of 72 bytes"));
    // With no pixels at all the message still has to name the limit, so the limit is checked
    // before the length of the data.
    EXPECT_TRUE(refusal(quillet::readPfm(pfm(true, true, 30000, 30000, {}), Limit)).contains(QStringLiteral("over the")));
    EXPECT_EQ(refusal(quillet::readPfm("PF\n-3 2\n-1\n", Limit)), QStringLiteral("the header gives a size of -3 x 2 pixels"));
    // Goes through readFloatPicture, since the text comes from the choice of format; the bytes are
    // the start of a PNG file.
    EXPECT_EQ(refusal(quillet::readFloatPicture("\x89PNG\r\n", Limit, true)), QStringLiteral("not an OpenEXR, Radiance or PFM picture"));
}

// A header written with Windows line ends reads as the same picture, not
// shifted by the byte of "\r\n" the pixels would otherwise start on.
TEST(PfmFiles, WindowsLineEndsReadTheSame)
{
    // Finite values that a float holds exactly, so the two pictures can be compared with
    // EXPECT_EQ.
    std::vector<float> values;
    for (int k = 0; k < 2 * 3 * 3; ++k)
        values.push_back(float(k) + 0.25f);
    const QByteArray unix = pfm(true, true, 3, 2, values);
    qsizetype headerEnd = 0;
    // Steps past the three line ends of the header: "PF", the size and the scale take 3 + 4 + 5 =
    // 12 bytes, after which the pixels begin.
    for (int line = 0; line < 3; ++line)
        headerEnd = unix.indexOf('\n', headerEnd) + 1;
    QByteArray windows = unix.left(headerEnd);
    // The replacement is done on the header alone, because a byte of 0x0a may also occur in the
    // pixels and must not grow a carriage return there.
    windows.replace("\n", "\r\n");
    windows += unix.mid(headerEnd);
    const QImage expected = readImage(quillet::readFloatPicture(unix, Limit, true));
    const QImage read = readImage(quillet::readFloatPicture(windows, Limit, true));
    // Asserted first, since a failed read gives a null image that has no pixels to compare.
    ASSERT_EQ(read.size(), expected.size());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(pixelOf(read, x, y)[c], pixelOf(expected, x, y)[c]) << x << ", " << y;
}

} // namespace
