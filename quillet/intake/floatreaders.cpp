#include "intake/floatreaders.h"

#include "intake/imagelimit.h"
#include "intake/largeimage.h"

#include <ImfChannelList.h>
#include <ImfCheckFile.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfInputFile.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <ImfOutputFile.h>
#include <ImfStdIO.h>
#include <ImfTiledInputPart.h>
#include <ImfTiledOutputFile.h>
#include <ImfRgbaFile.h>
#include <ImfPartType.h>
#include <ImfThreading.h>
#include <Iex.h>
#include <openexr.h>

// The Radiance decoder of stb_image, compiled here so that the fuzzers
// instrument it; nothing else of it.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_HDR
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quillet {

namespace {

constexpr int FloatPixelBits = 128;

FloatPictureFailure failure(const QString &why)
{
    return {why};
}

// Why a size cannot be read, or nothing: within the limit and a QImage can
// hold it.
std::optional<QString> refusedSize(std::int64_t width, std::int64_t height, std::int64_t limit)
{
    if (width <= 0 || height <= 0)
        return QStringLiteral("the header gives a size of %1 x %2 pixels").arg(width).arg(height);
    if (width > std::numeric_limits<int>::max() / 16 || height > std::numeric_limits<int>::max()
        || decodedImageBytes(int(width), int(height), FloatPixelBits) > limit)
        return QStringLiteral("the image is %1 x %2 pixels, %3 MiB decoded as floats, over the %4 MiB allowed")
            .arg(width)
            .arg(height)
            .arg(double(width) * double(height) * 16.0 / double(1 << 20), 0, 'f', 0)
            .arg(limit >> 20);
    return std::nullopt;
}

std::optional<QImage> floatImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA32FPx4);
    if (image.isNull())
        return std::nullopt;
    return image;
}

float *row(QImage &image, int y)
{
    return reinterpret_cast<float *>(image.scanLine(y));
}

// The file's bytes as OpenEXR reads a stream: every read inside them, or
// the exception it expects at the end.
class MemoryStream final : public Imf::IStream
{
public:
    explicit MemoryStream(const QByteArray &bytes)
        : Imf::IStream("memory")
        , _bytes(bytes)
    {
    }

    bool read(char c[], int n) override
    {
        if (n < 0 || _at > std::uint64_t(_bytes.size()) || std::uint64_t(n) > std::uint64_t(_bytes.size()) - _at)
            throw IEX_NAMESPACE::InputExc("the file ends early");
        std::memcpy(c, _bytes.constData() + _at, std::size_t(n));
        _at += std::uint64_t(n);
        return _at < std::uint64_t(_bytes.size());
    }
    std::uint64_t tellg() override { return _at; }
    void seekg(std::uint64_t position) override { _at = position; }
    void clear() override {}

private:
    const QByteArray &_bytes;
    std::uint64_t _at = 0;
};

// Where the pixels of the RGBE data from `at` lie, as stb_image's decoder
// reads them: either every row run-length encoded, each row's start given
// (and the end after the last), or the whole picture flat from one offset
// (a width outside 8..32767, or a row that does not start as a run-length
// one: the decoder then takes it and everything after it as flat pixels of
// the whole picture, from the first). Nothing when the data ends first or
// a run would not move on (a count of 0, on which that decoder never
// finishes).
struct RadianceLayout {
    std::vector<qsizetype> rowStarts; // run-length rows and the end; empty when flat
    qsizetype flatFrom = -1;
};

