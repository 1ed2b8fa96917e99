#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillet {

// Writes a whole file through QSaveFile: the old file stays as it was until
// the new one is complete. The flush is checked before the commit, which
// ignores a failure of the flush it makes when closing (a full disk) and
// would put a truncated file in place of the old one. Why it failed, or
// nothing.
std::optional<QString> saveWholeFile(const QString &path, const QByteArray &bytes);

} // namespace quillet
