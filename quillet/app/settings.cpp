/*
 * Reads and writes each choice through two helpers, value() and setValue(), over a QSettings made
 * for that one call, so nothing is cached and the next read sees a change. The getters supply what
 * a missing key stands for. The map language and the export band are kept by name, but their
 * getters also take an older number and store its name, so reading one of them can write to the
 * settings.
 */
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

quillet::CodeLanguage Settings::mapLanguage()
{
    const QString stored = value(MapLanguage).toString();
    if (const std::optional<quillet::CodeLanguage> language = quillet::codeLanguageNamed(stored))
        return *language;
    // A missing key, an unknown name and a number outside the list all end in GLSL, and nothing is
    // written for them.
    bool number = false;
    const int index = stored.toInt(&number);
    if (!number || index < 0 || index >= int(quillet::CodeLanguages.size()))
        return quillet::CodeLanguage::GLSL;
    // Stored by number before: the languages' order then, once more by name.
    const quillet::CodeLanguage language = quillet::CodeLanguages[std::size_t(index)].language;
    // The next read finds the name above and no longer depends on the order of CodeLanguages.
    setMapLanguage(language);
    return language;
}

void Settings::setMapLanguage(quillet::CodeLanguage language)
{
    setValue(MapLanguage, quillet::codeLanguageName(language));
}

quillet::MapBand Settings::exportBand()
{
    const QString stored = value(ExportBand).toString();
    if (const std::optional<quillet::MapBand> band = quillet::mapBandNamed(stored))
        return *band;
    bool number = false;
    const int index = stored.toInt(&number);
    if (!number || index < 0 || index >= int(quillet::MapBands.size()))
        return {GradientWeight::Unweighted, GradientMix::RGB};
    // Stored by number before: the place in Export Gradient's list.
    const quillet::MapBand band = quillet::listedMapBand(index);
    setExportBand(band);
    return band;
}

void Settings::setExportBand(quillet::MapBand band)
{
    setValue(ExportBand, quillet::mapBandName(band));
}

QString Settings::folder(const char *key)
{
    const QString folder = value(key).toString();
    // An empty path is tested by itself because QDir takes it as the working directory, which
    // would pass exists().
    return folder.isEmpty() || !QDir(folder).exists() ? QDir::homePath() : folder;
}

void Settings::setFolderOf(const char *key, const QString &path)
{
    // The last part of the path is dropped: "/a/b/c.png" stores "/a/b".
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