std::optional<RadianceLayout> radianceLayout(const QByteArray &bytes, qsizetype at, qint64 width, qint64 height)
{
    const qsizetype size = bytes.size();
    const auto flatFrom = [&](qsizetype from) -> std::optional<RadianceLayout> {
        if (width * height * 4 > size - from)
            return std::nullopt;
        return RadianceLayout{{}, from};
    };
    if (width < 8 || width >= 32768)
        return flatFrom(at);
    const auto byteAt = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    RadianceLayout layout;
    layout.rowStarts.reserve(std::size_t(height) + 1);
    for (qint64 y = 0; y < height; ++y) {
        if (size - at < 4)
            return std::nullopt;
        if (byteAt(at) != 2 || byteAt(at + 1) != 2 || (byteAt(at + 2) & 0x80) != 0)
            return flatFrom(at);
        if (((byteAt(at + 2) << 8) | byteAt(at + 3)) != width)
            return std::nullopt;
        layout.rowStarts.push_back(at);
        at += 4;
        for (int channel = 0; channel < 4; ++channel) {
            qint64 left = width;
            while (left > 0) {
                if (at >= size)
                    return std::nullopt;
                int count = byteAt(at++);
                if (count > 128) {
                    count -= 128;
                    if (count > left || at >= size)
                        return std::nullopt;
                    ++at;
                } else {
                    if (count == 0 || count > left || count > size - at)
                        return std::nullopt;
                    at += count;
                }
                left -= count;
            }
        }
    }
    layout.rowStarts.push_back(at);
    return layout;
}

// One flat RGBE pixel as stb_image converts it: m 2^(e - 136), 0 for an
// exponent of 0.
void rgbeToFloat(const unsigned char *rgbe, float *pixel)
{
    if (rgbe[3] == 0) {
        pixel[0] = pixel[1] = pixel[2] = 0.0f;
    } else {
        const float scale = std::ldexp(1.0f, int(rgbe[3]) - 136);
        pixel[0] = float(rgbe[0]) * scale;
        pixel[1] = float(rgbe[1]) * scale;
        pixel[2] = float(rgbe[2]) * scale;
    }
    pixel[3] = 1.0f;
}

// Whether the C library reads the file's headers: it holds every
// attribute to the bytes there are, where the C++ one reserves an
// attribute's declared size (gigabytes, from a few bytes) before reading it.
// The number of parts it has, or -1 when they do not read.
int exrHeadersRead(const QByteArray &bytes)
{
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.user_data = const_cast<QByteArray *>(&bytes);
    init.size_fn = [](exr_const_context_t, void *data) { return std::int64_t(static_cast<const QByteArray *>(data)->size()); };
    init.read_fn = [](exr_const_context_t, void *data, void *buffer, std::uint64_t size, std::uint64_t offset,
                      exr_stream_error_func_ptr_t) -> std::int64_t {
        const QByteArray &file = *static_cast<const QByteArray *>(data);
        if (offset >= std::uint64_t(file.size()))
            return 0;
        const std::uint64_t count = std::min<std::uint64_t>(size, std::uint64_t(file.size()) - offset);
        std::memcpy(buffer, file.constData() + offset, count);
        return std::int64_t(count);
    };
    // Its reasons go to the refusal, not to the terminal.
    init.error_handler_fn = [](exr_const_context_t, exr_result_t, const char *) {};
    exr_context_t context = nullptr;
    const exr_result_t read = exr_start_read(&context, "memory", &init);
    int parts = -1;
    if (read != EXR_ERR_SUCCESS || exr_get_count(context, &parts) != EXR_ERR_SUCCESS)
        parts = -1;
    exr_finish(&context);
    return parts;
}

