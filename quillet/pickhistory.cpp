/*
 * Keeps the picked colours newest first, each with optional values, and emits changed only when
 * the list really differs. A single pick enters through add. A stream of picks enters through
 * addStep, which rebuilds the list from a snapshot taken at the start of the run, so that a whole
 * run adds at most one entry. The functions add, clear and restore end any run first, so the next
 * step takes a fresh snapshot.
 */
#include "pickhistory.h"

#include <cstring>

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

bool StoredPick::operator==(const StoredPick &other) const
{
    if (color.rgba64() != other.color.rgba64() || values.has_value() != other.values.has_value())
        return false;
    // Bit for bit, so that a NaN equals itself.
    return !values || std::memcmp(&values->_color, &other.values->_color, sizeof(values->_color)) == 0;
}

PickHistory::PickHistory(QObject *parent)
    : QObject(parent)
    , _clock([] {
        // One timer, started at the first reading, serves all histories; only the difference
        // between two readings is used.
        static QElapsedTimer timer = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return timer.elapsed();
    })
{
}

bool PickHistory::Entry::operator==(const Entry &other) const
{
    // At 16 bits a channel, and the values bit for bit (a NaN is the same
    // NaN).
    const auto sameValues = [](const std::optional<Color> &a, const std::optional<Color> &b) {
        return a.has_value() == b.has_value() && (!a || std::memcmp(&a->_color, &b->_color, sizeof a->_color) == 0);
    };
    return color.rgba64() == other.color.rgba64() && sameValues(values, other.values);
}

QList<PickHistory::Entry> PickHistory::_with(QList<Entry> entries, Entry entry)
{
    entry.color = entry.color.isValid() ? entry.color.toRgb() : QColor(Qt::black);
    // Done after the colour is normalised, so an invalid pick finds a held black with the same
    // values. Adding B to A, B, C gives B, A, C.
    entries.removeOne(entry);
    entries.prepend(entry);
    if (entries.size() > Capacity)
        entries.resize(Capacity);
    return entries;
}

void PickHistory::_set(QList<Entry> entries)
{
    if (entries == _entries)
        return;
    _entries = std::move(entries);
    Q_EMIT changed();
}

QList<QColor> PickHistory::colors() const
{
    QList<QColor> colors;
    for (const Entry &entry : _entries)
        colors.append(entry.color);
    return colors;
}

QList<std::optional<Color>> PickHistory::values() const
{
    QList<std::optional<Color>> values;
    for (const Entry &entry : _entries)
        values.append(entry.values);
    return values;
}

void PickHistory::add(const QColor &color, const std::optional<Color> &values)
{
    endRun();
    _set(_with(_entries, {color, values}));
}

void PickHistory::addStep(const QColor &color, const std::optional<Color> &values)
{
    const qint64 now = _clock();
    // The pause is counted from the last step, not from the start, so a run may last any length
    // while its steps keep coming.
    if (!_inRun || now - _lastStep >= RunPause) {
        _beforeRun = _entries;
        _inRun = true;
    }
    _lastStep = now;
    // Built on the snapshot: over A, B the steps C and D give C, A, B and then D, A, B.
    _set(_with(_beforeRun, {color, values}));
}

void PickHistory::endRun()
{
    _inRun = false;
    _beforeRun.clear();
}

void PickHistory::clear()
{
    endRun();
    _set({});
}

void PickHistory::restore(const QList<QColor> &colors)
{
    endRun();
    QList<Entry> entries;
    for (const QColor &color : colors.mid(0, Capacity))
        entries.append({color, std::nullopt});
    _set(entries);
}

void PickHistory::restore(const QList<StoredPick> &picks)
{
    endRun();
    QList<Entry> entries;
    for (const StoredPick &pick : picks.mid(0, Capacity))
        entries.append({pick.color, pick.values});
    _set(entries);
}

void PickHistory::setClock(Clock clock)
{
    _clock = std::move(clock);
}
