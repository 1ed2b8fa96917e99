#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QWidget>

#include "app/drawngradient.h"
#include "app/pickview.h"
#include "gui/picker/pictureloader.h"
#include "intake/picture.h"

#include <functional>
#include <optional>
#include <string>

class QDragEnterEvent;
class QKeyEvent;
class QPainter;
class QWheelEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;
class QPaintEvent;

// Shows an image, or a zoomed part of it, stretched over the whole widget
// (or, with kept proportions, over the largest centred rectangle of the
// image's shape, the margins in the window's background) and lets the user
// pick the colour of the pixel under the pointer. A press
// picks, moving with a button held keeps picking, and every movement reports
// the pointer position. Escape during a drag puts back the pick from before
// the press; the arrow keys move the pick by a pixel (Shift: ten).
//
// In the drawing mode, or with Shift held at the press, a drag draws a
// gradient across the picture instead of picking (quillet::drawGradient):
// the line and its sample points show while it lasts, Escape cancels it,
// the release finishes it.
//
// Ctrl+wheel zooms about the pointer; zoomed in, the wheel pans. Which image
// pixel each widget pixel shows is quillet::PickView's; the widget draws the
// image by sampling it at the centre of each of its pixels, and a pick at
// widget pixel (x, y) takes the same sample, so what is picked is always what
// is seen. At zoom 1 that is
//     p = (floor((x + 0.5) * image width / width), floor((y + 0.5) * image height / height)),
// computed exactly in whole numbers.
//
// Positions are reported as fractions of the whole image, unclamped; at zoom
// 1 they are the pointer's fractions of the picture area, r = (x / width,
// y / height). A pick outside the image (a margin, a drag past the edge, any
// pick of an empty image) gives the invalid QColor, which reads as black
// everywhere it is shown, and is no finished pick.
class PickableColorLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto DefaultImage = "default.png";
    // Size of the pick cursor as a fraction of the widget's height.
    static constexpr double CursorSize = 0.05;
    // One wheel step (and one Zoom In) zooms by this.
    static constexpr double ZoomStep = 1.4142135623730951;
    // Zoomed in, grid lines show between image pixels at least this many
    // widget pixels wide and high.
    static constexpr double GridFromPixelSize = 8.0;

    explicit PickableColorLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Widget);

    // Shows another image. The last pick (cursor and colour) is kept and
    // only imageChanged() is emitted.
    void setImage(const QImage &image);

    // What a load did (quillet::PictureLoader, which does the loading).
    using Loaded = quillet::PictureLoader::Loaded;

    // Shows the image of the first img element of the HTML: an inline PNG
    // ("data:image/png;base64,...") or an http(s) URL, downloaded while the
    // window waits. HTML without img changes nothing. Any failure, data that
    // is no decodable picture included, leaves the picture as it was, with a
    // report on standard error and the line "Attempted to load unsupported
    // html." on standard output; nothing is thrown.
    Loaded loadFromHTML(const QString &html);
    // Shows encoded image bytes, any format Qt reads. Failures as above,
    // with the line "Attempted to load unsupported image binary.".
    Loaded loadFromBinary(const QByteArray &data);
    // Shows the image that a drop or the clipboard carries. Pasted, dropped
    // and downloaded images over quillet::LargestUntrustedImageBytes decoded
    // are refused like any failure here, with the line "Attempted to load
    // unsupported image binary.".
    Loaded loadFromMimeImage(const QMimeData &data);

    // Fetches an image URL for loadFromHTML; by default an HTTP GET within
    // the download module's limits. Tests hand in one with other limits.
    using Downloader = quillet::PictureLoader::Downloader;
    void setDownloader(Downloader downloader);

    // The zoom: 1 shows the whole image.
    double zoom() const;
    // Off by default: the image stretched over the whole widget.
    bool keepProportions() const;
    void setKeepProportions(bool keep);
    // The widget pixels that show the image.
    QRect pictureArea() const;
    // Zooms about `anchor` (widget pixels): the image point there stays.
    void setZoom(double zoom, QPointF anchor);
    void panBy(QPointF widgetPixels);
    // The image pixel shown (and picked) at a widget position.
    std::optional<QPoint> imagePixelAt(QPointF widgetPosition) const;
    // A pick takes the mean of a square of this many pixels across, centred
    // on the picked one: 1 (the pixel itself), 3, 5 or 9; other values are
    // refused.
    int sampleSize() const;
    void setSampleSize(int size);
    // What a pick of this image pixel takes with the current sample size:
    // the mean of each channel over the square's pixels inside the image, at
    // the image's own depth (16 bits a channel for 16-bit images), rounded
    // to nearest. The invalid colour outside the image.
    QColor sampleAt(QPoint pixel) const;
    // The drawing mode: every drag draws a gradient. Off by default, when
    // only a drag begun with Shift does.
    bool drawsGradient() const { return _drawsGradient; }
    void setDrawsGradient(bool draws);
    // How many stops a drawing samples, 2 to 32.
    int drawnStopCount() const { return _drawnStopCount; }
    void setDrawnStopCount(int count);
    bool isDrawingGradient() const { return _drawing.has_value(); }
    // The last pick's values as the picture holds them: an 8- or 16-bit
    // picture's as fractions, a float picture's floats (NaN and infinities
    // included). A colour from pickColor() as its fractions.
    Color pickedValue() const;
    // Whether those values are linear light (a float picture's).
    bool pickedLinear() const { return _current.linear; }
    // The pick as a gradient stop holds it: sRGB-encoded (see
    // quillet::Picture::stopOf).
    Color pickedStop() const;
    // Float pictures show through an exposure of this many stops, -10 to
    // +10 (quillet::Picture); other pictures ignore it. A change re-emits
    // imageChanged() and picked(), the values kept.
    double exposure() const { return _exposure; }
    void setExposure(double stops);
    const quillet::Picture &picture() const { return _picture; }
    // A pick of a colour from elsewhere (the history): it becomes _color,
    // the cursor and the picked pixel stay, and it is emitted as a finished
    // pick.
    void pickColor(const QColor &color);
    // The same for a float pick from elsewhere: the colour it shows and its
    // values.
    void pickValues(const QColor &shown, const Color &values);

    static QPointF relativePosition(const QPointF &position, const QSize &widgetSize);
    static QPoint imagePoint(const QPointF &relative, const QSize &imageSize);
    // Black or white, whichever reads better against the picked colour.
    static QColor contrastColor(const QColor &color);

    // The picture as shown: an 8- or 16-bit one itself, a float one through
    // the exposure.
    const QImage &image() const { return _image; }
    // The last pick: where (fractions of the image), its colour, and its
    // image pixel (nothing before any pick, or outside the image).
    QPointF cursor() const { return _current.cursor; }
    QColor color() const { return _current.color; }
    std::optional<QPoint> pickedPixel() const { return _current.pixel; }
    // From a press to the next release.
    bool isPicking() const { return _picking; }

