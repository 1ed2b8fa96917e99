#include "pickhistory.h"

#include <QElapsedTimer>

#include <algorithm>
#include <utility>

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

QList<QColor> PickHistory::_with(QList<QColor> colors, const QColor &color)
{
    const QColor kept = color.isValid() ? color.toRgb() : QColor(Qt::black);
    const QRgba64 value = kept.rgba64();
    const auto held = std::find_if(colors.begin(), colors.end(),
                                   [value](const QColor &c) { return c.rgba64() == value; });
    if (held != colors.end())
        colors.erase(held);
    colors.prepend(kept);
    if (colors.size() > Capacity)
        colors.resize(Capacity);
    return colors;
}

void PickHistory::_set(QList<QColor> colors)
{
    const auto same = [](const QList<QColor> &a, const QList<QColor> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const QColor &x, const QColor &y) { return x.rgba64() == y.rgba64(); });
    };
    if (same(colors, _colors))
        return;
    _colors = std::move(colors);
    Q_EMIT changed();
}

void PickHistory::add(const QColor &color)
{
    endRun();
    _set(_with(_colors, color));
}

void PickHistory::addStep(const QColor &color)
{
    const qint64 now = _clock();
    if (!_inRun || now - _lastStep >= RunPause) {
        _beforeRun = _colors;
        _inRun = true;
    }
    _lastStep = now;
    _set(_with(_beforeRun, color));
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
    _set(colors.mid(0, Capacity));
}

void PickHistory::setClock(Clock clock)
{
    _clock = std::move(clock);
}
