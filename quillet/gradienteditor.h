#pragma once

#include "colorgradient.h"
#include "gradientmodel.h"
#include "ui_gradienteditor.h"

#include <QWidget>

#include <memory>
#include <vector>

// The gradient being edited: its stops and weights in a table, its six colour
// maps in the OpenGL preview. Its widgets come from gradienteditor.ui and are
// members under their object names (tableView, gradientPreview).
//
// A double-click on a cell is passed on as doubleClicked; whoever handles it
// changes the stop through the model and then hands the model's gradient and
// maps to _gradient, _allColorMaps and the preview. The table opens no
// in-place editors; each stop's cells show exactly its colour, and the weight
// columns fit their texts after every change.
class GradientEditor : public QWidget, public Ui::GradientEditor
{
    Q_OBJECT

public:
    // The form, compiled in by uic.
    static constexpr auto UIFile = "gradienteditor.ui";

    explicit GradientEditor(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Widget);
    ~GradientEditor() override;

    ColorGradient _gradient;
    std::vector<ColorMap> _allColorMaps;
    std::unique_ptr<GradientModel> _gradientModel;

Q_SIGNALS:
    void doubleClicked(const QModelIndex &index);

private:
    void _fitWeightColumns();
};
