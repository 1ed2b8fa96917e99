#pragma once

namespace Ui {
class MainWindow;
}

namespace quillet {

// The splitters' first shares: the right column starts with the picked
// colour at its size and the whole code table; the gradient editor takes
// what is left and gives it up first when the window shrinks; across, the
// picture takes what the window gains and gives up what it loses, and the
// right column is never dragged away. Tables scroll under their rows.
void layOutWindow(const Ui::MainWindow &form);

} // namespace quillet