public Q_SLOTS:
    // By ZoomStep, about the last pick (while in view) or the centre.
    void zoomIn();
    void zoomOut();
    // Back to the whole image.
    void fit();

Q_SIGNALS:
    // Every pick, each step of a drag included.
    void picked(const QPointF &cursor, const QColor &color);
    // A pick that is done: the colour at a drag's release inside the
    // picture, a colour from pickColor(). Escape ends a drag without one.
    void pickFinished(const QColor &color);
    // The last pick taken again at another sample size: the colour it
    // showed, and the one it shows now.
    void pickResampled(const QColor &before, const QColor &after);
    // An arrow key's pick, one step of a walk over the picture.
    void stepPicked(const QColor &color);
    // A press, the wheel or a key other than an arrow: a walk is over.
    void stepsInterrupted();
    void zoomChanged(double zoom);
    // A dropped picture or page could not be shown; the picture stays.
    void dropFailed(const QString &notice);
    // Files dropped from a file manager, for whoever opens files.
    void filesDropped(const QStringList &paths);
    void hovered(const QPointF &cursor);
    // The image pixel under the pointer; nothing once the pointer is off the
    // picker or off the image.
    void pointerPixelChanged(const std::optional<QPoint> &pixel);
    void imageChanged(const QImage &image);
    void sampleSizeChanged(int size);
    // A drawing's stops at each move, at its end, or its cancelling.
    void gradientDrawing(const std::vector<Color> &stops);
    void gradientDrawn(const std::vector<Color> &stops);
    void gradientDrawingCancelled();
    // A sample of the line cannot be a stop (NaN, an infinity, a value out
    // of range): instead of gradientDrawing, and of gradientDrawn at the
    // release, which then keeps nothing.
    void gradientDrawingRefused(const QString &why);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Takes drags that carry an image, HTML or local files; remote URLs or
    // plain text alone are refused.
    void dragEnterEvent(QDragEnterEvent *event) override;
    // The image first, then the HTML's image, each on its own; files only
    // when neither came.
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void _hover(QPointF position);
    void _pick(QMouseEvent *event);
    void _pickPixel(QPoint pixel);
    // The view follows the widget's and the image's sizes.
    void _syncView();
    void _viewChanged();
    QPointF _zoomAnchor() const;
    void _paintGrid(QPainter &painter);
    void _paintSampleSquare(QPainter &painter, double ringSize, const QColor &contrast);
    void _paintDrawing(QPainter &painter);
    // The drawing's end moved to a widget position.
    void _drawTo(QPointF position);
    void _emitDrawing(bool released);
    // The image as drawn: scaled to the widget by the same rule the pick
    // uses, so what is picked is always what is seen.
    const QImage &_drawnImage();

    // One pick: where, the colour it shows, the values it took and whether
    // they are linear light, and its image pixel.
    struct Pick {
        QPointF cursor{0.0, 0.0};
        QColor color;
        Color value;
        bool linear = false;
        std::optional<QPoint> pixel;
    };
    // Every pick goes through here: the one place the current pick changes.
    void _setPick(const Pick &pick);

    QImage _image;
    // The image shown before the current one, for the next exposure change
    // to draw into.
    QImage _spareImage;
    Pick _current;
    bool _picking = false;
    QImage _drawn;
    bool _drawnStale = true;
    quillet::PickView _view;
    // The zoom last announced by zoomChanged.
    double _shownZoom = 1.0;
    int _sampleSize = 1;
    // The pick as it was when the button went down, for Escape.
    Pick _beforePress;

    quillet::Picture _picture;
    double _exposure = 0.0;

    // Drops and loads go through it; it shows what decodes here.
    quillet::PictureLoader *_loader;

    bool _drawsGradient = false;
    int _drawnStopCount = 8;
    // The line of the drawing under way, and what it samples.
    std::optional<QLineF> _drawing;
    quillet::DrawnGradient _drawnGradient;
};
