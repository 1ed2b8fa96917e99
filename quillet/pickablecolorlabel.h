#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QWidget>

#include <functional>
#include <string>

class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;
class QPaintEvent;

// Shows an image stretched over the whole widget and lets the user pick the
// colour of the pixel under the pointer. A press picks, moving with a button
// held keeps picking, and every movement reports the pointer position.
//
// Positions are reported relative to the widget, r = (x / width, y / height),
// unclamped: a drag beyond the widget gives values outside [0, 1]. The picked
// pixel is the one drawn under the pointer: the widget draws the image by
// sampling it at the centre of each of its pixels, and a pick at pixel (x, y)
// takes the same sample,
//     p = (floor((x + 0.5) * image width / width), floor((y + 0.5) * image height / height)),
// computed exactly in whole numbers,
// and any p outside the image (or any pick of an empty image) gives the invalid
// QColor, which reads as black everywhere it is shown.
class PickableColorLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto DefaultImage = "default.png";
    // Size of the pick cursor as a fraction of the widget's height.
    static constexpr double CursorSize = 0.05;

    explicit PickableColorLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Widget);

    // Shows another image. The last pick (cursor and colour) is kept and
    // nothing is emitted.
    void setImage(const QImage &image);

    // Shows the image of the first img element of the HTML: an inline PNG
    // ("data:image/png;base64,...") or an http(s) URL, downloaded while the
    // window waits. HTML without img changes nothing. Any failure leaves the
    // picture as it was, with a report on standard error and the line
    // "Attempted to load unsupported html." on standard output; nothing is
    // thrown. Data that is no decodable image shows as an empty picture.
    void loadFromHTML(const QString &html);
    // Shows encoded image bytes, any format Qt reads; bytes that do not decode
    // show as an empty picture. Failures as above, with the line
    // "Attempted to load unsupported image binary.".
    void loadFromBinary(const QByteArray &data);
    // Shows the image that a drop or the clipboard carries. Pasted, dropped
    // and downloaded images over quillet::LargestUntrustedImageBytes decoded
    // are refused like any failure here, with the line "Attempted to load
    // unsupported image binary.".
    void loadFromMimeImage(const QMimeData &data);

    // Fetches an image URL for loadFromHTML; by default an HTTP GET within
    // the download module's limits. Tests hand in one with other limits.
    using Downloader = std::function<QByteArray(const std::string &url)>;
    void setDownloader(Downloader downloader);

    static QPointF relativePosition(const QPointF &position, const QSize &widgetSize);
    static QPoint imagePoint(const QPointF &relative, const QSize &imageSize);
    // Black or white, whichever reads better against the picked colour.
    static QColor contrastColor(const QColor &color);

    QImage _image;
    QPointF _cursor{0.0, 0.0};
    QColor _color;
    bool _picking = false;

Q_SIGNALS:
    void picked(const QPointF &cursor, const QColor &color);
    void hovered(const QPointF &cursor);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Takes drags that carry an image or HTML; file names, URLs or plain
    // text alone are refused.
    void dragEnterEvent(QDragEnterEvent *event) override;
    // The image first, then the HTML's image, each on its own.
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void _hover(QMouseEvent *event);
    void _pick(QMouseEvent *event);
    void _showImageData(const QByteArray &data);
    // The image as drawn: scaled to the widget by the same rule the pick
    // uses, so what is picked is always what is seen.
    const QImage &_drawnImage();

    QImage _drawn;
    bool _drawnStale = true;

    Downloader _download;
};
