/*
 * Paints a history's colours as a row of square swatches and turns the mouse on them into clicks,
 * Ctrl+clicks and drags. Painting, hit testing and tooltips share swatchRect(), so a swatch
 * answers where it is drawn. A left press remembers an index; then a long enough move starts a
 * drag, or a release on the same swatch emits signals, and both forget the press. A change of the
 * history repaints the strip and drops a press under way.
 */
#include "gui/picker/pickhistorystrip.h"

#include "app/pickhistory.h"

#include <QApplication>
#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

// QDrag takes ownership of the data, and exec() returns only when the drag has ended.
void dragWithQt(QWidget *source, QMimeData *data)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    QPixmap swatch(PickHistoryStrip::LargestSwatch, PickHistoryStrip::LargestSwatch);
    swatch.fill(qvariant_cast<QColor>(data->colorData()));
    drag->setPixmap(swatch);
    drag->exec(Qt::CopyAction);
}

} // namespace

PickHistoryStrip::PickHistoryStrip(QWidget *parent)
    : QWidget(parent)
    , _startDrag(dragWithQt)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PickHistoryStrip::setHistory(const PickHistory *history)
{
    // The old connection goes first, or the strip would keep following a history it no longer
    // shows. The pressed index goes too, since it counted places in the old one.
    disconnect(_followed);
    _history = history;
    _pressed.reset();
    if (_history)
        _followed = connect(_history, &PickHistory::changed, this, [this] {
            // The swatch under a held button may be another colour by now.
            _pressed.reset();
            update();
        });
    update();
}

void PickHistoryStrip::setDragStarter(DragStarter starter)
{
    _startDrag = std::move(starter);
}

QSize PickHistoryStrip::sizeHint() const
{
    // The column's other widgets decide its width; the swatches take what
    // they get.
    return minimumSizeHint();
}

QSize PickHistoryStrip::minimumSizeHint() const
{
    // Gaps lie between swatches, with none after the last: 16 entries of 8 pixels need 16 * 10 - 2
    // = 158.
    return {PickHistory::Capacity * (8 + Gap) - Gap, LargestSwatch};
}

int PickHistoryStrip::_count() const
{
    return _history ? int(_history->colors().size()) : 0;
}

QColor PickHistoryStrip::_color(int index) const
{
    // Needs a history and an index below _count(), which is 0 without a history.
    return _history->colors().at(index);
}

int PickHistoryStrip::_swatchSize() const
{
    // All sixteen fit across, none wider than LargestSwatch nor taller than
    // the strip.
    const int across = (width() + Gap) / PickHistory::Capacity - Gap;
    // At width 158 a swatch gets 160 / 16 - 2 = 8 pixels. A very narrow strip makes `across` zero
    // or negative, hence the floor of 1.
    return std::max(1, std::min({LargestSwatch, across, height()}));
}

QRect PickHistoryStrip::swatchRect(int index) const
{
    if (index < 0 || index >= _count())
        return {};
    const int size = _swatchSize();
    return {index * (size + Gap), 0, size, size};
}

std::optional<int> PickHistoryStrip::swatchAt(QPoint position) const
{
    for (int index = 0; index < _count(); ++index)
        if (swatchRect(index).contains(position))
            return index;
    return std::nullopt;
}

QMimeData *PickHistoryStrip::colorMimeData(const QColor &color)
{
    auto *data = new QMimeData;
    data->setColorData(color);
    data->setText(color.name());
    return data;
}

bool PickHistoryStrip::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<int> index = swatchAt(help->pos()))
            QToolTip::showText(help->globalPos(), swatchToolTip(*index), this, swatchRect(*index));
        else if (!toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), toolTip(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

QString PickHistoryStrip::swatchToolTip(int index) const
{
    const QColor color = _color(index);
    return QStringLiteral("%1%2\nClick to pick it again; Ctrl+click to compare the current colour with it")
        .arg(color.name(), color == _compared ? QStringLiteral(" (compared)") : QString());
}

std::optional<int> PickHistoryStrip::comparedSwatch() const
{
    if (!_compared.isValid())
        return std::nullopt;
    for (int index = 0; index < _count(); ++index)
        if (_color(index) == _compared)
            return index;
    return std::nullopt;
}

void PickHistoryStrip::setCurrentColor(const QColor &color)
{
    // An invalid colour counts as black and can mark a black swatch. Until the first call _current
    // is invalid and nothing is marked.
    _current = color.isValid() ? color.toRgb() : QColor(Qt::black);
    update();
}

std::optional<int> PickHistoryStrip::markedSwatch() const
{
    if (!_current.isValid())
        return std::nullopt;
    // Compares 16 bits a channel, so a colour that merely shares the 8-bit hex is not marked; the
    // first match wins.
    for (int index = 0; index < _count(); ++index)
        if (_color(index).rgba64() == _current.rgba64())
            return index;
    return std::nullopt;
}

void PickHistoryStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor frame = palette().color(QPalette::Mid);
    for (int index = 0; index < _count(); ++index) {
        const QRect swatch = swatchRect(index);
        painter.fillRect(swatch, _color(index));
        painter.setPen(frame);
        // The one-pixel outline reaches a pixel past the rectangle's width and height, so
        // shrinking by 1 keeps it inside the swatch.
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    }
    // The current colour: a black ring inside a white one, which reads on
    // any swatch and on the window around it.
    if (const std::optional<int> marked = markedSwatch()) {
        const QRect swatch = swatchRect(*marked).adjusted(0, 0, -1, -1);
        painter.setPen(QColor(Qt::white));
        painter.drawRect(swatch);
        painter.setPen(QColor(Qt::black));
        painter.drawRect(swatch.adjusted(1, 1, -1, -1));
    }
    // The colour compared with: a corner cut in black and white, which
    // the ring of the current colour leaves free.
    if (const std::optional<int> compared = comparedSwatch()) {
        const QRect swatch = swatchRect(*compared);
        const int side = std::max(4, swatch.width() / 3);
        // bottomRight() is the last pixel inside, hence the + 1. A 24-pixel swatch at x = 0 gives
        // side 8 and the points (24, 24), (16, 24) and (24, 16).
        const QPolygon corner({swatch.bottomRight() + QPoint(1, 1), swatch.bottomRight() + QPoint(1 - side, 1),
                               swatch.bottomRight() + QPoint(1, 1 - side)});
        painter.setPen(QColor(Qt::white));
        painter.setBrush(QColor(Qt::black));
        painter.drawPolygon(corner);
    }
}

void PickHistoryStrip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    _pressed = swatchAt(event->position().toPoint());
    _pressedAt = event->position().toPoint();
}

void PickHistoryStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - _pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // The colour is copied and the press cleared before the drag runs, so a history change
    // meanwhile cannot alter what is carried, and a later release is not taken for a click.
    const QColor color = _color(*_pressed);
    _pressed.reset();
    _startDrag(this, colorMimeData(color));
}

void PickHistoryStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !_pressed)
        return;
    const std::optional<int> released = swatchAt(event->position().toPoint());
    // The press ends here even when the release is elsewhere. `pressed` holds a value, so equality
    // below also rules out a release in a gap.
    const std::optional<int> pressed = std::exchange(_pressed, std::nullopt);
    if (released == pressed && (event->modifiers() & Qt::ControlModifier)) {
        // Keeps the colour, not the index, so the mark follows it when the history moves it to
        // another place.
        _compared = _color(*pressed);
        update();
        Q_EMIT comparedChosen(_compared);
    } else if (released == pressed) {
        Q_EMIT chosen(_color(*pressed));
        Q_EMIT chosenAt(*pressed);
    }
}

} // namespace quillet
