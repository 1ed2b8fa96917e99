#pragma once

#include <QString>
#include <QStringList>

namespace quillet {

// Files opened lately, newest first, each once, as absolute paths, kept in
// the program's settings under one key and cut to a capacity. A file that
// has gone is taken off when it is found missing, not before: a folder on
// a drive not mounted now may be back later.
class RecentFiles
{
public:
    RecentFiles(QString key, int capacity);

    QStringList files() const;
    // To the front; the oldest beyond the capacity fall off.
    void remember(const QString &path);
    void forget(const QString &path);

private:
    QString _key;
    int _capacity;
};

} // namespace quillet
