#include "pickhistory.h"

#include <algorithm>

void PickHistory::add(const QColor &color)
{
    const QColor kept = color.isValid() ? color.toRgb() : QColor(Qt::black);
    const QRgba64 value = kept.rgba64();
    const auto held = std::find_if(_colors.begin(), _colors.end(),
                                   [value](const QColor &c) { return c.rgba64() == value; });
    if (held != _colors.end()) {
        if (held == _colors.begin())
            return;
        _colors.erase(held);
    }
    _colors.prepend(kept);
    if (_colors.size() > Capacity)
        _colors.resize(Capacity);
    Q_EMIT changed();
}

void PickHistory::clear()
{
    if (_colors.isEmpty())
        return;
    _colors.clear();
    Q_EMIT changed();
}
