#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class PickHistory;

// The history of picks kept between runs, in a JSON file of the
// application's data folder:
//     {"format": "quillet-history", "version": 1, "colors": [[0.25, 1, 0.5], ...]}
// each component the shortest decimal of the float QColor gives, so values
// above 1 survive. The file is read at start and rewritten whole, through
// QSaveFile, soon after each change (at most once every WriteDelay) and at
// the end: it is never half written, and with two windows the last to
// write wins. A file that does not read is passed over with one line on
// standard error.
class HistoryStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int WriteDelay = 1000;
    static constexpr qint64 LargestFileBytes = 1 << 20;

    // history.json in the application's data folder.
    static QString defaultPath();
    static QByteArray text(const QList<QColor> &colors);
    // The colours of a file's text; nothing when it is no history file.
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

private:
    void _write();

    PickHistory &_history;
    QString _path;
    QTimer _delay;
    bool _pending = false;
    bool _loading = false;
};
