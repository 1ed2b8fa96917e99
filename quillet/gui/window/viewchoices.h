#pragma once

class CodeModel;
class GradientModel;
class PickableColorLabel;
class QObject;

namespace Ui {
class MainWindow;
}

namespace quillet {

class ClipboardCommands;

// View > Sample, Keep Proportions, Decimals and Map Language. A choice takes
// effect however it is made (the menu, a remembered setting); only the
// user's own are written back, so a start with the remembered ones writes
// nothing.
void wireViewChoices(QObject &owner, const Ui::MainWindow &form, PickableColorLabel &picker, CodeModel &codeModel,
                     GradientModel &gradientModel, ClipboardCommands &clipboard);
// The remembered sample size, decimals and map language, checked in the
// menus and in effect.
void restoreViewChoices(const Ui::MainWindow &form, PickableColorLabel &picker, ClipboardCommands &clipboard);

} // namespace quillet
