#pragma once

#include "core/blend.h"
#include "core/color.h"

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
// "space" and "hue" are written only when not the defaults ("stored",
// "none"), so that such files read as they always did; a value this
// version does not know (a later one's) is refused by name.
class GradientFile
{
public:
    static constexpr int FileVersion = 1;
    static constexpr auto FileFormat = "quillet-gradient";
    static constexpr auto FileSuffix = "qgrad";
    static constexpr auto MimeType = "application/x-quillet-gradient";

    // What a file holds, or why it is no gradient file.
    struct FileContents {
        std::vector<Color> stops;
        QString name;
        Blend blend;
    };
    struct Refusal {
        QString why;
    };

    // The text of a gradient file.
    static QByteArray write(const std::vector<Color> &stops, const QString &name = {}, const Blend &blend = {});
    // The stops and name of a file's bytes, or why they are refused.
    static std::variant<FileContents, Refusal> read(const QByteArray &bytes);
};

} // namespace quillet
