#pragma once

#include "core/blend.h"
#include "core/color.h"
#include "core/colorgradient.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

namespace quillet {

// Quillet's own gradient files (.qgrad, application/x-quillet-gradient), JSON:
//     {"format": "quillet-gradient", "version": 1, "name": "sunset",
//      "space": "linear", "hue": "longer",
//      "stops": [[0.14901961, 0.18039216, 0.25882354], ...]}
// each component the shortest decimal that reads back to the same float;
// "name" is optional, unknown keys are ignored, a later version is refused.
// Version 2 adds "positions": [0, null, 0.3, ...], one per stop, a number
// for a pinned stop and null for one the spacing rule places; it is
// written, as version 2, only where a stop but stop 0 is pinned, so that a
// gradient without pins is a version 1 file as before.
// "space" and "hue" are written only when not the defaults ("stored",
// "none"), so that such files read as they always did; a value this
// version does not know (a later one's) is refused by name.
class GradientFile
{
public:
    // The newest version read and written.
    static constexpr int FileVersion = 2;
    static constexpr auto FileFormat = "quillet-gradient";
    static constexpr auto FileSuffix = "qgrad";
    static constexpr auto MimeType = "application/x-quillet-gradient";

    // What a file holds, or why it is no gradient file.
    struct FileContents {
        std::vector<Color> stops;
        QString name;
        Blend blend;
        StopPins pins;
    };
    struct Refusal {
        QString why;
    };

    // The text of a gradient file.
    static QByteArray write(const std::vector<Color> &stops, const QString &name = {}, const Blend &blend = {},
                            const StopPins &pins = {});
    // The stops and name of a file's bytes, or why they are refused.
    static std::variant<FileContents, Refusal> read(const QByteArray &bytes);
};

} // namespace quillet
