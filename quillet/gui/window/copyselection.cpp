/*
 * Keeps the code table's selection and the copy selector in step in both directions, coming to
 * rest because neither side acts once it already matches the other.
 */
#include "gui/window/copyselection.h"

#include "gui/window/clipboardcommands.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTableView>

namespace quillet {

void linkCopySelection(QTableView *codeView, QComboBox *copySelector)
{
    codeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    codeView->setTabKeyNavigation(false);
    // The view must have its model by now: the connections are made to the selection model and
    // model it holds at this moment.
    QObject::connect(codeView->selectionModel(), &QItemSelectionModel::selectionChanged, copySelector,
                     [codeView, copySelector] {
                         const QModelIndexList rows = codeView->selectionModel()->selectedRows();
                         // A map clears the table's selection, and that must not move the selector
                         // off the map.
                         if (!rows.isEmpty())
                             copySelector->setCurrentIndex(ClipboardCommands::entryOfCodeRow(rows.front().row()));
                     });
    const auto selectCopiedRow = [codeView, copySelector] {
        const int row = ClipboardCommands::codeRowOfEntry(copySelector->currentIndex());
        if (row < 0) {
            codeView->clearSelection();
            return;
        }
        const QModelIndexList rows = codeView->selectionModel()->selectedRows();
        // Ends the round trip when the change began in the table.
        if (rows.size() == 1 && rows.front().row() == row)
            return;
        // The current cell moves only with the selection the user made.
        codeView->selectionModel()->select(codeView->model()->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    QObject::connect(copySelector, &QComboBox::currentIndexChanged, codeView, selectCopiedRow);
    QObject::connect(codeView->model(), &QAbstractItemModel::modelReset, codeView, selectCopiedRow);
    selectCopiedRow();
}

} // namespace quillet
