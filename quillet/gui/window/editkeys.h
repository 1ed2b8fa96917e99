#pragma once

class QAbstractItemView;

namespace quillet {

// F2 and Return open the editor of one column in the view's current row,
// whichever cell of the row is current: a row stands for one thing (a code
// form, a stop), and its editable cell is the one to type into. The
// platform's edit key alone would open nothing on a row's other cells, and
// Return would open nothing at all.
// Cells of columns from `ownFrom` on (a stop's positions) open their own
// editor.
void editColumnOnKeys(QAbstractItemView *view, int column, int ownFrom = -1);

} // namespace quillet
