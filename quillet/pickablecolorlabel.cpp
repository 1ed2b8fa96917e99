#include "pickablecolorlabel.h"

#include "download.h"
#include "htmlimage.h"
#include "imagelimit.h"
#include "programdirectory.h"
#include "reporttext.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <optional>
#include <vector>

namespace {

// Whole pixel coordinate of a fractional one. Non-finite and huge values map to
// a coordinate that no image contains instead of overflowing the int.
int pixelCoordinate(double value)
{
    const double floored = std::floor(value);
    if (!(floored >= std::numeric_limits<int>::min() && floored <= std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(floored);
}

// Image intake never lets an error out: it reports what failed, then the
// fixed line, and leaves the picture as it was.
template <typename Intake>
void guarded(const char *what, const char *line, Intake intake)
{
    try {
        intake();
    } catch (const std::exception &error) {
        // The report may quote a web page or a server: never raw to the terminal.
        std::cerr << "quillet: " << what << ": " << quillet::printable(error.what()) << std::endl;
        std::cout << line << std::endl;
    }
}

// The wait cursor for as long as the window waits for a download.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The image pixel drawn at a screen pixel: the picture is drawn by sampling
// the image at the centre of each screen pixel, p = floor((x + 0.5) * n / w)
// for screen pixel x of w over n image pixels. Computed in whole numbers, so a
// centre exactly on a boundary between image pixels falls as the drawing does.
// Nothing for a screen pixel outside the widget.
std::optional<int> drawnPixel(double position, int widgetSize, int imageSize)
{
    const double pixel = std::floor(position);
    if (!(pixel >= 0.0 && pixel < double(widgetSize)))
        return std::nullopt;
    return int(((2 * qint64(pixel) + 1) * imageSize) / (2 * qint64(widgetSize)));
}

} // namespace

PickableColorLabel::PickableColorLabel(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , _download([](const std::string &url) { return quillet::download(url); })
{
    setMouseTracking(true);
    setAcceptDrops(true);
    // A missing or unreadable start image leaves the picker empty.
    _image = QImage(quillet::programFile(QString::fromLatin1(DefaultImage)));
}

void PickableColorLabel::setImage(const QImage &image)
{
    _image = image;
    _drawnStale = true;
    update();
}

const QImage &PickableColorLabel::_drawnImage()
{
    if (!_drawnStale && _drawn.size() == size())
        return _drawn;
    _drawnStale = false;
    _drawn = QImage();
    if (_image.isNull() || width() <= 0 || height() <= 0)
        return _drawn;
    std::vector<int> columns(static_cast<std::size_t>(width()));
    for (int x = 0; x < width(); ++x)
        columns[std::size_t(x)] = *drawnPixel(x, width(), _image.width());
    _drawn = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    // One source row at a time, converted once for all the screen rows that
    // show it: the image itself may be in any format, and large.
    int convertedRow = -1;
    QImage row;
    for (int y = 0; y < height(); ++y) {
        const int sourceRow = *drawnPixel(y, height(), _image.height());
        if (sourceRow != convertedRow) {
            row = _image.copy(0, sourceRow, _image.width(), 1).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            convertedRow = sourceRow;
        }
        const auto *source = reinterpret_cast<const QRgb *>(row.constScanLine(0));
        auto *target = reinterpret_cast<QRgb *>(_drawn.scanLine(y));
        for (int x = 0; x < width(); ++x)
            target[x] = source[columns[std::size_t(x)]];
    }
    return _drawn;
}

void PickableColorLabel::setDownloader(Downloader downloader)
{
    _download = std::move(downloader);
}

void PickableColorLabel::_showImageData(const QByteArray &data)
{
    // The format comes from the data itself. Data that does not decode
    // gives the null image, and the picture becomes empty; an image too large
    // to take throws.
    setImage(quillet::decodeUntrustedImage(data));
}

void PickableColorLabel::loadFromMimeImage(const QMimeData &data)
{
    guarded("cannot take the image", "Attempted to load unsupported image binary.",
            [&] { setImage(quillet::untrustedImageOf(data)); });
}

void PickableColorLabel::loadFromHTML(const QString &html)
{
    guarded("cannot load the image of the HTML", "Attempted to load unsupported html.", [&] {
        const std::optional<std::string> source = quillet::firstImageSource(html.toStdString());
        if (!source)
            return;
        const QByteArray data = quillet::imageSourceData(*source, [this](const std::string &url) {
            const WaitCursor waiting;
            return _download(url);
        });
        _showImageData(data);
    });
}

void PickableColorLabel::loadFromBinary(const QByteArray &data)
{
    guarded("cannot load the image data", "Attempted to load unsupported image binary.",
            [&] { _showImageData(data); });
}

void PickableColorLabel::dragEnterEvent(QDragEnterEvent *event)
{
    QWidget::dragEnterEvent(event);
    const QMimeData *data = event->mimeData();
    if (data->hasImage() || data->hasHtml())
        event->acceptProposedAction();
}

void PickableColorLabel::dropEvent(QDropEvent *event)
{
    QWidget::dropEvent(event);
    const QMimeData *data = event->mimeData();
    if (data->hasImage())
        loadFromMimeImage(*data);
    if (data->hasHtml())
        loadFromHTML(data->html());
}

QPointF PickableColorLabel::relativePosition(const QPointF &position, const QSize &widgetSize)
{
    return {position.x() / static_cast<double>(widgetSize.width()),
            position.y() / static_cast<double>(widgetSize.height())};
}

QPoint PickableColorLabel::imagePoint(const QPointF &relative, const QSize &imageSize)
{
    return {pixelCoordinate(relative.x() * static_cast<double>(imageSize.width())),
            pixelCoordinate(relative.y() * static_cast<double>(imageSize.height()))};
}

QColor PickableColorLabel::contrastColor(const QColor &color)
{
    // Perceived brightness on the 0..255 scale; strictly above 186 reads as light.
    const double luma = 0.299 * color.red() + 0.587 * color.green() + 0.114 * color.blue();
    return luma > 186.0 ? QColor(Qt::black) : QColor(Qt::white);
}

void PickableColorLabel::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    _picking = true;
    _pick(event);
}

void PickableColorLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    _picking = false;
}

void PickableColorLabel::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    if (_picking)
        _pick(event);
    _hover(event);
}

