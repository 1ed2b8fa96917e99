/*
 * Works out starting sizes for the nested splitters from size hints and table contents, and sets
 * which panes stretch. The tables should hold their rows before this runs, as their heights are
 * measured once, from the rows present.
 */
#include "gui/window/windowlayout.h"

#include "gui/gradient/gradienteditor.h"
#include "ui_mainwindow.h"

#include <QHeaderView>
#include <QTableView>

namespace quillet {

void layOutWindow(const Ui::MainWindow &form)
{
    // Capped, the panel leaves any further height to the other panes.
    form.pickPanel->setMaximumHeight(form.pickPanel->sizeHint().height());
    const auto tableHeight = [](const QTableView *table) {
        // Header, all rows and the frame at top and bottom: a header of 24, ten rows of 20 and a
        // frame of 1 give 24 + 200 + 2 = 226.
        return table->horizontalHeader()->sizeHint().height() + table->verticalHeader()->length() + 2 * table->frameWidth();
    };
    form.sideSplitter->setStretchFactor(0, 0);
    form.sideSplitter->setStretchFactor(1, 0);
    form.sideSplitter->setStretchFactor(2, 1);
    form.splitter->setStretchFactor(0, 1);
    form.splitter->setStretchFactor(1, 0);
    form.splitter->setCollapsible(1, false);
    form.sideSplitter->setCollapsible(1, false);
    form.sideSplitter->setSizes(
        {form.pickPanel->sizeHint().height(),
         tableHeight(form.codeView) + form.codePanelLayout->spacing() + form.copyComboBox->sizeHint().height(),
         form.gradientEditor->minimumSizeHint().height()});
    GradientEditor &editor = *form.gradientEditor;
    editor.editorSplitter->setStretchFactor(0, 0);
    editor.editorSplitter->setStretchFactor(1, 1);
    // The bands' pane at its least: the strip above the preview's smallest bands.
    editor.editorSplitter->setSizes({tableHeight(editor.tableView), editor.editorSplitter->widget(1)->minimumSizeHint().height()});
}

} // namespace quillet
