#pragma once

#include "core/code/colormapcode.h"
#include "core/colorgradient.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class CodeModel;
class PickableColorLabel;
class QComboBox;

namespace quillet {

class GradientFileCommands;

// Copy and Paste, and the gradient's Copy Gradient and Paste Gradient:
// what goes onto the clipboard from the "Copy as" selector (a code form of
// the current colour, or a colour map of the gradient in the map language)
// or from the preview's band menu, and what comes off it (a picture, a
// page's picture, files, a colour as text, a gradient). What happened is
// told through `notify`.
class ClipboardCommands : public QObject
{
    Q_OBJECT

public:
    // The copy selector's colour-map entries 9..14 are the six maps as
    // lists offer them (listedMapBand).
    static constexpr int CodeFormEntries = 9;
    static constexpr int MapEntries = int(MapBands.size());
    // "Copy as": the first nine code forms, the six colour maps, then the
    // code forms added after them (HLSL's constructors), each keeping its
    // place. The code table's row of an entry, or -1 for a map; the entry
    // of a row.
    static int codeRowOfEntry(int entry);
    static int entryOfCodeRow(int row);
    // After all of those, the six maps again as cosine palettes, in the
    // same order.
    static int firstCosineEntry();
    // "GLSL", "HLSL", "WGSL", "C", "Python".
    static QString mapLanguageName(CodeLanguage language);

    // How long a notice of what was copied stays; of a paste that found
    // nothing or failed.
    static constexpr int CopiedMessageTime = 4000;
    static constexpr int NothingToPasteMessageTime = 8000;

    using Notify = std::function<void(const QString &notice, int milliseconds)>;
    using GradientSource = std::function<ColorGradient()>;
    using OpenFiles = std::function<void(const QStringList &paths)>;

    ClipboardCommands(QComboBox *copySelector, CodeModel &codeModel, PickableColorLabel *picker,
                      GradientFileCommands &files, GradientSource gradient, OpenFiles openFiles, Notify notify,
                      QObject *parent);

    // The selector's target as plain text: a code form of the current
    // colour, or a colour map of the gradient, fitted afresh.
    void copy();
    // One of the gradient's maps with a new random suffix; the status bar
    // says which.
    void copyMap(GradientWeight weight, GradientMix mix, MapForm form);
    // In this order: an image, then (independently) HTML holding an image,
    // into the picker; without either, local files; else a text that a code
    // form or CSS reads as a colour, as if typed into the code table.
    void paste();
    // A gradient in any text Import Gradient reads, as the stops.
    void pasteGradient();
    // The gradient as CSS (unweighted stops, RGB mix).
    void copyGradient();

    // The language colour maps are copied in; the selector's map entries
    // name it.
    CodeLanguage mapLanguage() const { return _mapLanguage; }
    void setMapLanguage(CodeLanguage language);

    // A colour as text into the code table: true when some form read it.
    bool takeColorText(const QString &text);

private:
    // A colour map of the gradient in the map language, named `name`, with
    // the language's preamble so that it runs as pasted.
    QString _mapCode(GradientWeight weight, GradientMix mix, MapForm form, const QString &name) const;

    QComboBox *_copySelector;
    CodeModel &_codeModel;
    PickableColorLabel *_picker;
    GradientFileCommands &_files;
    GradientSource _gradient;
    OpenFiles _openFiles;
    Notify _notify;
    CodeLanguage _mapLanguage = CodeLanguage::GLSL;
};

} // namespace quillet
