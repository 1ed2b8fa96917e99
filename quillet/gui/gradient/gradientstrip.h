#pragma once

#include <QWidget>

#include <optional>
#include <vector>

namespace quillet {

class GradientDocument;

// The gradient itself, drawn exactly above its fitted bands: the document's
// evaluation (Oklab-spaced, Oklab mix, with its blend space and hue path)
// at every pixel, a mark at each stop. A mark dragged pins its stop where
// it is let go (Shift: to hundredths); a double-click on a mark gives the
// stop back to the spacing rule. A pinned stop's mark is filled, a placed
// one's hollow. Stretches where the exact gradient leaves 0..1 in a channel
// (a blend in linear light or round the hue can) are marked below the
// strip, and its tooltip says by how much.
class GradientStrip : public QWidget
{
    Q_OBJECT

public:
    explicit GradientStrip(QWidget *parent = nullptr);

    void followDocument(GradientDocument &document);

    // The largest amount by which the drawn gradient leaves 0..1 in any
    // channel; 0 when it stays within.
    double outOfRange() const { return _outOfRange; }
    // Where a stop's mark is, in widget coordinates.
    int markX(int stop) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The position a dragged mark would pin its stop at, as the status bar
    // shows it; empty when the drag is over.
    void dragging(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void _refresh();
    std::optional<int> _markAt(int x) const;
    double _positionAt(int x, bool snapped) const;

    GradientDocument *_document = nullptr;
    QImage _image;
    std::vector<double> _positions;
    std::vector<bool> _pinned;
    std::vector<bool> _outside;
    double _outOfRange = 0.0;
    std::optional<int> _dragged;
    int _dragX = 0;
};

} // namespace quillet
