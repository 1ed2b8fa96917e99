#pragma once

#include "core/colorgradient.h"
#include "core/formats/importedgradient.h"
#include "core/formats/targetkeys.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace quillet {

// Every gradient file Quillet reads or writes, one row each, in the order
// they are tried and listed. A format is one file in this folder that
// defines its row, and one line in the table.
// What an export may ask of a format beyond the band: a texture's size.
struct ExportOptions {
    // Texels along a lookup texture, and its rows.
    int size = 256;
    int height = 1;
    // Bits a channel of a texture: 8 or 16 for PNG, 16 (half) or 32 for
    // OpenEXR; 0 for the format's own default.
    int bits = 0;
};

struct GradientFormat {
    // What a round trip through the format keeps of a gradient.
    struct Keeps {
        // Positions of stops as they are, not only as the spacing places them.
        bool positions = false;
        // The blend (space and hue path).
        bool blend = false;
        // Whether the file repeats the first stop at the end, which reading
        // drops again.
        bool closingStop = false;
        // The finest step of a colour component it writes: 0 for exact.
        float step = 0.0f;
    };

    QString id;               // --format's name: "ggr"
    QString title;            // "GIMP gradient"
    QStringList extensions;   // without the dot, the first one written
    QStringList mimeTypes;    // the first one the clipboard carries
    // Whether a text is of this format by its content alone. Markup that is
    // no SVG document (an HTML page) is for `readInMarkup`.
    bool (*recognises)(const QByteArray &text) = nullptr;
    ImportResult (*read)(const QByteArray &text) = nullptr;
    // The format inside an HTML page or fragment: nothing when the markup
    // holds none of it.
    std::optional<ImportResult> (*readInMarkup)(const QByteArray &markup) = nullptr;
    // The text of a gradient under a spacing and mix; the name is what the
    // file calls it. Null for a format only read.
    // A format with a `target` is given the keys for its program, worked out
    // once by writeGradient; any other, none.
    QByteArray (*write)(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, const QString &name,
                        const ExportOptions &options, const TargetKeys *keys) = nullptr;
    Keeps keeps;
    // Quillet's own file opens and saves as the document; the others are
    // imported and exported.
    bool own = false;
    // For a format that carries keys to another program: how that program
    // draws the band written (its space, its limit, whether it clamps), so
    // that its faithfulness can be told. Null for one that writes the stops
    // as they are, or samples of the gradient.
    TargetDrawing (*target)(const ColorGradient &gradient, GradientWeight weight, GradientMix mix) = nullptr;
    // Binary: never put on the clipboard, never read as text.
    bool binary = false;
    // It holds components within 0..1 only: a gradient beyond is clamped,
    // and the export says so.
    bool clamps = false;

    // "GIMP gradient (*.ggr)", as file dialogs list it.
    QString filter() const;
};

const std::vector<GradientFormat> &gradientFormats();

// A format by its id, one of its extensions (any case), or a file's name
// or path by its extension; null for none.
const GradientFormat *findGradientFormat(const QString &idOrPath);
// The row of an id the table has; the program's own names only.
const GradientFormat &gradientFormat(const QString &id);

// The formats other programs read, which Export writes.
std::vector<const GradientFormat *> exportedGradientFormats();

// "Gradients (*.qgrad *.ggr …)" and then each format: an open dialog's filters.
QStringList gradientOpenFilters();

// Any gradient text Quillet reads, told apart by its content first (the
// rows' own tests, then the formats found inside an HTML page), by the file
// name's extension second.
ImportResult readAnyGradient(const QByteArray &text, const QString &fileName = {});

// A file's gradient; a file over LargestTextFileBytes is refused unread.
ImportResult importGradientFile(const QString &path);

QByteArray writeGradient(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                         const GradientFormat &format, const QString &name = {}, const ExportOptions &options = {});

// The same, with the keys written for a format's program (none for a
// format without a target), for whoever says how faithful they are.
struct WrittenGradient {
    QByteArray bytes;
    std::optional<TargetKeys> keys;
};
WrittenGradient writeGradientWithKeys(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                                      const GradientFormat &format, const QString &name = {},
                                      const ExportOptions &options = {});

// How faithfully a format's program draws the band: none for a format that
// writes the stops as they are.
std::optional<TargetKeys> exportedKeys(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                                       const GradientFormat &format);

} // namespace quillet
