#pragma once

#include "app/gradientdocument.h"
#include "app/gradientmodel.h"
#include "core/colorgradient.h"
#include "ui_gradienteditor.h"

#include <QWidget>

#include <memory>
#include <vector>

// The gradient being edited: its stops and weights in a table, its six colour
// maps in the OpenGL preview. Its widgets come from gradienteditor.ui and are
// members under their object names (tableView, gradientPreview).
//
// The stops live in its quillet::GradientDocument, which fits the maps once per
// change; the table's model and the preview show what the document shows,
// and gradient() and allColorMaps() are the document's.
//
// A double-click on a cell is passed on as doubleClicked; whoever handles it
// changes the stop in the document. F2 or Return on a row edits its
// colour as text in any code form; what the editor reads is passed on as
// stopTyped, what it does not read as stopTextRefused, and the model is left
// to whoever keeps the gradient. Rows drag to move and take dropped colours
// (see GradientModel). Each stop's cells show exactly its colour, and the
// weight columns fit their texts after every change.
namespace quillet {
class DiagnosticsPanel;
class GradientStrip;
}

class GradientEditor : public QWidget, public Ui::GradientEditor
{
    Q_OBJECT

public:
    // The form, compiled in by uic.
    static constexpr auto UIFile = "gradienteditor.ui";

    explicit GradientEditor(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Widget);
    ~GradientEditor() override;

    quillet::GradientDocument *document() const { return _document.get(); }
    const ColorGradient &gradient() const { return _document->gradient(); }
    const std::vector<ColorMap> &allColorMaps() const { return _document->allColorMaps(); }
    GradientModel *gradientModel() const { return _gradientModel.get(); }
    // The gradient itself, above the preview's bands.
    quillet::GradientStrip *gradientStrip = nullptr;
    // Below the preview, hidden until View > Diagnostics shows it.
    quillet::DiagnosticsPanel *diagnosticsPanel() const { return _diagnosticsPanel; }

Q_SIGNALS:
    void doubleClicked(const QModelIndex &index);
    void stopTyped(int row, const QColor &color);
    void stopTextRefused(const QString &text);
    // A position typed into a stop's position cell: pin it there, or (an
    // empty text) give it back to the spacing rule.
    void positionTyped(int row, double position);
    void positionCleared(int row);
    void positionTextRefused(const QString &text);

private:
    void _fitWeightColumns();
    // The model and the preview take what the document shows now.
    void _showDocument();

    std::unique_ptr<quillet::GradientDocument> _document;
    std::unique_ptr<GradientModel> _gradientModel;
    quillet::DiagnosticsPanel *_diagnosticsPanel = nullptr;
};
