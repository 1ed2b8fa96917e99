/*
 * Builds the list of keys and the dialog that shows it. The list comes from two sources: a
 * recursive walk through the menu bar, which reads each action's shortcuts as they are at the
 * call, and a fixed set of entries written out by hand after it. The dialog only displays the list
 * it is given, so a caller builds the list first and passes it on. Nothing is kept between calls.
 */
#include "gui/window/keyboardshortcuts.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet {

namespace {

// Turns a menu label into the words a user reads, working on its own copy of the text.
QString plainText(QString text)
{
    // "&Open..." reads "Open".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // The step above has already taken the last ampersand of a run, so "A && B" arrives here as "A
    // & B". This shortens longer runs: "&&&&" arrives as "&&&" and leaves as "&&".
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text;
}

// Walks depth first and appends to `found`, so entries keep menu order. `path` carries the names
// of the enclosing menus. Disabled or hidden actions are listed too, since only separators are
// skipped.
void collect(const QList<QAction *> &actions, const QString &path, QList<KeyboardShortcut> &found)
{
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        const QString name = path + plainText(action->text());
        // An action that opens a submenu gives no line of its own; its name becomes the prefix.
        // "&File" passes down "File > ", and "&Open..." inside it is then listed as "File > Open".
        if (QMenu *menu = action->menu()) {
            collect(menu->actions(), name + QStringLiteral(" > "), found);
            continue;
        }
        QStringList keys;
        for (const QKeySequence &sequence : action->shortcuts())
            keys << sequence.toString(QKeySequence::NativeText);
        // A command without a shortcut is left out; one with several gets a single line, its keys
        // joined by commas.
        if (!keys.isEmpty())
            found.append({keys.join(QStringLiteral(", ")), name});
    }
}

} // namespace

QList<KeyboardShortcut> keyboardShortcuts(const QMenuBar &menus)
{
    QList<KeyboardShortcut> found;
    collect(menus.actions(), QString(), found);
    // Native text matches what the menus show on each platform. The helper below relies on "A"
    // being one character at the end: "Ctrl+A" without it leaves "Ctrl+".
    const auto key = [](QKeyCombination combination) {
        return QKeySequence(combination).toString(QKeySequence::NativeText);
    };
    // "Ctrl+", "Shift+", "Alt+" as the platform writes them before a key.
    const auto held = [&key](Qt::KeyboardModifier modifier) { return key(modifier | Qt::Key_A).chopped(1); };
    // These entries are plain text with no tie to the widgets that handle the keys, so a key
    // changed there must be changed here by hand.
    found.append({
        {QStringLiteral("%1, %2, %3, %4").arg(key(Qt::Key_Left), key(Qt::Key_Right), key(Qt::Key_Up), key(Qt::Key_Down)),
         QStringLiteral("Picker: move the pick by a pixel")},
        {key(Qt::Key_Space), QStringLiteral("Picker (reached with Tab): pick the pixel under its middle, or the last pick again")},
        {QStringLiteral("%1arrows").arg(held(Qt::ShiftModifier)),
         QStringLiteral("Picker: move the pick by ten pixels")},
        {key(Qt::Key_Escape), QStringLiteral("Picker: during a drag, go back to the pick before it; during a drawing, "
                                             "leave the gradient as it was")},
        {QStringLiteral("%1drag").arg(held(Qt::ShiftModifier)),
         QStringLiteral("Picker: draw a gradient across the picture, its stops sampled along the line")},
        {QStringLiteral("%1wheel").arg(held(Qt::ControlModifier)), QStringLiteral("Picker: zoom about the pointer")},
        {QStringLiteral("Wheel, %1wheel").arg(held(Qt::ShiftModifier)),
         QStringLiteral("Picker, zoomed in: pan up and down, across")},
        {key(Qt::ALT | Qt::Key_A), QStringLiteral("Copy as: choose the form to copy")},
        {QStringLiteral("%1click").arg(held(Qt::ControlModifier)),
         QStringLiteral("History: compare the current colour with a swatch (its contrast in the status bar)")},
        {QStringLiteral("%1, %2").arg(key(Qt::Key_F2), key(Qt::Key_Return)),
         QStringLiteral("Code table: edit the colour in the selected form")},
        {QStringLiteral("Click, %1, %2").arg(key(Qt::Key_Space), key(Qt::Key_Return)),
         QStringLiteral("Pick from Screen: pick the pixel under the pointer (%1click: and go on to another)")
             .arg(held(Qt::ControlModifier))},
        {QStringLiteral("Arrows, %1arrows").arg(held(Qt::ShiftModifier)),
         QStringLiteral("Pick from Screen: move the pointer by one device pixel, by ten")},
        {QStringLiteral("%1, %2").arg(key(Qt::Key_BracketLeft), key(Qt::Key_BracketRight)),
         QStringLiteral("Pick from Screen: a smaller, a larger average (the sizes of View > Sample)")},
        {QStringLiteral("Wheel"), QStringLiteral("Pick from Screen: zoom the loupe")},
        {QStringLiteral("%1, right click").arg(key(Qt::Key_Escape)), QStringLiteral("Pick from Screen: cancel")},
    });
    return found;
}

QDialog *showKeyboardShortcuts(QWidget *parent, const QList<KeyboardShortcut> &shortcuts)
{
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("keyboardShortcutsDialog"));
    // Closing deletes the dialog, so the returned pointer is valid only until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    auto *table = new QTableWidget(int(shortcuts.size()), 2, dialog);
    table->setHorizontalHeaderLabels({QStringLiteral("Keys"), QStringLiteral("Command")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < int(shortcuts.size()); ++row) {
        // The table takes ownership of its items.
        table->setItem(row, 0, new QTableWidgetItem(shortcuts[row].keys));
        table->setItem(row, 1, new QTableWidgetItem(shortcuts[row].what));
    }
    // Runs after the rows are filled, since the widths are taken from their contents.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // Close has the reject role, so the box reports it as `rejected`.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    // Wide enough for the longest description: nothing cut, nothing to
    // scroll sideways.
    const QMargins margins = layout->contentsMargins();
    // The scroll bar's width is counted even if none shows. Columns of 700, a frame of 1, a bar of
    // 15 and margins of 9 need 735, which exceeds the minimum of 720 and is used.
    const int needed = table->horizontalHeader()->length() + 2 * table->frameWidth()
                       + table->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right();
    dialog->resize(std::max(720, needed), 520);
    dialog->show();
    return dialog;
}

} // namespace quillet
