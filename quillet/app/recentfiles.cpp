/*
 * Keeps no list in memory: each call reads the settings and writes the whole list back, so objects
 * with the same key share it.
 */
#include "app/recentfiles.h"

#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace quillet {

RecentFiles::RecentFiles(QString key, int capacity)
    : _key(std::move(key))
    , _capacity(capacity)
{
}

QStringList RecentFiles::files() const
{
    return QSettings().value(_key).toStringList();
}

void RecentFiles::remember(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = files();
    // Removed before it is prepended, a reopened file moves up instead of standing twice.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    QSettings().setValue(_key, recent.mid(0, _capacity));
}

void RecentFiles::forget(const QString &path)
{
    QStringList recent = files();
    if (recent.removeAll(path) > 0)
        QSettings().setValue(_key, recent);
}

} // namespace quillet
