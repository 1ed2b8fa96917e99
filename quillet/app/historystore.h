#pragma once

#include <QByteArray>
#include <QColor>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

#include "app/pickhistory.h"

namespace quillet {

// The history of picks kept between runs, in a JSON file of the
// application's data folder:
//     {"format": "quillet-history", "version": 1, "colors": [[0.25, 1, 0.5], ...],
//      "values": [null, [46.13, 34.42, "NaN"], ...]}
// each component the shortest decimal of the float QColor gives, so values
// above 1 survive. "values" holds, entry by entry, the float values of a
// pick of a float picture (null for others), NaN and the infinities as the
// strings "NaN", "Infinity" and "-Infinity"; a file without it (as written
// before) reads as picks without values.
//
// The file is read at start and rewritten whole, through QSaveFile, soon
// after each change (at most once every WriteDelay) and at the end: it is
// never half written. Each write reads the file again first, and the
// entries another process added since this one last read it are kept in
// the history (after this process's own new ones) rather than written
// over; the read, the merge and the write hold history.json.lock, so two
// processes writing at once both keep their picks, and one that finds the
// lock held past LockWait tries again after WriteDelay. A file that does
// not read is passed over with one line on standard error and, if it still
// does not read when the next write holds the lock, set aside beside
// itself as history.json.unread (or .unread-2, ...), never overwritten.
class HistoryStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int WriteDelay = 1000;
    // How long a write waits for another process's, and when a lock is
    // taken to be left by a process that died (a write takes milliseconds).
    static constexpr int LockWait = 2000;
    static constexpr int LockStaleAfter = 10000;

    // history.json in the application's data folder.
    static QString defaultPath();
    static QByteArray text(const QList<StoredPick> &picks);
    static QByteArray text(const QList<QColor> &colors);
    // The picks of a file's text; nothing when it is no history file.
    static std::optional<QList<StoredPick>> picksOf(const QByteArray &text);
    static std::optional<QList<QColor>> colorsOf(const QByteArray &text);

    // Follows the history, writing it to `path`; the history must outlive
    // the store.
    HistoryStore(PickHistory &history, QString path, QObject *parent = nullptr);
    ~HistoryStore() override;

    // Puts the stored colours into the history; a missing file is an empty
    // history, one that does not read is reported and passed over.
    void load();
    // Writes now what is waiting to be written.
    void flush();
    // From now on, picks another process writes to the file (quillet
    // --pick) come into the history as soon as the file changes, newest
    // first, without a write of their own.
    void followFile();

private:
    enum class Write { Done, Busy, Failed };
    Write _write();
    QList<StoredPick> _current() const;
    // The file's picks now; nothing when it is missing or does not read
    // (`unreadable` says which).
    std::optional<QList<StoredPick>> _readFile(bool &unreadable) const;
    void _takeTheirs();

    PickHistory &_history;
    QString _path;
    // The file's picks as this process last read or wrote them.
    QList<StoredPick> _lastSeen;
    QTimer _delay;
    QFileSystemWatcher *_watcher = nullptr;
    bool _pending = false;
    bool _loading = false;
};

} // namespace quillet
