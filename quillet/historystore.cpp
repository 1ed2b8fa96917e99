/*
 * Turns a list of colours into JSON and back, and keeps a file in step with a PickHistory. A
 * change sets _pending and starts a timer; the timer or the destructor calls flush, which writes
 * the whole list if something is pending. load goes the other way, with _loading set so that what
 * it restores does not count as a change.
 */
#include "historystore.h"

#include "numberformat.h"
#include "pickhistory.h"
#include "savedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>
#include <iostream>
#include <utility>

namespace {

constexpr auto Format = "quillet-history";

} // namespace

QString HistoryStore::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history.json");
}

// Alpha is not written, so a colour comes back opaque. An empty list gives `[]`, which colorsOf
// reads as an empty history rather than a failure.
QByteArray HistoryStore::text(const QList<QColor> &colors)
{
    QByteArray text = "{\"format\": \"" + QByteArray(Format) + "\", \"version\": 1, \"colors\": [";
    for (qsizetype k = 0; k < colors.size(); ++k) {
        float r = 0, g = 0, b = 0;
        colors[k].getRgbF(&r, &g, &b);
        text += (k ? ", [" : "[") + quillet::formatShortestFloat(r) + ", " + quillet::formatShortestFloat(g) + ", "
                + quillet::formatShortestFloat(b) + "]";
    }
    return text + "]}\n";
}

std::optional<QList<QColor>> HistoryStore::colorsOf(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    const QJsonObject object = document.object();
    if (error.error != QJsonParseError::NoError || object.value(QStringLiteral("format")).toString() != QLatin1String(Format)
        || object.value(QStringLiteral("version")).toDouble() != 1.0)
        return std::nullopt;
    const QJsonArray stored = object.value(QStringLiteral("colors")).toArray();
    // One colour too many refuses the whole file, as one bad entry does below; nothing is cut to
    // fit.
    if (stored.size() > PickHistory::Capacity)
        return std::nullopt;
    QList<QColor> colors;
    for (const QJsonValue &value : stored) {
        const QJsonArray c = value.toArray();
        if (c.size() != 3 || !c[0].isDouble() || !c[1].isDouble() || !c[2].isDouble())
            return std::nullopt;
        const float r = float(c[0].toDouble()), g = float(c[1].toDouble()), b = float(c[2].toDouble());
        // QColor holds up to half precision's largest value.
        constexpr float LargestHalf = 65504.0f;
        // Written as a negated `<=` so that NaN fails too; 1e300, infinite as a float, is refused
        // as well.
        if (!(std::abs(r) <= LargestHalf && std::abs(g) <= LargestHalf && std::abs(b) <= LargestHalf))
            return std::nullopt;
        colors << QColor::fromRgbF(r, g, b);
    }
    return colors;
}

HistoryStore::HistoryStore(PickHistory &history, QString path, QObject *parent)
    : QObject(parent)
    , _history(history)
    , _path(std::move(path))
{
    _delay.setSingleShot(true);
    _delay.setInterval(WriteDelay);
    connect(&_delay, &QTimer::timeout, this, &HistoryStore::flush);
    connect(&_history, &PickHistory::changed, this, [this] {
        if (_loading)
            return;
        _pending = true;
        // A running timer is not restarted: changes at 0, 400 and 900 ms make one write at about
        // 1000 ms, and steady picking cannot put it off.
        if (!_delay.isActive())
            _delay.start();
    });
}

HistoryStore::~HistoryStore()
{
    flush();
}

void HistoryStore::load()
{
    QFile file(_path);
    if (!file.exists())
        return;
    std::optional<QList<QColor>> colors;
    // A file over 1 << 20 = 1048576 bytes is not parsed; like one that fails to open, it leaves
    // `colors` empty and gets the message below.
    if (file.open(QIODevice::ReadOnly) && file.size() <= LargestFileBytes)
        colors = colorsOf(file.read(LargestFileBytes));
    if (!colors) {
        std::cerr << "quillet: the stored history in " << _path.toStdString() << " does not read; starting without it"
                  << std::endl;
        return;
    }
    _loading = true;
    _history.restore(*colors);
    _loading = false;
}

void HistoryStore::flush()
{
    _delay.stop();
    if (std::exchange(_pending, false))
        _write();
}

void HistoryStore::_write()
{
    // The folder may not exist yet on a first run, and QSaveFile does not create it.
    QDir().mkpath(QFileInfo(_path).absolutePath());
    if (const std::optional<QString> why = quillet::saveWholeFile(_path, text(_history.colors())))
        std::cerr << "quillet: cannot store the history in " << _path.toStdString() << ": " << why->toStdString()
                  << std::endl;
}
