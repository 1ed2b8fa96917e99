#include "app/programdirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quillet {

namespace {

// The start image is present in every complete data directory.
constexpr auto MarkerFile = "default.png";

QString &overrideDirectory()
{
    static QString directory;
    return directory;
}

} // namespace

QString locateProgramDirectory(const QString &executableDirectory)
{
    const QDir beside(executableDirectory);
    if (beside.exists(QString::fromLatin1(MarkerFile)))
        return beside.absolutePath();
    const QDir installed(beside.filePath(QStringLiteral("../share/quillet")));
    if (installed.exists())
        return QDir::cleanPath(installed.absolutePath());
    // Nothing found: stay beside the executable, where the missing files will
    // be reported as missing, rather than fall back to the working directory.
    return beside.absolutePath();
}

QString programDirectory()
{
    if (!overrideDirectory().isEmpty())
        return overrideDirectory();
    static const QString located = locateProgramDirectory(QCoreApplication::applicationDirPath());
    return located;
}

QString programFile(const QString &fileName)
{
    return QDir(programDirectory()).filePath(fileName);
}

void setProgramDirectory(const QString &directory)
{
    overrideDirectory() = directory.isEmpty() ? QString() : QDir(directory).absolutePath();
}

} // namespace quillet
