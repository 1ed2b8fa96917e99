#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QMimeData;

namespace quillet {

struct PictureIntake;

// Brings pictures that arrive without a file chosen (a drop, the clipboard,
// a page's image) through intake, downloading with the wait cursor up, and
// hands each one that decodes to `show`. A failure leaves the picture shown
// as it was and is reported as intake reports it; nothing is thrown.
class PictureLoader : public QObject
{
    Q_OBJECT

public:
    // What a load did: showed a picture, found none to show (HTML without
    // img), or failed, with why in words for the user.
    struct Loaded {
        bool failed = false;
        bool shown = false;
        QString reason;
    };
    // Fetches an image URL for loadFromHTML; by default an HTTP GET within
    // the download module's limits.
    using Downloader = std::function<QByteArray(const std::string &url)>;
    using Show = std::function<void(const QImage &image)>;

    explicit PictureLoader(Show show, QObject *parent = nullptr);

    void setDownloader(Downloader downloader);

    // The image of the first img element of the HTML: an inline PNG or an
    // http(s) URL, downloaded while the window waits.
    Loaded loadFromHTML(const QString &html);
    // Encoded image bytes, any format Qt or the float readers read.
    Loaded loadFromBinary(const QByteArray &data);
    // The image a drop or the clipboard carries, within the limits for
    // untrusted pictures.
    Loaded loadFromMimeImage(const QMimeData &data);

    // Whether a drag carries anything a drop takes: an image, HTML or local
    // files.
    static bool accepts(const QMimeData &data);
    // A drop: the image first, then the HTML's image, each on its own; the
    // local files only when neither came. Emits failed() and filesDropped().
    void drop(const QMimeData &data);

Q_SIGNALS:
    // A dropped picture or page could not be shown; the picture stays.
    void failed(const QString &notice);
    // Files dropped from a file manager, for whoever opens files.
    void filesDropped(const QStringList &paths);

private:
    Loaded _show(const PictureIntake &intake);

    Show _showImage;
    Downloader _download;
};

} // namespace quillet
