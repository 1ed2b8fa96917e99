/*
 * Sets the shortcuts of the main window's actions in one pass, asking Qt for the platform's
 * bindings first and using fixed keys where those are empty or too few. The shortcuts set here
 * replace those the form gave the same actions, so this must run after the form is set up.
 */
#include "gui/window/standardkeys.h"

#include "ui_mainwindow.h"

#include <QKeySequence>

namespace quillet {

namespace {

// Takes all the platform's bindings for the key, or `fallback` when there are none; an empty
// `fallback` then leaves the action without a shortcut.
void standardOr(QAction *action, QKeySequence::StandardKey key, const QKeySequence &fallback)
{
    action->setShortcuts(key);
    if (action->shortcuts().isEmpty() && !fallback.isEmpty())
        action->setShortcut(fallback);
}

} // namespace

void giveStandardKeys(Ui::MainWindow &form)
{
    standardOr(form.actionOpen, QKeySequence::Open, {});
    standardOr(form.actionQuit, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    standardOr(form.actionCopy, QKeySequence::Copy, {});
    standardOr(form.actionPaste, QKeySequence::Paste, {});
    // Ctrl++ takes Shift on keyboards where + shares its key with =; Ctrl+=
    // is the same key unshifted.
    QList<QKeySequence> zoomIn = QKeySequence::keyBindings(QKeySequence::ZoomIn);
    // Added to the platform's list unless already there: a list of Ctrl++ alone becomes Ctrl++,
    // Ctrl+=.
    for (const QKeySequence &extra : {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        if (!zoomIn.contains(extra))
            zoomIn.append(extra);
    form.actionZoomIn->setShortcuts(zoomIn);
    standardOr(form.actionZoomOut, QKeySequence::ZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus));
    standardOr(form.actionManual, QKeySequence::HelpContents, {});
    form.actionOpenGradient->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    standardOr(form.actionSaveGradient, QKeySequence::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    form.actionSaveGradientAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    standardOr(form.actionUndo, QKeySequence::Undo, QKeySequence(Qt::CTRL | Qt::Key_Z));
    standardOr(form.actionRedo, QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
}

} // namespace quillet
