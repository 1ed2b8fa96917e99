#pragma once

#include <QVariant>

#include <span>

namespace quillet {

// The header of the program's flat tables, for the display role only: the
// column titles across, the row numbers from 0 down; nothing for any other
// role or for a column past the titles.
QVariant tableHeaderData(std::span<const char *const> columnTitles, int section, Qt::Orientation orientation,
                         int role);

} // namespace quillet
