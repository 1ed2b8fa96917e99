#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QMimeData;

namespace quillet {

// Pictures that arrive without the user choosing a file: encoded bytes,
// HTML that refers to a picture (inline Base64 PNG or a URL to download),
// and the image of drag-and-drop or clipboard data. Each intake gives a
// picture to show, nothing to change, or a failure with its report; none
// lets an error out. Every picture is held to the limits of imagelimit.
struct PictureIntake {
    enum class Outcome { Picture, Nothing, Failure };

    Outcome outcome = Outcome::Nothing;
    // With Picture: the picture, never null. Data that is no picture is a
    // failure: the picture shown stays.
    QImage image;
    // With Failure: why, in words for the user ("HTTP 404 from ..."), safe
    // for a terminal.
    std::string reason;
    // With Failure: what failed and why, safe for a terminal.
    std::string report;
    // With Failure: the fixed line for standard output.
    std::string line;
};

inline constexpr auto UnsupportedHtmlLine = "Attempted to load unsupported html.";
inline constexpr auto UnsupportedImageLine = "Attempted to load unsupported image binary.";

// Fetches a picture's URL; throws on failure.
using PictureDownload = std::function<QByteArray(const std::string &url)>;

// Encoded bytes, of the format they show.
PictureIntake takeImageData(const QByteArray &data);
// The picture of the first img of the HTML: inline, or fetched through
// `download`. HTML without an img changes nothing.
PictureIntake takeHtml(const QString &html, const PictureDownload &download);
// The image of drag-and-drop or clipboard data: a float picture under its
// media type (FloatPictureTypes) first, then any other image.
PictureIntake takeMimeImage(const QMimeData &data);
// Whether drag-and-drop or clipboard data carries an image of any kind.
bool carriesPicture(const QMimeData &data);

// The media types of float pictures, which Qt's readers do not know.
inline constexpr const char *FloatPictureTypes[] = {"image/x-exr", "image/vnd.radiance", "image/x-portable-floatmap"};

// A float picture file the user opens, held to LargestOpenedImageBytes:
// the picture, or why not; nothing for a file that is no float picture by
// its first bytes (Qt's readers take those). Only a regular file is read:
// anything else (a FIFO, a device) is refused without reading, checked on
// the open descriptor.
struct OpenedFloatPicture {
    QImage image;
    QString why;
};
std::optional<OpenedFloatPicture> openFloatPicture(const QString &path);

// A picture file the user opens (File > Open, a dropped or pasted file, the
// command line): a float picture by its first bytes through
// openFloatPicture, anything else through Qt's readers once
// checkImageFileDecodingTime lets it. The picture, or why not ("could not
// open x.png: unsupported image format"); `notice` says what else the user
// should know (which part of an OpenEXR file came in).
struct OpenedPicture {
    QImage image;
    QString why;
    QString notice;
};
OpenedPicture openPictureFile(const QString &path);

// The Open dialog's filters: every picture this program reads first (Qt's
// readers and the float ones), then the float pictures alone, then all
// files.
QStringList openablePictureFilters();

// Encoded bytes of any picture this program reads: float pictures (told by
// their first bytes) by its own readers, the others as
// decodeUntrustedImage does; both held to `limit`. Throws, saying why, for
// bytes that do not decode.
QImage decodeAnyUntrustedPicture(const QByteArray &encoded);

// The local files that drag-and-drop or clipboard data names (a file
// manager's), when it names no other URLs: remote and other URLs are never
// opened. Empty for anything else.
QStringList localFilesOf(const QMimeData &data);

// A failure as the program tells it: "quillet: " and the report on standard
// error, then the line on standard output. Nothing for other outcomes.
void reportFailure(const PictureIntake &intake);

} // namespace quillet
