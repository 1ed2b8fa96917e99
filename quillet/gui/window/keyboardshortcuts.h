#pragma once

#include <QList>
#include <QString>

class QDialog;
class QMenuBar;
class QWidget;

namespace quillet {

// One line of Help > Keyboard Shortcuts.
struct KeyboardShortcut {
    QString keys;
    QString what;
};

// Every key of the window: the shortcuts of the menus' actions in menu order
// ("Ctrl+O", "File > Open"), then the keys that belong to its widgets (the
// picker's arrows, the tables' edit keys), which no menu shows.
QList<KeyboardShortcut> keyboardShortcuts(const QMenuBar &menus);

// A window listing the shortcuts, owned by `parent`, shown without waiting
// for it to close. Its object name is "keyboardShortcutsDialog".
QDialog *showKeyboardShortcuts(QWidget *parent, const QList<KeyboardShortcut> &shortcuts);

} // namespace quillet
