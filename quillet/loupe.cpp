#include "loupe.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// Checks this many widget pixels wide, in two light greys: no image colour
// is mistaken for them, and black least of all.
constexpr int CheckSize = 4;
const QColor CheckLight(204, 204, 204);
const QColor CheckDark(160, 160, 160);

} // namespace

Loupe::Loupe(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

int Loupe::_textHeight() const
{
    return fontMetrics().height() + 4;
}

QSize Loupe::sizeHint() const
{
    const int side = BlockSize * quillet::LoupeGrid::Span;
    return {side, side + _textHeight()};
}

QSize Loupe::minimumSizeHint() const
{
    return sizeHint();
}

std::optional<QPoint> Loupe::centre() const
{
    if (_image.isNull())
        return std::nullopt;
    return _pointerPixel ? _pointerPixel : _pickedPixel;
}

QString Loupe::text() const
{
    const std::optional<QPoint> pixel = centre();
    if (!pixel)
        return {};
    std::optional<QColor> color;
    if (_image.valid(*pixel))
        color = _image.pixelColor(*pixel);
    return quillet::loupeText(*pixel, color);
}

void Loupe::setImage(const QImage &image)
{
    _image = image;
    update();
}

void Loupe::setPointerPixel(const std::optional<QPoint> &pixel)
{
    if (pixel == _pointerPixel)
        return;
    _pointerPixel = pixel;
    update();
}

void Loupe::setPickedPixel(const std::optional<QPoint> &pixel)
{
    // A pick is the newest thing to show, until the pointer moves again.
    _pointerPixel.reset();
    _pickedPixel = pixel;
    update();
}

void Loupe::setSampleSize(int size)
{
    _sampleSize = size;
    update();
}

void Loupe::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const std::optional<QPoint> pixel = centre();
    if (!pixel)
        return;
    QPainter painter(this);
    const quillet::LoupeGrid grid{width()};
    _paintBlocks(painter, grid, *pixel);
    _paintGrid(painter, grid);
    if (_sampleSize > 1)
        _paintOutline(painter, grid.square(_sampleSize));
    _paintOutline(painter, grid.block(quillet::LoupeGrid::Middle, quillet::LoupeGrid::Middle));

    const QRect line(0, grid.side, width(), height() - grid.side);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(line, Qt::AlignCenter, text());
}

void Loupe::_paintBlocks(QPainter &painter, const quillet::LoupeGrid &grid, QPoint centre)
{
    using quillet::LoupeGrid;
    bool outside = false;
    for (int row = 0; row < LoupeGrid::Span; ++row) {
        for (int column = 0; column < LoupeGrid::Span; ++column) {
            const QPoint pixel = LoupeGrid::pixel(centre, column, row);
            if (_image.valid(pixel))
                // The 8-bit colour, as the text line names it.
                painter.fillRect(grid.block(column, row), QColor(_image.pixelColor(pixel).rgb()));
            else
                outside = true;
        }
    }
    if (!outside)
        return;
    // The checker runs on across neighbouring blocks outside the image.
    const QRect all(0, 0, grid.side, grid.side);
    QRegion away(all);
    for (int row = 0; row < LoupeGrid::Span; ++row)
        for (int column = 0; column < LoupeGrid::Span; ++column)
            if (_image.valid(LoupeGrid::pixel(centre, column, row)))
                away -= grid.block(column, row);
    painter.save();
    painter.setClipRegion(away);
    painter.fillRect(all, CheckLight);
    for (int y = 0; y < grid.side; y += CheckSize)
        for (int x = (y / CheckSize) % 2 * CheckSize; x < grid.side; x += 2 * CheckSize)
            painter.fillRect(QRect(x, y, CheckSize, CheckSize), CheckDark);
    painter.restore();
}

void Loupe::_paintGrid(QPainter &painter, const quillet::LoupeGrid &grid)
{
    // Faint mid grey on the first column and row of each block: it reads on
    // dark and light pixels alike and leaves most of every block its own
    // colour.
    painter.save();
    painter.setPen(QPen(QColor(128, 128, 128, 90), 1.0));
    for (int k = 1; k < quillet::LoupeGrid::Span; ++k) {
        const int at = grid.edge(k);
        painter.drawLine(at, 0, at, grid.side - 1);
        painter.drawLine(0, at, grid.side - 1, at);
    }
    painter.restore();
}

void Loupe::_paintOutline(QPainter &painter, const QRect &area)
{
    // Around the area, not on it, so the blocks inside keep all their
    // colour: a white ring on the pixels just outside, a black one beyond.
    // A 1-pixel pen draws a rectangle's outline one pixel right of and below
    // the rectangle's last column and row.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 1.0));
    painter.drawRect(area.adjusted(-1, -1, 0, 0));
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawRect(area.adjusted(-2, -2, 1, 1));
    painter.restore();
}
