#pragma once

#include "core/colormapbasis.h"
#include "core/formats/importedgradient.h"

#include <QMessageBox>
#include <QObject>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

namespace quillet {

class GradientDocument;

// The gradient's file commands: New, Open, Open Recent, Save, Save As,
// Import and Export, each with its dialog, and the question before a
// modified gradient is set aside. Refusals of a file are told in a box in
// the window; what came in, in the status bar (through `notify`). The
// dialogs and the question can be replaced, so that the commands run
// without a user at hand.
class GradientFileCommands : public QObject
{
    Q_OBJECT

public:
    // Asks for a gradient file to open (false) or save to (true); an empty
    // path means cancelled.
    using GradientFileChooser = std::function<QString(bool save)>;
    // Asks whether to save a modified gradient before it is set aside:
    // Save, Discard or Cancel.
    using SaveQuestion = std::function<QMessageBox::StandardButton()>;
    // Where to export the gradient and under which spacing and mix; an
    // empty path means cancelled.
    struct GradientExport {
        QString path;
        GradientWeight weight = GradientWeight::Unweighted;
        GradientMix mix = GradientMix::RGB;
        // The format chosen in the dialog's list, for an extension two
        // formats share (.tres: Godot 4 or 3); empty to go by the extension.
        QString format = {};
    };
    // Chooses where and how to export; `proposed` is the file name offered
    // (the gradient's name).
    using GradientExportChooser = std::function<GradientExport(const QString &proposed)>;
    using Notify = std::function<void(const QString &notice, int milliseconds)>;

    // How long a notice of what came in or went out stays.
    static constexpr int NoticeTime = 8000;

    GradientFileCommands(GradientDocument &document, QWidget *window, Notify notify);

    void setGradientFileChooser(GradientFileChooser chooser);
    void setSaveQuestion(SaveQuestion question);
    void setGradientExportChooser(GradientExportChooser chooser);

    // Opens a gradient file as the document, or saves the document to one:
    // no dialog and no question. A refusal is shown as the menus show it
    // and gives false, everything unchanged.
    bool openGradient(const QString &path);
    bool saveGradient(const QString &path);
    // Takes another program's gradient (GIMP gradient or palette, CSS, SVG,
    // a ParaView preset, a GMT table) as a new untitled gradient named after
    // the file; a refusal as openGradient's.
    bool importGradient(const QString &path);
    // Writes the gradient for another program, the format by its id or else
    // by the path's extension (.ggr, .gpl, .css, .svg, .json, .py, .tres,
    // .cs, .csv), under one spacing and mix; the notice says how faithfully
    // the program draws it where it blends otherwise.
    bool exportGradient(const QString &path, GradientWeight weight, GradientMix mix, const QString &formatId = {});
    // An imported or pasted gradient as the stops, one undoable change, or
    // why not: a file's refusal in a box, a paste's (`from` empty) in the
    // status bar.
    bool takeGradient(const ImportResult &result, const QString &from, const QString &commandText);

    // The commands of the menus, with their dialogs.
    void newGradient();
    void openGradientFile();
    // Saves to the document's file, or asks for one; false when cancelled
    // or refused.
    bool saveGradientFile();
    bool saveGradientFileAs();
    void importGradientFile();
    void exportGradientFile();

    // Whether the document may be set aside: unmodified, saved, or
    // discarded by the user.
    bool maySetGradientAside();

    // The gradient files opened or saved lately, newest first.
    static QStringList recentGradients();
    // Fills a recent files menu as it opens: an entry a file, opened by
    // `open`; a file gone is taken off, and said to be.
    void fillRecentMenu(QMenu *menu, bool gradients, const std::function<void(const QString &)> &open);
    // The name an exported gradient carries.
    QString exportedName() const;
    // The file name Export offers: that name, as a GIMP gradient.
    QString proposedExportFile() const;

private:
    void _remember(const QString &path);

    GradientDocument &_document;
    QWidget *_window;
    Notify _notify;
    GradientFileChooser _chooseGradientFile;
    SaveQuestion _askToSave;
    GradientExportChooser _chooseExport;
};

} // namespace quillet
