#pragma once

#include "app/loupegrid.h"
#include "intake/picture.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRawFont>
#include <QWidget>

#include <optional>

class QPaintEvent;

namespace quillet {

// A magnifier beside the swatch: the image pixels around one, as blocks of
// equal size with thin grid lines between them (see quillet::LoupeGrid),
// filling a square as wide as the widget; under it one line with the centre
// pixel's position and hex. It is centred on the pixel under the pointer
// while the pointer is over the picker, and on the last pick otherwise, or
// after a pick made since the pointer last moved (an arrow key). Pixels
// outside the image show as a neutral checker; the centre pixel, and the
// square a pick averages when that is larger, have a black-and-white outline
// that reads on any colour. Before any pick, and for an empty image, it shows
// nothing.
//
// It reads the Span x Span pixels it shows and no others, so it costs a
// drag nothing however large the image.
class Loupe : public QWidget
{
    Q_OBJECT

public:
    // Each block this many pixels wide at the widget's natural size.
    static constexpr int BlockSize = 9;

    explicit Loupe(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The pixel the blocks are centred on, if any.
    std::optional<QPoint> centre() const;
    // The line under the blocks; empty when nothing is shown.
    QString text() const;

public Q_SLOTS:
    // The picture to magnify, as shown (`image`) and with its own values
    // (for the line of a float picture).
    void setPicture(const quillet::Picture &picture, const QImage &image);
    void setImage(const QImage &image);
    // The pixel under the pointer over the picker; nothing once it leaves.
    void setPointerPixel(const std::optional<QPoint> &pixel);
    // The pixel of the last pick; nothing for a pick outside the image.
    void setPickedPixel(const std::optional<QPoint> &pixel);
    void setSampleSize(int size);
    // Each block this many pixels wide at the loupe's natural size (a
    // magnifier that zooms); BlockSize at first.
    void setBlockSize(int size);
    int blockSize() const { return _blockSize; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int _textHeight() const;
    void _drawSquare(const quillet::LoupeGrid &grid, QPoint centre);
    void _drawOutline(const QRect &area);

    // The line under the blocks, laid out from glyphs looked up once per
    // character: it changes with every pixel the pointer crosses, and
    // shaping it afresh each time would cost more than all the rest.
    class GlyphLine
    {
    public:
        void draw(QPainter &painter, const QFont &font, const QRect &area, const QString &text);

    private:
        struct Glyph {
            quint32 index;
            double advance;
        };
        QFont _font;
        QRawFont _raw;
        QHash<QChar, Glyph> _glyphs;
    } _line;

    QImage _image;
    // The picture's own values, for the line of a float picture.
    quillet::Picture _picture;
    // The blocks as drawn, kept for the next paint.
    QImage _square;
    std::optional<QPoint> _pointerPixel;
    std::optional<QPoint> _pickedPixel;
    int _sampleSize = 1;
    int _blockSize = BlockSize;
};

} // namespace quillet
