/*
 * Turns dropped, pasted or downloaded data into an image and passes it to a callback. The three
 * load methods each let an intake function decode their kind of data and end in _show(), which
 * calls the callback on success and sums up the outcome. drop() picks among them by what the data
 * carries and turns failures into signals.
 */
#include "gui/picker/pictureloader.h"

#include "intake/download.h"
#include "intake/pictureintake.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>

#include <utility>

namespace quillet {

namespace {

// The wait cursor for as long as the window waits for a download.
class WaitCursor
{
public:
    // Override cursors stack, so each push needs exactly one pop; that is why copying is deleted.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

PictureLoader::PictureLoader(Show show, QObject *parent)
    : QObject(parent)
    , _showImage(std::move(show))
    , _download([](const std::string &url) { return download(url); })
{
}

void PictureLoader::setDownloader(Downloader downloader)
{
    _download = std::move(downloader);
}

PictureLoader::Loaded PictureLoader::_show(const PictureIntake &intake)
{
    using Outcome = PictureIntake::Outcome;
    if (intake.outcome == Outcome::Picture)
        _showImage(intake.image);
    reportFailure(intake);
    // Both flags stay false when there was nothing to show, as opposed to a failure.
    return {intake.outcome == Outcome::Failure, intake.outcome == Outcome::Picture,
            QString::fromStdString(intake.reason)};
}

PictureLoader::Loaded PictureLoader::loadFromMimeImage(const QMimeData &data)
{
    return _show(takeMimeImage(data));
}

PictureLoader::Loaded PictureLoader::loadFromHTML(const QString &html)
{
    return _show(takeHtml(html, [this](const std::string &url) {
        // Lives just for the download; its destructor restores the cursor even if _download
        // throws.
        const WaitCursor waiting;
        return _download(url);
    }));
}

PictureLoader::Loaded PictureLoader::loadFromBinary(const QByteArray &data)
{
    return _show(takeImageData(data));
}

bool PictureLoader::accepts(const QMimeData &data)
{
    return carriesPicture(data) || data.hasHtml() || !localFilesOf(data).isEmpty();
}

void PictureLoader::drop(const QMimeData &data)
{
    if (carriesPicture(data))
        if (const Loaded loaded = loadFromMimeImage(data); loaded.failed)
            Q_EMIT failed(QStringLiteral("The dropped picture could not be read: %1").arg(loaded.reason));
    // Not an else: data with both a picture and HTML is loaded twice, and if both succeed the
    // HTML's image is shown last.
    if (data.hasHtml())
        if (const Loaded loaded = loadFromHTML(data.html()); loaded.failed)
            Q_EMIT failed(QStringLiteral("The dropped page's image could not be read: %1").arg(loaded.reason));
    if (!carriesPicture(data) && !data.hasHtml())
        if (const QStringList files = localFilesOf(data); !files.isEmpty())
            Q_EMIT filesDropped(files);
}

} // namespace quillet