// The size an attribute of the headers declares beyond the bytes the file
// has, or that its type's reader would not keep to; nothing when every one
// fits. The C++ library reserves an unknown attribute's declared size
// before reading it, two gigabytes from a few bytes, which the C library
// lets through when it passes over the attribute; and its readers of known
// types read what their type holds, not the size declared, so one that
// disagrees leaves the rest of the header read from elsewhere, where such
// a size may wait.
std::optional<std::int64_t> exrAttributeBeyondFile(const QByteArray &bytes)
{
    static const QHash<QByteArray, int> Fixed = {
        {"box2i", 16}, {"box2f", 16}, {"chromaticities", 32}, {"compression", 1}, {"double", 8}, {"envmap", 1},
        {"float", 4}, {"int", 4}, {"keycode", 28}, {"lineOrder", 1}, {"m33f", 36}, {"m33d", 72}, {"m44f", 64},
        {"m44d", 128}, {"rational", 8}, {"tiledesc", 9}, {"timecode", 8}, {"v2i", 8}, {"v2f", 8}, {"v2d", 16},
        {"v3i", 12}, {"v3f", 12}, {"v3d", 24}, {"deepImageState", 1}};
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const std::int64_t size = bytes.size();
    if (size < 8)
        return std::nullopt;
    const bool multiPart = (data[5] & 0x10) != 0; // version flags, bit 12
    std::int64_t at = 8;
    const auto pastText = [&] {
        while (at < size && data[at] != 0)
            ++at;
        return ++at <= size;
    };
    const auto int32At = [&](std::int64_t k) {
        return std::int32_t(quint32(data[k]) | quint32(data[k + 1]) << 8 | quint32(data[k + 2]) << 16 | quint32(data[k + 3]) << 24);
    };
    for (;;) {
        // A header: attributes until an empty name.
        if (at >= size)
            return std::nullopt;
        if (data[at] == 0) {
            ++at;
            if (!multiPart || at >= size || data[at] == 0)
                return std::nullopt;
            continue;
        }
        if (!pastText())
            return std::nullopt;
        const std::int64_t typeAt = at;
        if (!pastText() || at + 4 > size)
            return std::nullopt;
        const QByteArray type(reinterpret_cast<const char *>(data + typeAt), qsizetype(at - typeAt - 1));
        const std::int64_t declared = int32At(at);
        at += 4;
        if (declared < 0 || declared > size - at)
            return declared;
        if (const auto fixed = Fixed.constFind(type); fixed != Fixed.cend() && declared != *fixed)
            return declared;
        if (type == "chlist") {
            // Entries of a name and 16 bytes, to an empty name: as long as
            // declared.
            std::int64_t k = at;
            const std::int64_t end = at + declared;
            while (k < end && data[k] != 0) {
                while (k < end && data[k] != 0)
                    ++k;
                k += 1 + 16;
            }
            if (k + 1 != end)
                return declared;
        }
        at += declared;
    }
}

// OpenEXR's checker: the library's read paths over the bytes, with its own
// bounds on memory and time.
bool exrCheckFindsFault(const QByteArray &bytes)
{
    return Imf::checkOpenEXRFile(bytes.constData(), std::size_t(bytes.size()), true, true, false);
}

} // namespace

FloatFormat floatFormatOf(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArray("\x76\x2f\x31\x01", 4)))
        return FloatFormat::OpenExr;
    if (bytes.startsWith("#?RADIANCE\n") || bytes.startsWith("#?RGBE\n"))
        return FloatFormat::Radiance;
    if ((bytes.startsWith("PF") || bytes.startsWith("Pf")) && bytes.size() > 2 && std::isspace(static_cast<unsigned char>(bytes[2])))
        return FloatFormat::Pfm;
    return FloatFormat::None;
}

FloatPictureRead readFloatPicture(const QByteArray &bytes, std::int64_t limit, bool untrusted)
{
    switch (floatFormatOf(bytes)) {
    case FloatFormat::OpenExr: return readOpenExr(bytes, limit, untrusted);
    case FloatFormat::Radiance: return readRadiance(bytes, limit);
    case FloatFormat::Pfm: return readPfm(bytes, limit);
    case FloatFormat::None: break;
    }
    return failure(QStringLiteral("not an OpenEXR, Radiance or PFM picture"));
}

namespace {

bool hasColour(const Imf::Header &header)
{
    if (header.hasType() && Imf::isDeepData(header.type()))
        return false;
    const Imf::ChannelList &channels = header.channels();
    return (channels.findChannel("R") && channels.findChannel("G") && channels.findChannel("B")) || channels.findChannel("Y");
}

QString channelNames(const Imf::Header &header)
{
    QStringList names;
    for (auto c = header.channels().begin(); c != header.channels().end(); ++c)
        names << QString::fromUtf8(c.name());
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", ")).left(300);
}

