/*
 * Keeps the pick history in a JSON file that several processes may share. A new pick marks the
 * history pending and starts a delay; flush() then has _write() lock the file, read it, merge what
 * others added and replace it. _lastSeen holds the file's picks as this process last read or wrote
 * them, which is how it tells another's new picks from those already known. _loading is raised
 * around each restore() so that the store does not take its own update for a new pick. After
 * followFile(), a watcher also brings in picks while the program runs.
 */
#include "app/historystore.h"

#include "core/limits.h"
#include "core/code/jsonzeros.h"
#include "core/code/numberformat.h"
#include "app/pickhistory.h"
#include "app/savedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cmath>
#include <cstring>
#include <limits>
#include <iostream>
#include <utility>

namespace quillet {

namespace {

// text() writes this word and picksOf() demands it. With another word, files already stored would
// no longer read, and _write() would set them aside.
constexpr auto Format = "quillet-history";

} // namespace

QString HistoryStore::defaultPath()
{
    // Qt builds this folder from the organisation and application names, so they have to be set
    // before the path is asked for.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/history.json");
}

namespace {

QByteArray component(float value)
{
    // JSON has no number for NaN or the infinities, so they go out as quoted words, which
    // componentOf() turns back into floats.
    if (std::isnan(value))
        return "\"NaN\"";
    if (std::isinf(value))
        return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return quillet::formatShortestFloat(value);
}

std::optional<float> componentOf(const QJsonValue &value)
{
    if (value.isDouble())
        return float(value.toDouble());
    // A value that is no string gives an empty word here and ends in nullopt, as does any word but
    // these three.
    const QString word = value.toString();
    if (word == QLatin1String("NaN"))
        return std::numeric_limits<float>::quiet_NaN();
    if (word == QLatin1String("Infinity"))
        return std::numeric_limits<float>::infinity();
    if (word == QLatin1String("-Infinity"))
        return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

} // namespace

QByteArray HistoryStore::text(const QList<StoredPick> &picks)
{
    QByteArray colors;
    QByteArray values;
    bool anyValues = false;
    for (qsizetype k = 0; k < picks.size(); ++k) {
        float r = 0, g = 0, b = 0;
        picks[k].color.getRgbF(&r, &g, &b);
        colors += (k ? ", [" : "[") + quillet::formatShortestFloat(r) + ", " + quillet::formatShortestFloat(g) + ", "
                  + quillet::formatShortestFloat(b) + "]";
        // "values" runs parallel to "colors", with null for a pick that has none. Two picks of
        // which only the second has values give "values": [null, [r, g, b]].
        values += k ? ", " : "";
        if (const std::optional<Color> &v = picks[k].values) {
            anyValues = true;
            values += "[" + component(v->_color.r) + ", " + component(v->_color.g) + ", " + component(v->_color.b) + "]";
        } else {
            values += "null";
        }
    }
    QByteArray text = "{\"format\": \"" + QByteArray(Format) + "\", \"version\": 1, \"colors\": [" + colors + "]";
    // Left out where no pick has values; picksOf() reads a missing list as just that.
    if (anyValues)
        text += ", \"values\": [" + values + "]";
    return text + "}\n";
}

QByteArray HistoryStore::text(const QList<QColor> &colors)
{
    QList<StoredPick> picks;
    for (const QColor &color : colors)
        picks.append({color, std::nullopt});
    return text(picks);
}

std::optional<QList<StoredPick>> HistoryStore::picksOf(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    const QJsonObject object = document.object();
    // Text that does not parse is refused, and so is valid JSON with another format word or
    // version.
    if (error.error != QJsonParseError::NoError || object.value(QStringLiteral("format")).toString() != QLatin1String(Format)
        || object.value(QStringLiteral("version")).toDouble() != 1.0)
        return std::nullopt;
    const QJsonArray stored = object.value(QStringLiteral("colors")).toArray();
    // A list that is too long is refused whole, not cut.
    if (stored.size() > PickHistory::Capacity)
        return std::nullopt;
    const QJsonValue valuesValue = object.value(QStringLiteral("values"));
    const QJsonArray values = valuesValue.toArray();
    // The list may be missing, but if it is there it must match "colors" in length, since entries
    // are paired by index.
    if (!valuesValue.isUndefined() && (!valuesValue.isArray() || values.size() != stored.size()))
        return std::nullopt;
    // The JSON reader drops the sign of -0; the text still has it. Numbers
    // of "values" in order: three for each entry with values.
    const std::vector<bool> negativeZeros = quillet::negativeZerosOf(text, "values");
    std::size_t number = 0;
    const auto signed_ = [&](const QJsonValue &value, std::optional<float> read) {
        // The counter moves on only for JSON numbers, as words like "NaN" have no place among
        // them. In ["NaN", -0, 1] the -0 is number 0 and the 1 is number 1.
        if (read && value.isDouble() && number < negativeZeros.size() && negativeZeros[number++])
            read = -0.0f;
        return read;
    };
    QList<StoredPick> picks;
    for (qsizetype k = 0; k < stored.size(); ++k) {
        // An entry that is no array reads as an empty one and fails the size test. One bad entry
        // refuses the whole text, so the caller gets all picks or none.
        const QJsonArray c = stored[k].toArray();
        if (c.size() != 3 || !c[0].isDouble() || !c[1].isDouble() || !c[2].isDouble())
            return std::nullopt;
        const float r = float(c[0].toDouble()), g = float(c[1].toDouble()), b = float(c[2].toDouble());
        // QColor holds up to half precision's largest value.
        constexpr float LargestHalf = 65504.0f;
        if (!(std::abs(r) <= LargestHalf && std::abs(g) <= LargestHalf && std::abs(b) <= LargestHalf))
            return std::nullopt;
        StoredPick pick{QColor::fromRgbF(r, g, b), std::nullopt};
        if (k < values.size() && !values[k].isNull()) {
            const QJsonArray v = values[k].toArray();
            if (v.size() != 3)
                return std::nullopt;
            // Three separate statements, because signed_ counts numbers in the order of the text.
            // As arguments of a single call they could be evaluated in any order and the signs
            // would land on the wrong components.
            const std::optional<float> vr = signed_(v[0], componentOf(v[0]));
            const std::optional<float> vg = signed_(v[1], componentOf(v[1]));
            const std::optional<float> vb = signed_(v[2], componentOf(v[2]));
            if (!vr || !vg || !vb)
                return std::nullopt;
            pick.values = Color(*vr, *vg, *vb, ColorSpace::RGB);
        }
        picks << pick;
    }
    return picks;
}

std::optional<QList<QColor>> HistoryStore::colorsOf(const QByteArray &text)
{
    const std::optional<QList<StoredPick>> picks = picksOf(text);
    if (!picks)
        return std::nullopt;
    QList<QColor> colors;
    for (const StoredPick &pick : *picks)
        colors << pick.color;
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
    // A running delay is not restarted, so a quick series of picks is written one delay after its
    // first pick instead of being put off by each further one.
    connect(&_history, &PickHistory::changed, this, [this] {
        if (_loading)
            return;
        _pending = true;
        if (!_delay.isActive())
            _delay.start();
    });
}

HistoryStore::~HistoryStore()
{
    // Writes what still waits for the delay. flush() reads the history through a reference, so the
    // PickHistory must outlive the store.
    flush();
}

std::optional<QList<StoredPick>> HistoryStore::_readFile(bool &unreadable) const
{
    // There are three outcomes: picks; nothing and unreadable false, where no file exists; nothing
    // and unreadable true, where a file exists but does not open, is too large or does not parse.
    unreadable = false;
    QFile file(_path);
    if (!file.exists())
        return std::nullopt;
    std::optional<QList<StoredPick>> picks;
    if (file.open(QIODevice::ReadOnly) && file.size() <= LargestTextFileBytes)
        picks = picksOf(file.read(LargestTextFileBytes));
    unreadable = !picks;
    return picks;
}

QList<StoredPick> HistoryStore::_current() const
{
    const QList<QColor> colors = _history.colors();
    const QList<std::optional<Color>> values = _history.values();
    QList<StoredPick> picks;
    // Both lists come from the same history and are paired by index, so they must be equally long.
    for (qsizetype k = 0; k < colors.size(); ++k)
        picks.append({colors[k], values[k]});
    return picks;
}

void HistoryStore::load()
{
    bool unreadable = false;
    const std::optional<QList<StoredPick>> picks = _readFile(unreadable);
    // The file is left alone here. Only the next write, which reads it again under the lock, sets
    // it aside.
    if (unreadable) {
        std::cerr << "quillet: the stored history in " << _path.toStdString() << " does not read; starting without it"
                  << std::endl;
        return;
    }
    if (!picks)
        return;
    // Without this, the first write would take every pick in the file for another process's
    // addition.
    _lastSeen = *picks;
    _loading = true;
    _history.restore(*picks);
    _loading = false;
}

void HistoryStore::followFile()
{
    if (_watcher)
        return;
    _watcher = new QFileSystemWatcher(this);
    // The folder as well as the file: a write replaces the file by another
    // (QSaveFile), and a watch on the file alone ends with the first one.
    const QString folder = QFileInfo(_path).absolutePath();
    // The watcher can only take paths that exist, and before the first write the folder may not.
    QDir().mkpath(folder);
    _watcher->addPath(folder);
    if (QFileInfo::exists(_path))
        _watcher->addPath(_path);
    // One write can raise both signals. The second call then finds the file equal to _lastSeen and
    // does nothing.
    connect(_watcher, &QFileSystemWatcher::directoryChanged, this, &HistoryStore::_takeTheirs);
    connect(_watcher, &QFileSystemWatcher::fileChanged, this, &HistoryStore::_takeTheirs);
}

void HistoryStore::_takeTheirs()
{
    // The watcher lets go of a file that is replaced, so the new one is added again under the same
    // path.
    if (QFileInfo::exists(_path) && !_watcher->files().contains(_path))
        _watcher->addPath(_path);
    bool unreadable = false;
    const std::optional<QList<StoredPick>> onDisk = _readFile(unreadable);
    // This process's own writes raise the signals as well; _write() has put them in _lastSeen, so
    // they end here. A missing or unreadable file changes nothing.
    if (!onDisk || *onDisk == _lastSeen)
        return;
    // What the other process added is newer than anything here; this
    // process's own entries not yet written follow, and are written as
    // they would have been.
    QList<StoredPick> theirs;
    for (const StoredPick &pick : *onDisk)
        if (!_lastSeen.contains(pick))
            theirs.append(pick);
    // Brought up to date even when the file holds nothing new, so that the next write compares
    // with what is really there.
    _lastSeen = *onDisk;
    if (theirs.isEmpty())
        return;
    // With B, A last seen, C, B, A in the file and D, B, A here, the result is C, D, B, A.
    QList<StoredPick> merged = theirs;
    for (const StoredPick &pick : _current())
        if (!merged.contains(pick))
            merged.append(pick);
    _loading = true;
    // Past the capacity, entries fall off the end, where the oldest are. _pending is left as it
    // was, so picks of this process still waiting are written later.
    _history.restore(merged.mid(0, PickHistory::Capacity));
    _loading = false;
}

void HistoryStore::flush()
{
    // flush() may be called before the delay has run out, as the destructor does.
    _delay.stop();
    if (!_pending)
        return;
    switch (_write()) {
    case Write::Done:
    // A failed write is not repeated by the timer; the next change of the history marks it pending
    // again.
    case Write::Failed:
        _pending = false;
        break;
    case Write::Busy:
        // Another process holds the file longer than a write takes: this
        // one's picks are still to be written, so it tries again.
        _delay.start();
        break;
    }
}

HistoryStore::Write HistoryStore::_write()
{
    // The lock file lies beside the history, so the folder must exist before the lock is tried.
    QDir().mkpath(QFileInfo(_path).absolutePath());
    // Read, merge and write as one step against every other process on the
    // file; a lock left by a process that died is taken over once stale.
    QLockFile lock(_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(LockStaleAfter);
    // Waits for LockWait at most. The lock is released when it goes out of scope, on every return
    // below.
    if (!lock.tryLock(LockWait)) {
        std::cerr << "quillet: the history " << _path.toStdString() << " is held by another process; trying again" << std::endl;
        return Write::Busy;
    }
    bool unreadable = false;
    const std::optional<QList<StoredPick>> onDisk = _readFile(unreadable);
    // Read now, under the lock: a file that did not read at start may since
    // have been set aside and written anew by another process, and that one
    // is merged, not set aside.
    if (unreadable) {
        // Kept for whoever wants to see what it held; the history starts
        // afresh beside it.
        QString aside = _path + QStringLiteral(".unread");
        // Finds the first free name, .unread, then .unread-2, .unread-3 and so on, so that a file
        // set aside earlier is kept.
        for (int k = 2; QFile::exists(aside); ++k)
            aside = _path + QStringLiteral(".unread-%1").arg(k);
        // Returning here keeps the write below from replacing a file whose content has not been
        // put aside.
        if (!QFile::rename(_path, aside)) {
            std::cerr << "quillet: cannot set the unreadable history " << _path.toStdString() << " aside; it is left as it is"
                      << std::endl;
            return Write::Failed;
        }
    }
    QList<StoredPick> merged = _current();
    // If the file is as last seen, no one else has written, and this process's list replaces it as
    // it stands.
    if (onDisk && *onDisk != _lastSeen) {
        // What another process added since this one last read the file:
        // after this process's own new entries, before the entries both had.
        QList<StoredPick> theirs;
        for (const StoredPick &pick : *onDisk)
            if (!_lastSeen.contains(pick) && !merged.contains(pick))
                theirs.append(pick);
        if (!theirs.isEmpty()) {
            qsizetype ours = 0;
            // Counts this process's new entries at the front. With D, B, A here, B, A last seen
            // and C from the other process, ours is 1 and the result is D, C, B, A.
            while (ours < merged.size() && !_lastSeen.contains(merged[ours]))
                ++ours;
            for (qsizetype k = 0; k < theirs.size(); ++k)
                merged.insert(ours + k, theirs[k]);
            merged = merged.mid(0, PickHistory::Capacity);
            _loading = true;
            // The running history takes the merged list too, so that it shows what the file is
            // about to hold.
            _history.restore(merged);
            _loading = false;
        }
    }
    if (const std::optional<QString> why = quillet::saveWholeFile(_path, text(merged))) {
        std::cerr << "quillet: cannot store the history in " << _path.toStdString() << ": " << why->toStdString()
                  << std::endl;
        return Write::Failed;
    }
    // Set only after the file has been replaced; after a failure _lastSeen still describes the
    // earlier content.
    _lastSeen = merged;
    return Write::Done;
}

} // namespace quillet
