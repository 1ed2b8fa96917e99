#pragma once

namespace Ui {
class MainWindow;
}

namespace quillet {

// Gives the form's actions the platform's standard keys (Open, Quit, Copy,
// Zoom In...), which a form cannot name, with a fixed key where the platform
// names none (Windows has no Quit key, nor has Qt's offscreen platform).
void giveStandardKeys(Ui::MainWindow &form);

} // namespace quillet