// Luminance and chroma (Y with RY and BY, as written with WRITE_YCA), read
// as colour through OpenEXR's RGBA interface, which rebuilds the chroma
// and converts by the file's chromaticities; a band of rows at a time, so
// that its half-float buffer stays small beside the picture.
FloatPictureRead readLuminanceChroma(const QByteArray &bytes, QImage image, const Imath::Box2i &window)
{
    MemoryStream stream(bytes);
    Imf::RgbaInputFile file(stream);
    const int width = image.width();
    constexpr int BandRows = 64;
    std::vector<Imf::Rgba> band(std::size_t(width) * BandRows);
    for (int top = 0; top < image.height(); top += BandRows) {
        const int rows = std::min(BandRows, image.height() - top);
        const int y0 = window.min.y + top;
        // The buffer's origin at the data window's (min.x, y0), in whole
        // numbers, as for the slices below.
        const std::uintptr_t origin = reinterpret_cast<std::uintptr_t>(band.data())
                                      - std::uintptr_t(std::intptr_t(window.min.x) * std::intptr_t(sizeof(Imf::Rgba)))
                                      - std::uintptr_t(std::intptr_t(y0) * std::intptr_t(width) * std::intptr_t(sizeof(Imf::Rgba)));
        file.setFrameBuffer(reinterpret_cast<Imf::Rgba *>(origin), 1, std::size_t(width));
        file.readPixels(y0, y0 + rows - 1);
        for (int y = 0; y < rows; ++y) {
            float *pixel = row(image, top + y);
            const Imf::Rgba *from = band.data() + std::size_t(y) * std::size_t(width);
            for (int x = 0; x < width; ++x, pixel += 4, ++from) {
                pixel[0] = float(from->r), pixel[1] = float(from->g), pixel[2] = float(from->b), pixel[3] = float(from->a);
            }
        }
    }
    return image;
}

// "2 (beauty)": which part of the file the picture is.
QString partText(const Imf::Header &header, int part)
{
    return QStringLiteral("%1%2").arg(part + 1).arg(
        header.hasName() ? QStringLiteral(" (%1)").arg(QString::fromStdString(header.name()).left(60)) : QString());
}

// A part of a multi-part file as a file of its own: its compressed lines
// or tiles copied as they are, none decoded, under its own header. OpenEXR's
// RGBA interface, which rebuilds luminance and chroma, reads only a file's
// first part.
QByteArray partAsFile(Imf::MultiPartInputFile &file, int part)
{
    Imf::Header header = file.header(part);
    for (const char *multiPartOnly : {"name", "type", "chunkCount", "view"})
        header.erase(multiPartOnly);
    Imf::StdOSStream out;
    if (header.hasTileDescription()) {
        Imf::TiledOutputFile output(out, header, 1);
        Imf::TiledInputPart input(file, part);
        output.copyPixels(input);
    } else {
        Imf::OutputFile output(out, header, 1);
        Imf::InputPart input(file, part);
        output.copyPixels(input);
    }
    return QByteArray::fromStdString(out.str());
}

} // namespace

