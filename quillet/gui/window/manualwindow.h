#pragma once

#include <QString>

class QWidget;

namespace quillet {

// Help > Manual: the manual (Markdown among the data files) in a window of
// its own beside `parent`, raised again when asked for again. Why not, when
// the file is not installed; nothing when shown.
QString showManualWindow(QWidget *parent, const QString &manualFile);

} // namespace quillet
