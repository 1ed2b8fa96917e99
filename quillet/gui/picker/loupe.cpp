#include "gui/picker/loupe.h"

#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace quillet {

namespace {

// Checks this many widget pixels wide, in two light greys: no image colour
// is mistaken for them, and black least of all.
constexpr int CheckSize = 4;
constexpr QRgb CheckLight = 0xffccccccu;
constexpr QRgb CheckDark = 0xffa0a0a0u;
// Widget pixels kept clear at either end of the text line.
constexpr double CaptionMargin = 2.0;

// Faint mid grey over the first column and row of each block: it reads on
// dark and light pixels alike and leaves most of every block its own colour.
QRgb onGridLine(QRgb color)
{
    constexpr int Alpha = 90;
    const auto mix = [](int c) { return (c * (255 - Alpha) + 128 * Alpha + 127) / 255; };
    return qRgb(mix(qRed(color)), mix(qGreen(color)), mix(qBlue(color)));
}

} // namespace

Loupe::Loupe(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Loupe::setPicture(const quillet::Picture &picture, const QImage &image)
{
    _picture = picture;
    // The old picture's pixels mean nothing in a new one: a position
    // beyond it is forgotten rather than named.
    const QRect inside(QPoint(0, 0), image.size());
    if (_pointerPixel && !inside.contains(*_pointerPixel))
        _pointerPixel.reset();
    if (_pickedPixel && !inside.contains(*_pickedPixel))
        _pickedPixel.reset();
    setImage(image);
}

int Loupe::_textHeight() const
{
    return fontMetrics().height() + 4;
}

QSize Loupe::sizeHint() const
{
    const int side = _blockSize * quillet::LoupeGrid::Span;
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
    if (_picture.isFloat() && _picture.valid(*pixel))
        return quillet::loupeValuesText(*pixel, _picture.value(*pixel, 1));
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

void Loupe::setBlockSize(int size)
{
    if (size < 1 || size == _blockSize)
        return;
    _blockSize = size;
    updateGeometry();
    update();
}

void Loupe::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const std::optional<QPoint> pixel = centre();
    if (!pixel)
        return;
    const quillet::LoupeGrid grid{width()};
    _drawSquare(grid, *pixel);
    _drawOutline(grid.block(quillet::LoupeGrid::Middle, quillet::LoupeGrid::Middle));
    if (_sampleSize > 1)
        _drawOutline(grid.square(_sampleSize));

    QPainter painter(this);
    painter.drawImage(0, 0, _square);
    painter.setPen(palette().color(QPalette::WindowText));
    _line.draw(painter, font(), QRect(0, grid.side, width(), height() - grid.side), text());
}

void Loupe::GlyphLine::draw(QPainter &painter, const QFont &font, const QRect &area, const QString &text)
{
    if (!_raw.isValid() || font != _font) {
        _font = font;
        _raw = QRawFont::fromFont(font);
        _glyphs.clear();
    }
    QList<quint32> indexes;
    QList<QPointF> positions;
    double x = 0.0;
    for (const QChar c : text) {
        auto glyph = _glyphs.find(c);
        if (glyph == _glyphs.end()) {
            const QList<quint32> index = _raw.glyphIndexesForString(QString(c));
            if (index.size() != 1 || index.front() == 0) {
                // A character the font lacks: the text engine finds another.
                painter.drawText(area, Qt::AlignCenter, text);
                return;
            }
            glyph = _glyphs.insert(c, {index.front(), _raw.advancesForGlyphIndexes(index).front().x()});
        }
        indexes.append(glyph->index);
        positions.append(QPointF(x, 0.0));
        x += glyph->advance;
    }
    // Five-digit coordinates are wider than the loupe: the line shrinks to
    // fit rather than lose its ends.
    QRawFont raw = _raw;
    const double room = area.width() - 2.0 * CaptionMargin;
    if (x > room && x > 0.0) {
        const double scale = room / x;
        raw.setPixelSize(_raw.pixelSize() * scale);
        for (QPointF &position : positions)
            position.rx() *= scale;
        x = room;
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    const double baseline = area.top() + (area.height() - raw.ascent() - raw.descent()) / 2.0 + raw.ascent();
    painter.drawGlyphRun(QPointF(std::round(area.left() + (area.width() - x) / 2.0), std::round(baseline)), run);
}

void Loupe::_drawSquare(const quillet::LoupeGrid &grid, QPoint centre)
{
    using quillet::LoupeGrid;
    // Written pixel by pixel: QPainter hands even small blended lines to its
    // thread pool, which costs more than the whole square.
    if (_square.size() != QSize(grid.side, grid.side))
        _square = QImage(grid.side, grid.side, QImage::Format_RGB32);
    // The Span x Span pixels shown, 8-bit as the text line names them;
    // nothing outside the image.
    std::array<std::optional<QRgb>, LoupeGrid::Span * LoupeGrid::Span> shown;
    // Straight 32-bit rows are read in place; other formats pixel by pixel,
    // unpremultiplied as a pick reads them.
    const bool direct = _image.format() == QImage::Format_RGB32 || _image.format() == QImage::Format_ARGB32;
    const QRect inside = _image.rect().intersected(
        QRect(LoupeGrid::pixel(centre, 0, 0), QSize(LoupeGrid::Span, LoupeGrid::Span)));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(_image.constScanLine(y));
        const int row = y - centre.y() + LoupeGrid::Middle;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const int column = x - centre.x() + LoupeGrid::Middle;
            shown[std::size_t(row * LoupeGrid::Span + column)] =
                direct ? source[x] | 0xff000000u : _image.pixelColor(x, y).rgb();
        }
    }
    // Each widget row is one of few: a block row's grid line, or its body
    // in one of the checker's two phases. Each is made once and copied.
    const std::size_t bytes = std::size_t(grid.side) * sizeof(QRgb);
    for (int row = 0; row < LoupeGrid::Span; ++row) {
        const int top = grid.edge(row);
        const int bottom = grid.edge(row + 1);
        int firstOfPhase[2] = {-1, -1};
        // Without checks in the row, both phases are one.
        const auto *begin = shown.begin() + row * LoupeGrid::Span;
        const bool checked = std::any_of(begin, begin + LoupeGrid::Span, [](const auto &c) { return !c; });
        for (int y = top; y < bottom; ++y) {
            const bool gridLine = row > 0 && y == top;
            const int phase = checked ? (y / CheckSize) % 2 : 0;
            auto *line = reinterpret_cast<QRgb *>(_square.scanLine(y));
            if (!gridLine && firstOfPhase[phase] >= 0) {
                std::memcpy(line, _square.constScanLine(firstOfPhase[phase]), bytes);
                continue;
            }
            for (int column = 0; column < LoupeGrid::Span; ++column) {
                const std::optional<QRgb> color = shown[std::size_t(row * LoupeGrid::Span + column)];
                const int left = grid.edge(column);
                const int right = grid.edge(column + 1);
                if (color) {
                    std::fill(line + left, line + right, gridLine ? onGridLine(*color) : *color);
                } else {
                    // The checker runs on across neighbouring blocks outside
                    // the image.
                    for (int x = left; x < right; ++x) {
                        const QRgb check = (x / CheckSize + y / CheckSize) % 2 ? CheckDark : CheckLight;
                        line[x] = gridLine ? onGridLine(check) : check;
                    }
                }
                if (column > 0 && !gridLine)
                    line[left] = onGridLine(line[left]);
            }
            if (!gridLine)
                firstOfPhase[phase] = y;
        }
    }
}

void Loupe::_drawOutline(const QRect &area)
{
    // Around the area, not on it, so the blocks inside keep all their
    // colour: a white ring on the pixels just outside, a black one beyond.
    const auto ring = [this](const QRect &r, QRgb color) {
        const QRect inside = _square.rect();
        for (int x = r.left(); x <= r.right(); ++x)
            for (const int y : {r.top(), r.bottom()})
                if (inside.contains(x, y))
                    _square.setPixel(x, y, color);
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (const int x : {r.left(), r.right()})
                if (inside.contains(x, y))
                    _square.setPixel(x, y, color);
    };
    ring(area.adjusted(-1, -1, 1, 1), qRgb(255, 255, 255));
    ring(area.adjusted(-2, -2, 2, 2), qRgb(0, 0, 0));
}

} // namespace quillet