void PickableColorLabel::_hover(QMouseEvent *event)
{
    Q_EMIT hovered(relativePosition(event->position(), size()));
}

void PickableColorLabel::_pick(QMouseEvent *event)
{
    const QPointF position = event->position();
    _cursor = relativePosition(position, size());
    const auto column = drawnPixel(position.x(), width(), _image.width());
    const auto row = drawnPixel(position.y(), height(), _image.height());
    // valid() also rejects every point of an empty image; asking pixelColor()
    // for such a point would print a warning on each move of a drag.
    const QPoint point(column.value_or(-1), row.value_or(-1));
    _color = _image.valid(point) ? _image.pixelColor(point) : QColor();
    Q_EMIT picked(_cursor, _color);
    update();
}

void PickableColorLabel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const QColor contrast = contrastColor(_color);

    QPainter painter(this);
    // Enlarged images show their pixels as blocks, which is what a user
    // picking single pixels needs to see.
    painter.setRenderHint(QPainter::Antialiasing);

    const double width = this->width();
    const double height = this->height();
    // Drawn 1:1: the scaling is ours, pixel for pixel as a pick reads it.
    if (const QImage &drawn = _drawnImage(); !drawn.isNull())
        painter.drawImage(QPointF(0.0, 0.0), drawn);

    QPen pen = painter.pen();
    pen.setWidthF(1.0);
    pen.setColor(contrast);
    painter.setPen(pen);

    const QPointF p(_cursor.x() * width, _cursor.y() * height);
    const double s = CursorSize * height;
    const QPointF corner = p - QPointF(s / 2.0, s / 2.0);

    // Crosshair and two thin rings in the contrast colour; the thick ring in
    // the picked colour then covers the inner half of each thin ring, leaving
    // it edged by a fine contrasting line on both sides.
    painter.drawLine(QLineF(p + QPointF(-s, 0.0), p + QPointF(s, 0.0)));
    painter.drawLine(QLineF(p + QPointF(0.0, -s), p + QPointF(0.0, s)));
    painter.drawEllipse(QRectF(corner - QPointF(2.0, 2.0), QSizeF(s + 4.0, s + 4.0)));
    painter.drawEllipse(QRectF(corner + QPointF(2.0, 2.0), QSizeF(s - 4.0, s - 4.0)));

    pen = painter.pen();
    pen.setWidthF(4.0);
    pen.setColor(_color);
    painter.setPen(pen);
    painter.drawEllipse(QRectF(corner, QSizeF(s, s)));
}