FloatPictureRead readOpenExr(const QByteArray &bytes, std::int64_t limit, bool untrusted)
{
    // Lines and tiles decompress on every core.
    static const bool threaded = [] {
        Imf::setGlobalThreadCount(int(std::max(1u, std::thread::hardware_concurrency())));
        return true;
    }();
    Q_UNUSED(threaded);
    const int parts = exrHeadersRead(bytes);
    if (parts < 0)
        return failure(QStringLiteral("the OpenEXR header does not read"));
    if (const std::optional<std::int64_t> declared = exrAttributeBeyondFile(bytes))
        return failure(QStringLiteral("an attribute of the header declares %1 bytes, more than the file or its type holds").arg(*declared));
    // Every reader after this one reads every part's header and offsets
    // again: a file of thousands of empty parts would cost a second.
    if (parts > MostExrParts)
        return failure(QStringLiteral("%1 parts, more than the %2 read").arg(parts).arg(MostExrParts));
    try {
        MemoryStream stream(bytes);
        Imf::MultiPartInputFile file(stream);
        // The first part with colour: a render may put its depth first.
        int chosen = -1;
        for (int part = 0; part < file.parts() && chosen < 0; ++part)
            if (hasColour(file.header(part)))
                chosen = part;
        if (chosen < 0) {
            const Imf::Header &first = file.header(0);
            if (first.hasType() && Imf::isDeepData(first.type()))
                return failure(QStringLiteral("a deep OpenEXR image, which holds no flat picture"));
            return failure(QStringLiteral("no R, G and B or Y channels in the default layer; it holds %1").arg(channelNames(first)));
        }
        const Imf::Header &header = file.header(chosen);
        const Imath::Box2i window = header.dataWindow();
        const std::int64_t width = std::int64_t(window.max.x) - window.min.x + 1;
        const std::int64_t height = std::int64_t(window.max.y) - window.min.y + 1;
        if (const std::optional<QString> why = refusedSize(width, height, limit))
            return failure(*why);

        const Imf::ChannelList &channels = header.channels();
        const bool rgb = channels.findChannel("R") && channels.findChannel("G") && channels.findChannel("B");
        const bool chroma = !rgb && (channels.findChannel("RY") || channels.findChannel("BY"));
        // Held at half precision when every channel shown is half, as the
        // file stores it: no conversion, half the memory.
        bool halves = true;
        for (const char *name : {"R", "G", "B", "A", "Y"})
            if (const Imf::Channel *channel = channels.findChannel(name))
                halves = halves && channel->type == Imf::HALF;
        halves = halves && !chroma;
        // Every channel is decompressed with the ones shown, so all of them
        // count against the limit, with the picture they are read into.
        double channelBytes = 0.0;
        int channelCount = 0;
        for (auto c = channels.begin(); c != channels.end(); ++c) {
            const double samples = std::ceil(double(width) / std::max(1, c.channel().xSampling))
                                   * std::ceil(double(height) / std::max(1, c.channel().ySampling));
            channelBytes += samples * (c.channel().type == Imf::HALF ? 2.0 : 4.0);
            ++channelCount;
        }
        const double pictureBytes = double(width) * double(height) * (halves ? 8.0 : 16.0);
        if (channelBytes + pictureBytes > double(limit))
            return failure(QStringLiteral("its %1 channels hold %2 MiB over the data window, decoded with the picture's "
                                          "%3 MiB over the %4 MiB allowed")
                               .arg(channelCount)
                               .arg(channelBytes / double(1 << 20), 0, 'f', 0)
                               .arg(pictureBytes / double(1 << 20), 0, 'f', 0)
                               .arg(limit >> 20));
        // The checker reads the file every way the library can, within its
        // own limits of memory and time: a file it finds broken is not
        // handed to the reader.
        if (untrusted && exrCheckFindsFault(bytes))
            return failure(QStringLiteral("OpenEXR's check finds the file broken"));

        QImage image = newLargeImage(QSize(int(width), int(height)), halves ? QImage::Format_RGBA16FPx4 : QImage::Format_RGBA32FPx4);
        if (image.isNull())
            return failure(QStringLiteral("not enough memory for %1 x %2 pixels").arg(width).arg(height));
        if (chroma) {
            if (chosen == 0)
                return readLuminanceChroma(bytes, std::move(image), window);
            FloatPictureRead read = readLuminanceChroma(partAsFile(file, chosen), std::move(image), window);
            if (QImage *colour = std::get_if<QImage>(&read))
                colour->setText(QStringLiteral("OpenEXR part"), partText(header, chosen));
            return read;
        }
        // The slices start at the data window's origin, which may lie
        // outside the buffer (negative or large coordinates): the address
        // is computed in whole numbers and only ever offset back into it.
        const Imf::PixelType type = halves ? Imf::HALF : Imf::FLOAT;
        const std::size_t sample = halves ? 2 : 4;
        const std::size_t xStride = 4 * sample;
        const std::size_t yStride = std::size_t(image.bytesPerLine());
        const std::uintptr_t origin = reinterpret_cast<std::uintptr_t>(image.bits()) - std::uintptr_t(std::intptr_t(window.min.x) * std::intptr_t(xStride))
                                      - std::uintptr_t(std::intptr_t(window.min.y) * std::intptr_t(yStride));
        const auto at = [&](int channel) { return reinterpret_cast<char *>(origin + std::uintptr_t(sample * std::size_t(channel))); };
        Imf::FrameBuffer frame;
        if (rgb) {
            frame.insert("R", Imf::Slice(type, at(0), xStride, yStride, 1, 1, 0.0));
            frame.insert("G", Imf::Slice(type, at(1), xStride, yStride, 1, 1, 0.0));
            frame.insert("B", Imf::Slice(type, at(2), xStride, yStride, 1, 1, 0.0));
        } else {
            frame.insert("Y", Imf::Slice(type, at(0), xStride, yStride, 1, 1, 0.0));
        }
        frame.insert("A", Imf::Slice(type, at(3), xStride, yStride, 1, 1, 1.0));
        Imf::InputPart part(file, chosen);
        part.setFrameBuffer(frame);
        part.readPixels(window.min.y, window.max.y);
        if (!rgb)
            for (int y = 0; y < image.height(); ++y) {
                if (halves) {
                    auto *pixel = reinterpret_cast<quint16 *>(image.scanLine(y));
                    for (int x = 0; x < image.width(); ++x, pixel += 4)
                        pixel[1] = pixel[2] = pixel[0];
                } else {
                    float *pixel = row(image, y);
                    for (int x = 0; x < image.width(); ++x, pixel += 4)
                        pixel[1] = pixel[2] = pixel[0];
                }
            }
        if (chosen > 0)
            image.setText(QStringLiteral("OpenEXR part"), partText(header, chosen));
        return image;
    } catch (const std::exception &error) {
        return failure(QStringLiteral("the OpenEXR file does not read: %1").arg(QString::fromUtf8(error.what()).left(200)));
    }
}

