#pragma once

#include "core/color.h"

#include <QColor>
#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace quillet {

// One entry as the history holds it: the colour shown and, for a pick of a
// float picture, its values.
struct StoredPick {
    QColor color;
    std::optional<Color> values;
    // At 16 bits a channel, and the values bit for bit (a NaN equals itself).
    bool operator==(const StoredPick &other) const;
};

// The colours picked lately, newest first, for as long as the program runs.
// A colour already held moves to the front instead of standing twice; past
// Capacity the oldest falls off. Colours are compared exactly, at 16 bits a
// channel, so two picks of a 16-bit image that show the same hex are still
// two colours.
//
// A pick of a float picture keeps its values beside the colour it shows
// (Color, single floats, NaN and infinities included): two picks that show
// the same colour with other values are two entries.
//
// A run of steps (the arrow keys walking the pick pixel by pixel) is one
// entry: the history during a run is the history from before it with only
// the run's latest colour added, so a run of any length adds one colour and
// never pushes out or moves one for good that was there before it. A run
// ends with add(), endRun() or RunPause without a step.
class PickHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int Capacity = 16;
    // Milliseconds without a step after which the next step starts a new run.
    static constexpr qint64 RunPause = 2000;

    // Milliseconds from any fixed start; tests hand in their own.
    using Clock = std::function<qint64()>;

    explicit PickHistory(QObject *parent = nullptr);

    // The invalid colour (a pick outside the image) is kept as the black it
    // shows as everywhere else.
    void add(const QColor &color, const std::optional<Color> &values = std::nullopt);
    // A step of a run: the first adds an entry, each further one replaces it.
    void addStep(const QColor &color, const std::optional<Color> &values = std::nullopt);
    void endRun();
    // The newest entry of colour `before` becomes `color` (a pick taken
    // again at another sample size), where it stands; the colour is added
    // when no entry has `before`.
    void replace(const QColor &before, const QColor &color, const std::optional<Color> &values = std::nullopt);
    void clear();
    // The colours as stored from an earlier run, newest first, at most
    // Capacity of them.
    void restore(const QList<QColor> &colors);
    // The same with each entry's float values, where it has them.
    void restore(const QList<StoredPick> &picks);
    QList<QColor> colors() const;
    // Each entry's float values, where it has them, in the same order.
    QList<std::optional<Color>> values() const;

    void setClock(Clock clock);

Q_SIGNALS:
    void changed();

private:
    using Entry = StoredPick;
    static QList<Entry> _with(QList<Entry> entries, Entry entry);
    void _set(QList<Entry> entries);

    QList<Entry> _entries;
    // The history as it was when the running run began.
    QList<Entry> _beforeRun;
    bool _inRun = false;
    qint64 _lastStep = 0;
    Clock _clock;
};

} // namespace quillet
