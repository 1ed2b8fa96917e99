#include "app/savedfile.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace quillet {

namespace {

// Qt's text where it has one; the system's own reason where Qt only knows
// that something failed (a full disk reads "Unknown error" there).
QString reason(const QFileDevice &file, int code)
{
    const QString said = file.errorString();
    if (code != 0 && (said.isEmpty() || said == QLatin1String("Unknown error")))
        return QString::fromLocal8Bit(std::strerror(code));
    return said;
}

} // namespace

std::optional<QString> saveWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return reason(file, errno);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = reason(file, errno);
        file.cancelWriting();
        return why;
    }
    errno = 0;
    if (!file.commit())
        return reason(file, errno);
    return std::nullopt;
}

} // namespace quillet
