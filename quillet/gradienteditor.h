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
// changes the stop and then hands the gradient and maps to the model,
// _gradient, _allColorMaps and the preview. F2 or Return on a row edits its
// colour as text in any code form; what the editor reads is passed on as
// stopTyped, what it does not read as stopTextRefused, and the model is left
// to whoever keeps the gradient. Rows drag to move and take dropped colours
// (see GradientModel). Each stop's cells show exactly its colour, and the
// weight columns fit their texts after every change.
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
    void stopTyped(int row, const QColor &color);
    void stopTextRefused(const QString &text);

private:
    void _fitWeightColumns();
};
