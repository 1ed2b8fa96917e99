/*
 * Keeps the list of picks by building a new list for each change and handing it to _set, which
 * stores it and emits changed() only when it differs. Both add and addStep build theirs with
 * _with, but addStep starts from the snapshot in _beforeRun instead of the current list. The other
 * operations that change the list end the run first, or the next step would bring back the entries
 * from before them.
 */
#include "app/pickhistory.h"

#include <cstring>

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

namespace quillet {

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
        static QElapsedTimer timer = [] {
            QElapsedTimer started;
            started.start();
            return started;
        }();
        return timer.elapsed();
    })
{
}

QList<PickHistory::Entry> PickHistory::_with(QList<Entry> entries, Entry entry)
{
    entry.color = entry.color.isValid() ? entry.color.toRgb() : QColor(Qt::black);
    // Removed before the cut, so picking a held colour again pushes nothing out: 16 entries become
    // 15, then 16. The colour is normalised first, so an invalid one matches a stored black.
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
    // The snapshot is taken at a run's first step only; later steps replace one another because
    // each starts from it. A gap of exactly RunPause already begins a new run.
    if (!_inRun || now - _lastStep >= RunPause) {
        _beforeRun = _entries;
        _inRun = true;
    }
    _lastStep = now;
    _set(_with(_beforeRun, {color, values}));
}

void PickHistory::endRun()
{
    _inRun = false;
    _beforeRun.clear();
}

void PickHistory::replace(const QColor &before, const QColor &color, const std::optional<Color> &values)
{
    endRun();
    // Normalised as _with does it, so an invalid `before` finds the black stored for it.
    const QColor old = before.isValid() ? before.toRgb() : QColor(Qt::black);
    qsizetype at = 0;
    while (at < _entries.size() && _entries.at(at).color.rgba64() != old.rgba64())
        ++at;
    if (at == _entries.size()) {
        add(color, values);
        return;
    }
    const Entry replaced{color.isValid() ? color.toRgb() : QColor(Qt::black), values};
    // The new colour stands once, where the old one stood.
    QList<Entry> entries;
    // An equal entry elsewhere is dropped: replacing C by A in A, B, C leaves B, A.
    for (qsizetype k = 0; k < _entries.size(); ++k)
        if (k == at)
            entries.append(replaced);
        else if (!(_entries.at(k) == replaced))
            entries.append(_entries.at(k));
    _set(entries);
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
    // The list is newest first, so the cut drops the oldest.
    for (const StoredPick &pick : picks.mid(0, Capacity))
        entries.append({pick.color, pick.values});
    _set(entries);
}

void PickHistory::setClock(Clock clock)
{
    _clock = std::move(clock);
}

} // namespace quillet
