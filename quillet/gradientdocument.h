#pragma once

#include "color.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <optional>
#include <variant>
#include <vector>

// The gradient as a document: its stops, the file it came from or went to,
// and every change as one command on an undo stack.
//
// A gradient has MinimumStops to MaximumStops stops, each three finite
// components in RGB as Color holds them. Commands keep the stops before and
// after, so undo gives back the gradient to the bit. Opening or starting a
// new gradient replaces the document and clears the stack; it is not undone.
//
// Files (.qgrad, application/x-quillet-gradient) are JSON:
//     {"format": "quillet-gradient", "version": 1, "name": "sunset",
//      "stops": [[0.14901961, 0.18039216, 0.25882354], ...]}
// each component the shortest decimal that reads back to the same float;
// "name" is optional, unknown keys are ignored, a later version is refused.
class GradientDocument : public QObject
{
    Q_OBJECT

public:
    static constexpr int MinimumStops = 2;
    static constexpr int MaximumStops = 32;
    // The largest size of a stop's component: the fit's powers of values
    // beyond it leave single precision, and the code written from it would
    // hold infinities.
    static constexpr float LargestComponent = 1e6f;
    static constexpr qint64 LargestFileBytes = 1 << 20;
    static constexpr int FileVersion = 1;
    static constexpr auto FileFormat = "quillet-gradient";
    static constexpr auto FileSuffix = "qgrad";
    static constexpr auto MimeType = "application/x-quillet-gradient";

    // What a file holds, or why it is no gradient file.
    struct FileContents {
        std::vector<Color> stops;
        QString name;
    };
    struct Refusal {
        QString why;
    };

    // The text of a gradient file.
    static QByteArray write(const std::vector<Color> &stops, const QString &name = {});
    // The stops and name of a file's bytes, or why they are refused.
    static std::variant<FileContents, Refusal> read(const QByteArray &bytes);
    // A colour as a stop: nothing for components that are not finite or
    // beyond ±LargestComponent.
    static std::optional<Color> stopOf(float red, float green, float blue);
    // Why a colour cannot be a stop ("a component is 1e+37, beyond
    // ±1,000,000"); nothing when it can.
    static std::optional<QString> whyNoStop(const Color &color);

    explicit GradientDocument(std::vector<Color> stops, QObject *parent = nullptr);
    ~GradientDocument() override;

    const std::vector<Color> &stops() const { return _stops; }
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
    // Stop 0 stays; the others in reverse order: every map becomes its
    // mirror image, t -> 1 - t.
    bool reverseStops();
    // All stops at once (an import), one command of that name.
    bool replaceStops(std::vector<Color> stops, const QString &text);

    // A new document: these stops, no file, a fresh stack.
    void reset(std::vector<Color> stops);
    // The name a new gradient carries until it is saved (an import's).
    void setName(const QString &name);
    // Reads a file into the document; the reason on refusal, nothing
    // changed then.
    std::optional<QString> open(const QString &path);
    // Writes the document through QSaveFile; on success the file becomes the
    // document's and the stack clean. On failure the old file stays as it
    // was and the document modified.
    std::optional<QString> save(const QString &path);

    // Sets the stops as they are; for the commands.
    void setStops(std::vector<Color> stops);

Q_SIGNALS:
    // After every change of the stops, undo and redo included.
    void stopsChanged();
    // The file, its name or the clean state changed.
    void fileChanged();

private:
    bool _push(std::vector<Color> after, const QString &text);

    std::vector<Color> _stops;
    QString _path;
    QString _name;
    QUndoStack _undoStack;
};
