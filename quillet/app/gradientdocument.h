#pragma once

#include "core/color.h"
#include "core/colorgradient.h"
#include "core/formats/gradientfile.h"
#include "core/limits.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>
#include <variant>
#include <vector>

namespace quillet {

// The gradient as a document: its stops and its blend (space and hue path),
// the file it came from or went to, and every change as one command on an
// undo stack.
//
// The stops keep the limits of core/limits.h, each in RGB as Color holds
// them. Commands keep the stops before and after, so undo gives back the
// gradient to the bit. Opening or starting a new gradient replaces the
// document and clears the stack; it is not undone. Files are GradientFile's.
class GradientDocument : public QObject
{
    Q_OBJECT

public:
    explicit GradientDocument(std::vector<Color> stops, QObject *parent = nullptr);
    ~GradientDocument() override;

    const std::vector<Color> &stops() const { return _stops; }
    // Each stop's pinned position, or none; empty where no stop is pinned.
    const StopPins &pins() const { return _pins; }
    const Blend &blend() const { return _blend; }
    QUndoStack *undoStack() { return &_undoStack; }
    // The file's path; empty for a gradient never saved or opened.
    const QString &path() const { return _path; }
    // The name the file gave it; empty if none.
    const QString &name() const { return _name; }
    bool isModified() const { return !_undoStack.isClean(); }

    // The changes, each one command. Out-of-range rows, counts past the
    // limits and non-finite colours are refused: false, nothing changes.
    bool replaceStop(int row, const Color &color);
    bool insertStop(int row, const Color &color);
    bool deleteStop(int row);
    // Moves a stop one place up (-1) or down (+1), or to another row.
    bool moveStop(int from, int to);
    // Stop 0 stays; the others in reverse order, pins mirrored: every map
    // becomes its mirror image, t -> 1 - t.
    bool reverseStops();
    // Pins a stop (not stop 0) at a position in [0, 1], moving it past
    // pinned neighbours to keep the order of positions: one command
    // ("Pin Stop 3 at 25 %"): the stop's row after, nothing when refused or
    // already there. Unpinning gives it back to the rule.
    std::optional<int> pinStop(int row, double position);
    bool unpinStop(int row);
    // All stops at once (an import), one command of that name, with the
    // pins an import keeps (none by default).
    bool replaceStops(std::vector<Color> stops, const QString &text, StopPins pins = {});
    // The same with a blend (an import that says how it blends).
    bool replaceGradient(std::vector<Color> stops, const Blend &blend, const QString &text, StopPins pins = {});
    // Another blend space or hue path: one command ("Blend in Linear Light",
    // "Hue Path: longer", ...); false, and no command, for the blend in force.
    bool setBlendSpace(BlendSpace space);
    bool setHuePath(HuePath hue);

    // A new document: these stops and blend, no file, a fresh stack.
    void reset(std::vector<Color> stops, const Blend &blend = {});
    // The name a new gradient carries until it is saved (an import's).
    void setName(const QString &name);
    // Reads a file into the document; the reason on refusal, nothing
    // changed then.
    std::optional<QString> open(const QString &path);
    // Writes the document through QSaveFile; on success the file becomes the
    // document's and the stack clean. On failure the old file stays as it
    // was and the document modified.
    std::optional<QString> save(const QString &path);

    // Everything a command changes.
    struct State {
        std::vector<Color> stops;
        StopPins pins;
        Blend blend;
    };
    State state() const;
    // Sets the stops, pins and blend as they are; for the commands.
    void setState(State state);
    // The same without pins.
    void setStops(std::vector<Color> stops);
    void setGradient(std::vector<Color> stops, const Blend &blend);

    // What the views show (the stop table, the editor, the preview): the
    // gradient and its maps, fitted here and nowhere else, at most once per
    // change (when first asked for: a document nobody shows fits nothing).
    // During a drawing they are the drawn stops' (showDrawing), which change
    // neither the stops nor the stack.
    const ColorGradient &gradient() const { return _shown; }
    const std::vector<ColorMap> &allColorMaps() const;
    const std::vector<FittedMap> &cyclicMaps() const;
    const std::vector<FittedMap> &cosineMaps() const;
    void showDrawing(const std::vector<Color> &stops);
    // The stops again: the drawing is over, kept or not.
    void endDrawing();

Q_SIGNALS:
    // After every change of the stops, undo and redo included.
    void stopsChanged();
    // After every change of the blend, undo and redo included.
    void blendChanged();
    // The file, its name or the clean state changed.
    void fileChanged();
    // What the views show changed: the stops, or a drawing's.
    void shownChanged();

private:
    bool _push(State after, const QString &text);
    bool _push(std::vector<Color> after, const QString &text);
    bool _push(std::vector<Color> after, const Blend &blend, const QString &text);
    void _show(const std::vector<Color> &stops, const StopPins &pins);
    // The pins, one per stop (none where there are none).
    StopPins _pinsOrNone() const;

    std::vector<Color> _stops;
    StopPins _pins;
    Blend _blend;
    QString _path;
    QString _name;
    QUndoStack _undoStack;
    ColorGradient _shown = DefaultGradient;
    mutable std::optional<std::vector<ColorMap>> _maps;
    mutable std::optional<std::vector<FittedMap>> _cyclicMaps;
    mutable std::optional<std::vector<FittedMap>> _cosineMaps;
};

} // namespace quillet
