#pragma once

#include <QColor>
#include <QList>
#include <QObject>

// The colours picked lately, newest first, for as long as the program runs.
// A colour already held moves to the front instead of standing twice; past
// Capacity the oldest falls off. Colours are compared exactly, at 16 bits a
// channel, so two picks of a 16-bit image that show the same hex are still
// two colours.
class PickHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int Capacity = 16;

    using QObject::QObject;

    // The invalid colour (a pick outside the image) is kept as the black it
    // shows as everywhere else.
    void add(const QColor &color);
    void clear();
    QList<QColor> colors() const { return _colors; }

Q_SIGNALS:
    void changed();

private:
    QList<QColor> _colors;
};