FloatPictureRead readRadiance(const QByteArray &bytes, std::int64_t limit)
{
    // The header: the program line, lines up to an empty one, then the
    // resolution line; the pixels follow. Only the usual layout is read,
    // rows top down, "-Y height +X width".
    qsizetype at = 0;
    bool format = false;
    bool first = true;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            return failure(QStringLiteral("the Radiance header never ends"));
        const QByteArray line = bytes.mid(at, end - at);
        at = end + 1;
        if (std::exchange(first, false))
            continue;
        if (line.isEmpty())
            break;
        format = format || line == "FORMAT=32-bit_rle_rgbe";
    }
    if (!format)
        return failure(QStringLiteral("a Radiance file not of 32-bit RLE RGBE pixels"));
    const qsizetype lineEnd = bytes.indexOf('\n', at);
    static const QRegularExpression resolution(QStringLiteral("^-Y ([0-9]{1,9}) \\+X ([0-9]{1,9})$"));
    const QRegularExpressionMatch size =
        resolution.match(QString::fromLatin1(bytes.mid(at, lineEnd < 0 ? 0 : std::min<qsizetype>(lineEnd - at, 64))));
    if (lineEnd < 0 || !size.hasMatch())
        return failure(QStringLiteral("the Radiance file has no \"-Y height +X width\" line"));
    const int height = size.captured(1).toInt();
    const int width = size.captured(2).toInt();
    at = lineEnd + 1;
    if (const std::optional<QString> why = refusedSize(width, height, limit))
        return failure(*why);
    const std::optional<RadianceLayout> layout = radianceLayout(bytes, at, width, height);
    if (!layout)
        return failure(QStringLiteral("the Radiance pixels are broken or end early"));
    std::optional<QImage> image = floatImage(width, height);
    if (!image)
        return failure(QStringLiteral("not enough memory for %1 x %2 pixels").arg(width).arg(height));
    if (layout->flatFrom >= 0) {
        const auto *rgbe = reinterpret_cast<const unsigned char *>(bytes.constData() + layout->flatFrom);
        for (int y = 0; y < height; ++y) {
            float *pixel = row(*image, y);
            for (int x = 0; x < width; ++x, pixel += 4, rgbe += 4)
                rgbeToFloat(rgbe, pixel);
        }
        return *image;
    }
    // Run-length rows go to the decoder a band at a time, each under a
    // header of its own making with the rows checked above, so that it
    // reads exactly those, and its buffer of floats stays a band's (about
    // 1 MiB) beside the picture instead of a second picture.
    const int bandRows = std::max(1, int((1 << 20) / (std::int64_t(width) * 12)));
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        const qsizetype from = layout->rowStarts[std::size_t(top)];
        const qsizetype to = layout->rowStarts[std::size_t(top + rows)];
        const QByteArray band = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + QByteArray::number(rows) + " +X "
                                + QByteArray::number(width) + '\n' + bytes.mid(from, to - from);
        int decodedWidth = 0;
        int decodedHeight = 0;
        int components = 0;
        float *decoded = stbi_loadf_from_memory(reinterpret_cast<const stbi_uc *>(band.constData()), int(band.size()),
                                                &decodedWidth, &decodedHeight, &components, 3);
        if (!decoded)
            return failure(QStringLiteral("the Radiance pixels do not read: %1").arg(QString::fromUtf8(stbi_failure_reason())));
        if (decodedWidth != width || decodedHeight != rows) {
            stbi_image_free(decoded);
            return failure(QStringLiteral("the Radiance pixels do not read"));
        }
        for (int y = 0; y < rows; ++y) {
            float *pixel = row(*image, top + y);
            const float *from3 = decoded + std::size_t(y) * std::size_t(width) * 3;
            for (int x = 0; x < width; ++x, pixel += 4, from3 += 3) {
                pixel[0] = from3[0], pixel[1] = from3[1], pixel[2] = from3[2];
                pixel[3] = 1.0f;
            }
        }
        stbi_image_free(decoded);
    }
    return *image;
}

