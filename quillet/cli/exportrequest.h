#pragma once

#include "core/blend.h"
#include "core/code/codelanguage.h"
#include "core/colormapbasis.h"
#include "core/formats/gradientformats.h"
#include "core/limits.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>
#include <stdexcept>

// quillet-colormap's command line, read into one checked request.
namespace quillet {

// One reason to refuse the command line, or what it names.
struct CommandRefusal : std::runtime_error {
    explicit CommandRefusal(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// What --format writes: map code in one of the code module's languages, the
// maps as JSON, or the gradient itself as another program's file.
struct OutputFormat {
    enum class Kind { Code, Json, File };
    QString name;
    Kind kind;
    CodeLanguage language = CodeLanguage::GLSL;
    const GradientFormat *file = nullptr;
};

// What the command line asks for, checked: every refusal of an option comes
// from here, before any file is read.
struct ExportRequest {
    std::optional<int> weight;
    std::optional<int> mix;
    OutputFormat format;
    MapForm form = MapForm::Polynomial;
    bool linear = false;
    int samples = MapSamples;
    int harmonics = MapBasis::DefaultHarmonics;
    std::optional<QString> name;
    std::optional<int> space;
    std::optional<int> hue;
    bool report = false;
    // A lookup texture's texels, rows and bits.
    ExportOptions texture;

    bool writesFile() const { return format.kind == OutputFormat::Kind::File; }
    bool writesJson() const { return format.kind == OutputFormat::Kind::Json; }
};

// The options and --help's texts; help and version are the caller's, to
// ask the parser for.
void addExportOptions(QCommandLineParser &parser, const QCommandLineOption &help, const QCommandLineOption &version);

ExportRequest readExportRequest(const QCommandLineParser &parser);

} // namespace quillet
