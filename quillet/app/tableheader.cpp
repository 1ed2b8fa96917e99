/*
 * Answers a table model's header requests from a list of titles; a row's number is returned
 * unchecked, while a column must lie within the list.
 */
#include "app/tableheader.h"

#include <QString>

namespace quillet {

QVariant tableHeaderData(std::span<const char *const> columnTitles, int section, Qt::Orientation orientation,
                         int role)
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section;
    if (section < 0 || std::size_t(section) >= columnTitles.size())
        return {};
    return QString::fromLatin1(columnTitles[std::size_t(section)]);
}

} // namespace quillet