FloatPictureRead readPfm(const QByteArray &bytes, std::int64_t limit)
{
    // "PF" or "Pf", then width, height and scale, each after white space,
    // and one white-space byte before the pixels.
    if (floatFormatOf(bytes) != FloatFormat::Pfm)
        return failure(QStringLiteral("not a PFM picture"));
    const int channels = bytes[1] == 'F' ? 3 : 1;
    qsizetype at = 2;
    QByteArray fields[3];
    for (QByteArray &field : fields) {
        while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        const qsizetype start = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])) && at - start < 64)
            ++at;
        field = bytes.mid(start, at - start);
    }
    if (at >= bytes.size())
        return failure(QStringLiteral("the PFM header ends early"));
    // One white-space byte ends the header; a file written with Windows
    // line ends has "\r\n" there, which is read as one end of line.
    if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
        ++at;
    ++at;
    bool widthOk = false;
    bool heightOk = false;
    bool scaleOk = false;
    const qlonglong width = fields[0].toLongLong(&widthOk);
    const qlonglong height = fields[1].toLongLong(&heightOk);
    const double scale = fields[2].toDouble(&scaleOk);
    if (!widthOk || !heightOk || !scaleOk || scale == 0.0 || !std::isfinite(scale))
        return failure(QStringLiteral("the PFM header does not read"));
    if (const std::optional<QString> why = refusedSize(width, height, limit))
        return failure(*why);
    const qint64 needed = qint64(width) * height * channels * 4;
    if (bytes.size() - at < needed)
        return failure(QStringLiteral("the PFM pixels end early: %1 of %2 bytes").arg(bytes.size() - at).arg(needed));
    std::optional<QImage> image = floatImage(int(width), int(height));
    if (!image)
        return failure(QStringLiteral("not enough memory for %1 x %2 pixels").arg(width).arg(height));
    const bool little = scale < 0.0;
    const char *from = bytes.constData() + at;
    for (int y = int(height) - 1; y >= 0; --y) {
        float *pixel = row(*image, y);
        for (int x = 0; x < int(width); ++x, pixel += 4) {
            for (int c = 0; c < channels; ++c, from += 4) {
                const quint32 word = little ? qFromLittleEndian<quint32>(from) : qFromBigEndian<quint32>(from);
                std::memcpy(pixel + c, &word, 4);
            }
            if (channels == 1)
                pixel[1] = pixel[2] = pixel[0];
            pixel[3] = 1.0f;
        }
    }
    return *image;
}

} // namespace quillet
