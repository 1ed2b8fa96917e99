#include "intake/pictureintake.h"

#include "intake/floatreaders.h"
#include "intake/htmlimage.h"
#include "intake/imagelimit.h"
#include "core/code/reporttext.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>

namespace quillet {

namespace {

// Runs an intake; an error anywhere in it is its failure, reported with
// what was being done and the fixed line, and the picture stays.
template <typename Intake>
PictureIntake guarded(const char *what, const char *line, Intake intake)
{
    try {
        return intake();
    } catch (const std::exception &error) {
        PictureIntake failure;
        failure.outcome = PictureIntake::Outcome::Failure;
        // The report may quote a web page or a server: never raw to the terminal.
        failure.reason = printable(error.what());
        failure.report = std::string(what) + ": " + failure.reason;
        failure.line = line;
        return failure;
    }
}

PictureIntake picture(QImage image)
{
    if (image.isNull())
        throw std::runtime_error("the data is no picture this program can read");
    PictureIntake intake;
    intake.outcome = PictureIntake::Outcome::Picture;
    intake.image = std::move(image);
    return intake;
}

} // namespace

QImage decodeAnyUntrustedPicture(const QByteArray &encoded)
{
    if (floatFormatOf(encoded) == FloatFormat::None)
        return decodeUntrustedImage(encoded);
    const FloatPictureRead read = readFloatPicture(encoded, LargestUntrustedImageBytes, true);
    if (const auto *failed = std::get_if<FloatPictureFailure>(&read))
        throw std::runtime_error(failed->why.toStdString());
    return std::get<QImage>(read);
}

std::optional<OpenedFloatPicture> openFloatPicture(const QString &path)
{
    // Opened without blocking and checked on the descriptor: a FIFO or a
    // device at that path would block the open, or be read for as long as
    // it streams (its size reads 0, so no limit holds it).
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return OpenedFloatPicture{{}, QStringLiteral("it is no regular file")};
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    if (floatFormatOf(file.peek(16)) == FloatFormat::None)
        return std::nullopt;
    // Compressed pictures are smaller than their pixels, and none is larger
    // than them by more than its header and offsets: a file over twice the
    // limit holds no picture within it.
    if (file.size() > 2 * LargestOpenedImageBytes)
        return OpenedFloatPicture{{}, QStringLiteral("the file is over %1 MiB").arg(2 * LargestOpenedImageBytes >> 20)};
    const FloatPictureRead read = readFloatPicture(file.readAll(), LargestOpenedImageBytes, false);
    if (const auto *failed = std::get_if<FloatPictureFailure>(&read))
        return OpenedFloatPicture{{}, failed->why};
    return OpenedFloatPicture{std::get<QImage>(read), {}};
}

QStringList openablePictureFilters()
{
    QStringList patterns;
    for (const QByteArray &suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix).toLower();
    const QStringList floats{QStringLiteral("*.exr"), QStringLiteral("*.hdr"), QStringLiteral("*.pfm")};
    for (const QString &pattern : floats)
        if (!patterns.contains(pattern))
            patterns << pattern;
    patterns.sort();
    patterns.removeDuplicates();
    return {QStringLiteral("Pictures (%1)").arg(patterns.join(u' ')),
            QStringLiteral("Float and HDR pictures (*.exr *.hdr *.pfm *.tif *.tiff)"), QStringLiteral("All Files (*)")};
}

bool carriesPicture(const QMimeData &data)
{
    if (data.hasImage())
        return true;
    for (const char *type : FloatPictureTypes)
        if (data.hasFormat(QLatin1String(type)))
            return true;
    return false;
}

PictureIntake takeImageData(const QByteArray &data)
{
    // The format comes from the data itself. Data that does not decode, or
    // an image too large or too slow to take, is a failure.
    return guarded("cannot load the image data", UnsupportedImageLine,
                   [&] { return picture(decodeAnyUntrustedPicture(data)); });
}

PictureIntake takeHtml(const QString &html, const PictureDownload &download)
{
    return guarded("cannot load the image of the HTML", UnsupportedHtmlLine, [&] {
        const std::optional<std::string> source = firstImageSource(html.toStdString());
        if (!source)
            return PictureIntake{};
        return picture(decodeAnyUntrustedPicture(imageSourceData(*source, download)));
    });
}

PictureIntake takeMimeImage(const QMimeData &data)
{
    return guarded("cannot take the image", UnsupportedImageLine, [&] {
        for (const char *type : FloatPictureTypes)
            if (const QByteArray bytes = data.data(QLatin1String(type)); !bytes.isEmpty())
                return picture(decodeAnyUntrustedPicture(bytes));
        return picture(untrustedImageOf(data));
    });
}

QStringList localFilesOf(const QMimeData &data)
{
    QStringList files;
    for (const QUrl &url : data.urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

void reportFailure(const PictureIntake &intake)
{
    if (intake.outcome != PictureIntake::Outcome::Failure)
        return;
    std::cerr << "quillet: " << intake.report << std::endl;
    std::cout << intake.line << std::endl;
}

namespace {

// "Unsupported image format" as the middle of a sentence.
QString lowerFirst(QString text)
{
    if (!text.isEmpty() && !(text.size() > 1 && text[1].isUpper()))
        text[0] = text[0].toLower();
    return text;
}

} // namespace

OpenedPicture openPictureFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const auto refused = [&name](const QString &why) {
        return OpenedPicture{{}, QStringLiteral("Could not open %1: %2").arg(name, lowerFirst(why)), {}};
    };
    if (const std::optional<OpenedFloatPicture> opened = openFloatPicture(path)) {
        if (opened->image.isNull())
            return refused(opened->why);
        OpenedPicture picture{opened->image, {}, {}};
        if (const QString part = opened->image.text(QStringLiteral("OpenEXR part")); !part.isEmpty())
            picture.notice = QStringLiteral("Opened part %1 of %2, the first with colour").arg(part, name);
        return picture;
    }
    // A picture whose decoding could take minutes is refused before any of
    // it is decoded.
    try {
        checkImageFileDecodingTime(path);
    } catch (const std::runtime_error &error) {
        return refused(QString::fromStdString(error.what()));
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return refused(reader.errorString());
    return {image, {}, {}};
}

} // namespace quillet
