#pragma once

class QComboBox;
class QTableView;

namespace quillet {

// A row of the code table is a form to copy: selecting one chooses it in
// "Copy as", and choosing a form there selects its row (a colour map
// selects none). Every colour resets the table's model, and the selection
// is made again. Tab goes on to the next widget: walking the cells would
// change the copied form behind the user's back.
void linkCopySelection(QTableView *codeView, QComboBox *copySelector);

} // namespace quillet
