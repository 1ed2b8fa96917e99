#pragma once

#include <QColor>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <optional>

class QMimeData;
class QMouseEvent;
class QPaintEvent;

namespace quillet {

class PickHistory;

// A row of swatches over a PickHistory, newest on the left. Hovering one
// shows its hex and what a click does; clicking one emits chosen(); a
// Ctrl+click emits comparedChosen() and marks the swatch; dragging one away
// carries its colour to wherever it is dropped.
class PickHistoryStrip : public QWidget
{
    Q_OBJECT

public:
    // Widest a swatch gets, and the gap between two.
    static constexpr int LargestSwatch = 24;
    static constexpr int Gap = 2;

    explicit PickHistoryStrip(QWidget *parent = nullptr);

    // The history shown; the strip follows its changes. It must outlive the
    // strip, or be set to nullptr first.
    void setHistory(const PickHistory *history);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The colour picked now: its swatch, if the history holds it, is marked.
    void setCurrentColor(const QColor &color);
    std::optional<int> markedSwatch() const;
    // The swatch last chosen with Ctrl+click, if the history still holds
    // its colour: marked by a black corner.
    std::optional<int> comparedSwatch() const;
    // "#00ff00", " (compared)" for that one, and what a click does.
    QString swatchToolTip(int index) const;

    // Where swatch `index` is drawn; an empty rectangle past the last.
    QRect swatchRect(int index) const;
    // The swatch under a point, if any.
    std::optional<int> swatchAt(QPoint position) const;

    // What a dragged swatch carries: the colour itself (application/x-color)
    // and its hex as text, for text fields.
    static QMimeData *colorMimeData(const QColor &color);

    // Runs a drag that carries `data`, which it takes over; by default a
    // copy by QDrag. Tests hand in one that keeps the data.
    using DragStarter = std::function<void(QWidget *source, QMimeData *data)>;
    void setDragStarter(DragStarter starter);

Q_SIGNALS:
    void chosen(const QColor &color);
    // The same click, by the entry's place in the history (newest 0), for
    // whoever needs its float values too.
    void chosenAt(int index);
    // A Ctrl+click: the colour to compare the current one with (contrast).
    void comparedChosen(const QColor &color);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int _count() const;
    QColor _color(int index) const;
    int _swatchSize() const;

    const PickHistory *_history = nullptr;
    QColor _current;
    QColor _compared;
    QMetaObject::Connection _followed;
    // The swatch a left press went down on, until it ends in a click or a
    // drag.
    std::optional<int> _pressed;
    QPoint _pressedAt;
    DragStarter _startDrag;
};

} // namespace quillet
