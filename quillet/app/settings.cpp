#include "app/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace quillet {

namespace {

QVariant value(const char *key, const QVariant &fallback = {})
{
    return QSettings().value(QString::fromLatin1(key), fallback);
}

void setValue(const char *key, const QVariant &value)
{
    QSettings().setValue(QString::fromLatin1(key), value);
}

} // namespace

QByteArray Settings::state(const char *key)
{
    return value(key).toByteArray();
}

void Settings::setState(const char *key, const QByteArray &state)
{
    setValue(key, state);
}

bool Settings::keepProportions()
{
    return value(KeepProportions, false).toBool();
}

bool Settings::diagnostics()
{
    return value(Diagnostics, false).toBool();
}

void Settings::setDiagnostics(bool shown)
{
    setValue(Diagnostics, shown);
}

void Settings::setKeepProportions(bool keep)
{
    setValue(KeepProportions, keep);
}

int Settings::decimals(int fallback)
{
    return value(Decimals, fallback).toInt();
}

void Settings::setDecimals(int count)
{
    setValue(Decimals, count);
}

int Settings::sampleSize()
{
    return value(SampleSize, 1).toInt();
}

void Settings::setSampleSize(int size)
{
    setValue(SampleSize, size);
}

int Settings::mapLanguage(int fallback)
{
    return value(MapLanguage, fallback).toInt();
}

void Settings::setMapLanguage(int language)
{
    setValue(MapLanguage, language);
}

int Settings::exportBand()
{
    return value(ExportBand, 1).toInt();
}

void Settings::setExportBand(int band)
{
    setValue(ExportBand, band);
}

QString Settings::folder(const char *key)
{
    const QString folder = value(key).toString();
    return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

void Settings::setFolderOf(const char *key, const QString &path)
{
    setValue(key, QFileInfo(path).absolutePath());
}

RecentFiles Settings::recentGradients()
{
    return RecentFiles(QString::fromLatin1(RecentGradients), MostRecentGradients);
}

RecentFiles Settings::recentPictures()
{
    return RecentFiles(QString::fromLatin1(RecentPictures), MostRecentPictures);
}

} // namespace quillet
