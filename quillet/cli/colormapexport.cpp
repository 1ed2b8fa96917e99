#include "cli/colormapexport.h"

#include "core/css/csscolor.h"

#include "core/colorgradient.h"
#include "core/code/colormapcode.h"
#include "core/code/colormaptext.h"
#include "core/formats/gradientformats.h"
#include "core/limits.h"
#include "core/code/reporttext.h"

#include <QColor>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>
#include <stdexcept>
#include <vector>

namespace quillet {

namespace {

constexpr auto Program = "quillet-colormap";
constexpr int MinSamples = 7;
// Far more than a smooth map needs; bounds the time a typo can cost.
constexpr int MaxSamples = 100000;

// One reason to refuse the command line.
struct Refusal : std::runtime_error {
    explicit Refusal(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

struct Choice {
    const char *name;
    int value;
};

constexpr Choice Weights[] = {{"unweighted", int(GradientWeight::Unweighted)},
                              {"rgb", int(GradientWeight::RGB)},
                              {"oklab", int(GradientWeight::Oklab)}};
constexpr Choice Mixes[] = {{"rgb", int(GradientMix::RGB)}, {"oklab", int(GradientMix::Oklab)}};

// What --format writes: map code in one of the code module's languages, the
// maps as JSON, or the gradient itself as another program's file.
struct OutputFormat {
    enum class Kind { Code, Json, File };
    QString name;
    Kind kind;
    CodeLanguage language = CodeLanguage::GLSL;
    const GradientFormat *file = nullptr;
};

// Every --format, in the order --help lists them: the languages, then JSON,
// then the gradient files.
QList<OutputFormat> outputFormats()
{
    QList<OutputFormat> formats;
    for (const CodeLanguageEntry &entry : CodeLanguages)
        formats.append({QString::fromLatin1(entry.name), OutputFormat::Kind::Code, entry.language});
    formats.append({QStringLiteral("json"), OutputFormat::Kind::Json});
    for (const GradientFormat *file : exportedGradientFormats())
        formats.append({file->id, OutputFormat::Kind::File, CodeLanguage::GLSL, file});
    return formats;
}

constexpr Choice Forms[] = {{"polynomial", int(MapForm::Polynomial)},
                            {"cyclic", int(MapForm::Cyclic)},
                            {"exact", int(MapForm::Exact)},
                            {"cosine", int(MapForm::Cosine)}};
constexpr Choice Spaces[] = {{"stored", int(BlendSpace::Stored)}, {"linear", int(BlendSpace::Linear)}};
constexpr Choice Hues[] = {{"none", int(HuePath::None)},
                           {"shorter", int(HuePath::Shorter)},
                           {"longer", int(HuePath::Longer)},
                           {"increasing", int(HuePath::Increasing)},
                           {"decreasing", int(HuePath::Decreasing)}};

// "a, b or c".
QString listed(QStringList names)
{
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

template <std::size_t N>
QString listed(const Choice (&choices)[N])
{
    QStringList names;
    for (const Choice &choice : choices)
        names << QString::fromLatin1(choice.name);
    return listed(names);
}

QString listedFormats()
{
    QStringList names;
    for (const OutputFormat &format : outputFormats())
        names << format.name;
    return listed(names);
}

// The --format given; GLSL when none is.
OutputFormat chosenFormat(const QCommandLineParser &parser)
{
    const QList<OutputFormat> formats = outputFormats();
    if (!parser.isSet(QStringLiteral("format")))
        return formats.front();
    const QString value = parser.value(QStringLiteral("format"));
    for (const OutputFormat &format : formats)
        if (value.compare(format.name, Qt::CaseInsensitive) == 0)
            return format;
    throw Refusal(QStringLiteral("--format must be %1, not '%2'").arg(listedFormats(), value));
}

template <std::size_t N>
std::optional<int> choose(const QCommandLineParser &parser, const QString &option, const Choice (&choices)[N])
{
    if (!parser.isSet(option))
        return std::nullopt;
    const QString value = parser.value(option);
    for (const Choice &choice : choices)
        if (value.compare(QLatin1String(choice.name), Qt::CaseInsensitive) == 0)
            return choice.value;
    throw Refusal(QStringLiteral("--%1 must be %2, not '%3'").arg(option, listed(choices), value));
}

// A stop as CSS writes a colour, read as a file's stops are: #ff000080 is
// red, its alpha dropped, as everywhere else in Quillet.
Color stop(const QString &text, const QString &where)
{
    const QString trimmed = text.trimmed();
    const std::optional<Color> color = readCssColor(trimmed);
    if (!color) {
        if (const std::optional<QString> why = whyNoCssColor(trimmed))
            throw Refusal(where + *why);
        throw Refusal(QStringLiteral("%1not a colour: '%2'").arg(where, text));
    }
    if (const std::optional<QString> why = whyNoStop(*color))
        throw Refusal(where + *why);
    return *color;
}

std::vector<Color> stopsFromFile(const QString &path, const std::function<QByteArray(qint64)> &readInput)
{
    QByteArray bytes;
    if (path == QLatin1String("-")) {
        bytes = readInput(LargestTextFileBytes + 1);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Refusal(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        bytes = file.read(LargestTextFileBytes + 1);
        if (file.error() != QFileDevice::NoError)
            throw Refusal(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    const QString name = path == QLatin1String("-") ? QStringLiteral("standard input") : path;
    if (bytes.size() > LargestTextFileBytes)
        throw Refusal(QStringLiteral("%1 is over %2 bytes: not a list of stops").arg(name).arg(LargestTextFileBytes));
    std::vector<Color> stops;
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (qsizetype k = 0; k < lines.size(); ++k)
        if (!lines[k].trimmed().isEmpty()) {
            if (stops.size() == std::size_t(MostListedStops))
                throw Refusal(QStringLiteral("%1 holds more than %2 stops").arg(name).arg(MostListedStops));
            stops.push_back(stop(lines[k], QStringLiteral("%1:%2: ").arg(name).arg(k + 1)));
        }
    return stops;
}

// The suffix stands after "cmap_<weight><mix>_"; a leading or doubled "_"
// would make "__", which GLSL reserves.
QString checkedName(const QString &name)
{
    // Anchored at both ends of the whole text: "$" alone also matches before
    // a final line break.
    static const QRegularExpression identifierPart(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]+(_[A-Za-z0-9]+)*")));
    if (!identifierPart.match(name).hasMatch())
        throw Refusal(QStringLiteral("--name must be letters and digits, with single underscores between "
                                     "them, not '%1'")
                          .arg(name));
    if (name.size() > MaxNameLength)
        throw Refusal(QStringLiteral("--name must be at most %1 characters, not %2").arg(MaxNameLength).arg(name.size()));
    return name;
}

QString commented(const QStringList &lines, const QString &marker)
{
    QString text;
    for (const QString &line : lines)
        text += marker + line + QLatin1Char('\n');
    return text;
}

// The gradient files --format writes: "ggr, gpl, css and svg".
QString fileFormatsListed()
{
    QStringList names;
    for (const GradientFormat *format : exportedGradientFormats())
        names << format->id;
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// "GIMP gradient, GIMP palette, CSS or SVG".
QString fileTitlesListed()
{
    QStringList titles;
    for (const GradientFormat *format : exportedGradientFormats())
        titles << format->title;
    return listed(titles);
}

// The files --gradient reads: "Quillet gradient (.qgrad), …".
QString readFormatsListed()
{
    QStringList formats;
    for (const GradientFormat &format : gradientFormats())
        formats << QStringLiteral("%1 (.%2)").arg(format.title, format.extensions.join(QStringLiteral(", .")));
    return listed(formats);
}

void addOptions(QCommandLineParser &parser, const QCommandLineOption &help, const QCommandLineOption &version)
{
    parser.setApplicationDescription(QStringLiteral(
        "Writes a gradient's colour maps as GLSL, HLSL, WGSL, C or Python functions,\n"
        "or as JSON with their fit reports: degree-6 polynomials of t in [0, 1],\n"
        "Fourier series that wrap (cyclic), cosine palettes a + b cos(2 pi (c t + d))\n"
        "(cosine), or the gradient itself (exact); or the gradient as a file of\n"
        "another program: %1.").arg(fileTitlesListed()));
    parser.addPositionalArgument(QStringLiteral("stops"),
                                 QStringLiteral("The gradient's stops: #rgb, #rrggbb or a colour name."),
                                 QStringLiteral("[stops...]"));
    parser.addOptions({
        help,
        version,
        {QStringLiteral("stops"), QStringLiteral("Read the stops from <file>, one per line; - reads standard input."),
         QStringLiteral("file")},
        {QStringLiteral("gradient"),
         QStringLiteral("Read the stops from a gradient file: %1.").arg(readFormatsListed()),
         QStringLiteral("file")},
        {QStringLiteral("weight"), QStringLiteral("Only the maps with this stop spacing: %1.").arg(listed(Weights)),
         QStringLiteral("weight")},
        {QStringLiteral("mix"), QStringLiteral("Only the maps with this mix: %1.").arg(listed(Mixes)),
         QStringLiteral("mix")},
        {QStringLiteral("name"),
         QStringLiteral("Name the functions cmap_<weight><mix>_<name> instead of with a random slug."),
         QStringLiteral("name")},
        {QStringLiteral("format"),
         QStringLiteral("Write %1 (default glsl); %2 write the gradient itself,\n"
                        "for one --weight (default unweighted) and --mix (default rgb).")
             .arg(listedFormats(), fileFormatsListed()),
         QStringLiteral("format")},
        {QStringLiteral("form"), QStringLiteral("Write maps of this form: %1 (default polynomial).").arg(listed(Forms)),
         QStringLiteral("form")},
        {QStringLiteral("space"),
         QStringLiteral("Blend the stops as stored or in linear light: %1 (default: the gradient file's, else stored).")
             .arg(listed(Spaces)),
         QStringLiteral("space")},
        {QStringLiteral("hue"),
         QStringLiteral("Blend the Oklab mix in OKLCH along this hue path: %1\n"
                        "(default: the gradient file's, else none).")
             .arg(listed(Hues)),
         QStringLiteral("path")},
        {QStringLiteral("harmonics"),
         QStringLiteral("Fit cyclic maps with <k> harmonics, %1 to %2 (default %3).")
             .arg(1)
             .arg(MapBasis::MaxHarmonics)
             .arg(MapBasis::DefaultHarmonics),
         QStringLiteral("k")},
        {QStringLiteral("linear"),
         QStringLiteral("Return linear-light values: the gradient's colours decoded by the sRGB curve.")},
        {QStringLiteral("samples"),
         QStringLiteral("Fit over <n> samples of the gradient, %1 to %2 (default %3).").arg(MinSamples).arg(MaxSamples).arg(MapSamples),
         QStringLiteral("n")},
        {QStringLiteral("report"), QStringLiteral("Put each map's fit report above its function.")},
    });

}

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

    bool writesFile() const { return format.kind == OutputFormat::Kind::File; }
    bool writesJson() const { return format.kind == OutputFormat::Kind::Json; }
};

ExportRequest readRequest(const QCommandLineParser &parser)
{
    ExportRequest request;
    request.weight = choose(parser, QStringLiteral("weight"), Weights);
    request.mix = choose(parser, QStringLiteral("mix"), Mixes);
    request.format = chosenFormat(parser);
    if (request.writesFile())
        // A gradient file is the gradient itself, one spacing and mix: no
        // fit, no function, no report.
        for (const char *option : {"form", "harmonics", "linear", "report", "name", "samples"})
            if (parser.isSet(QLatin1String(option)))
                throw Refusal(QStringLiteral("--%1 does not apply to --format %2")
                                  .arg(QLatin1String(option), parser.value(QStringLiteral("format")).toLower()));
    const auto form = MapForm(choose(parser, QStringLiteral("form"), Forms).value_or(int(MapForm::Polynomial)));
    request.form = form;
    request.linear = parser.isSet(QStringLiteral("linear"));
    request.report = parser.isSet(QStringLiteral("report"));
    int samples = MapSamples;
    if (parser.isSet(QStringLiteral("samples"))) {
        bool ok = false;
        samples = parser.value(QStringLiteral("samples")).toInt(&ok);
        if (!ok || samples < MinSamples || samples > MaxSamples)
            throw Refusal(QStringLiteral("--samples must be a whole number from %1 to %2, not '%3'")
                              .arg(MinSamples)
                              .arg(MaxSamples)
                              .arg(parser.value(QStringLiteral("samples"))));
    }
    int harmonics = MapBasis::DefaultHarmonics;
    if (parser.isSet(QStringLiteral("harmonics"))) {
        bool ok = false;
        harmonics = parser.value(QStringLiteral("harmonics")).toInt(&ok);
        if (!ok || harmonics < 1 || harmonics > MapBasis::MaxHarmonics)
            throw Refusal(QStringLiteral("--harmonics must be a whole number from 1 to %1, not '%2'")
                              .arg(MapBasis::MaxHarmonics)
                              .arg(parser.value(QStringLiteral("harmonics"))));
        if (form != MapForm::Cyclic)
            throw Refusal(QStringLiteral("--harmonics goes with --form cyclic only"));
    }
    if (form == MapForm::Cyclic && samples < 2 * harmonics + 1)
        throw Refusal(QStringLiteral("%1 harmonics need at least %2 samples, not %3")
                          .arg(harmonics)
                          .arg(2 * harmonics + 1)
                          .arg(samples));
    if (form == MapForm::Cosine && samples < ColorGradient::MinCosineSamples)
        throw Refusal(QStringLiteral("a cosine palette needs at least %1 samples, not %2")
                          .arg(ColorGradient::MinCosineSamples)
                          .arg(samples));
    // A cosine palette is fitted as each of its frequencies, three terms each.
    const qint64 coefficients = form == MapForm::Cyclic   ? 2 * harmonics + 1
                                : form == MapForm::Cosine ? 3 * ColorGradient::MaxCosineFrequency
                                                          : MapBasis::polynomial().terms();
    if (form != MapForm::Exact && qint64(samples) * coefficients > MaxSampleCoefficients)
        throw Refusal(QStringLiteral("--samples %1 is too many for a fit of %2 coefficients: at most %3")
                          .arg(samples)
                          .arg(coefficients)
                          .arg(MaxSampleCoefficients / coefficients));
    request.name = parser.isSet(QStringLiteral("name"))
                                            ? std::optional(checkedName(parser.value(QStringLiteral("name"))))
                                            : std::nullopt;

    request.space = choose(parser, QStringLiteral("space"), Spaces);
    request.hue = choose(parser, QStringLiteral("hue"), Hues);
    request.samples = samples;
    request.harmonics = harmonics;
    return request;
}

// The gradient the command line gives: stops, what a file calls it (the
// imported one's name, or the file it came from), its blend.
struct SourceGradient {
    std::vector<Color> stops;
    QString name;
    Blend blend;
};

SourceGradient readSource(const QCommandLineParser &parser, const ExportRequest &request,
                          const std::function<QByteArray(qint64)> &readInput)
{
    SourceGradient source;
    std::vector<Color> &stops = source.stops;
    const int sources = int(parser.isSet(QStringLiteral("stops"))) + int(parser.isSet(QStringLiteral("gradient")))
                        + int(!parser.positionalArguments().isEmpty());
    if (sources > 1)
        throw Refusal(QStringLiteral("give the stops as arguments, with --stops or with --gradient, only one of them"));
    if (parser.isSet(QStringLiteral("gradient"))) {
        const QString path = parser.value(QStringLiteral("gradient"));
        if (!QFile::exists(path))
            throw Refusal(QStringLiteral("cannot read %1: No such file or directory").arg(path));
        const quillet::ImportResult read = quillet::importGradientFile(path);
        if (const auto *refusal = std::get_if<quillet::ImportRefusal>(&read))
            throw Refusal(QStringLiteral("cannot read gradient %1: %2").arg(path, refusal->why));
        const auto &imported = std::get<quillet::ImportedGradient>(read);
        stops = imported.stops;
        source.name = imported.name.isEmpty() ? QFileInfo(path).completeBaseName() : imported.name;
        source.blend = imported.blend.value_or(Blend{});
    } else if (parser.isSet(QStringLiteral("stops"))) {
        stops = stopsFromFile(parser.value(QStringLiteral("stops")), readInput);
        if (parser.value(QStringLiteral("stops")) != QLatin1String("-"))
            source.name = QFileInfo(parser.value(QStringLiteral("stops"))).completeBaseName();
    } else {
        for (const QString &argument : parser.positionalArguments())
            stops.push_back(stop(argument, {}));
    }
    if (stops.empty())
        throw Refusal(QStringLiteral("no stops: give colours as arguments or with --stops FILE"));
    if (stops.size() < std::size_t(quillet::MinimumStops))
        throw Refusal(QStringLiteral("1 stop: a gradient needs %1 at least").arg(quillet::MinimumStops));
    if (stops.size() > std::size_t(MostListedStops))
        throw Refusal(QStringLiteral("%1 stops are more than the %2 allowed").arg(stops.size()).arg(MostListedStops));
    if (request.space)
        source.blend.space = BlendSpace(*request.space);
    if (request.hue)
        source.blend.hue = HuePath(*request.hue);
    return source;
}

QByteArray writeGradientFile(const ExportRequest &request, const SourceGradient &source)
{
    const std::vector<Color> &stops = source.stops;
    if (stops.size() > std::size_t(quillet::MaximumStops) || stops.size() < std::size_t(quillet::MinimumStops))
        throw Refusal(QStringLiteral("a gradient file holds %1 to %2 stops, not %3")
                          .arg(quillet::MinimumStops)
                          .arg(quillet::MaximumStops)
                          .arg(stops.size()));
    return writeGradient(ColorGradient(stops, source.blend),
                         GradientWeight(request.weight.value_or(int(GradientWeight::Unweighted))),
                         GradientMix(request.mix.value_or(int(GradientMix::RGB))), *request.format.file, source.name);
}

QByteArray writeMaps(const ExportRequest &request, const SourceGradient &source)
{
    const std::vector<Color> &stops = source.stops;
    const ColorGradient gradient(stops, source.blend);
    const auto [weight, mix, form, linear, samples, harmonics] =
        std::tuple(request.weight, request.mix, request.form, request.linear, request.samples, request.harmonics);
    const bool json = request.writesJson();
    const std::optional<QString> &name = request.name;
    // The maps as lists offer them: weights as declared, the Oklab mix first.
    const CodeLanguage language = request.format.language;
    const MapBasis basis = form == MapForm::Cyclic   ? MapBasis::fourier(harmonics)
                           : form == MapForm::Cosine ? MapBasis::cosine()
                                                     : MapBasis::polynomial();
    const QString marker = language == CodeLanguage::Python ? QStringLiteral("# ") : QStringLiteral("// ");
    QString code;
    QJsonArray maps;
    // The stops' deficiencies are the same for every band.
    const std::optional<std::array<DeficiencyFigures, 3>> deficiencies =
        json ? std::optional(stopDeficiencies(stops)) : std::nullopt;
    for (int k = 0; k < int(MapBands.size()); ++k) {
        const auto [w, m] = listedMapBand(k);
        if ((weight && *weight != int(w)) || (mix && *mix != int(m)))
            continue;
        const QString function = mapFunctionName(form, w, m, linear, name ? *name : colorMapSlug());
        if (!code.isEmpty())
            code += language == CodeLanguage::Python ? QStringLiteral("\n\n") : QStringLiteral("\n");
        if (json) {
            QJsonObject map = form == MapForm::Exact
                                  ? exactGradientJson(gradient.exactGradient(w, m), linear, function)
                                  : fittedMapJson(gradient.fitMap(basis, samples, w, m, linear), function);
            if (form == MapForm::Exact) {
                // The gradient itself: no error to state.
                map.insert(QStringLiteral("deltaEMax"), 0.0);
                map.insert(QStringLiteral("deltaEMean"), 0.0);
            }
            map.insert(QStringLiteral("diagnostics"), diagnosticsJson(diagnose(gradient, w, m, *deficiencies)));
            maps.append(map);
            continue;
        }
        const MapCode written = writeMapCode(gradient, {form, w, m, linear, samples, harmonics}, function, language);
        if (written.fitted && request.report) {
            QString title = colorMapTitle(w, m);
            if (!written.fitted->blend.isDefault())
                title += QStringLiteral(", blended in %1").arg(blendDescription(written.fitted->blend));
            code += commented(QStringList{title} + fitReportLines(written.fitted->report), marker);
        }
        code += written.text;
    }

    if (json) {
        QJsonArray stopNames;
        for (const Color &c : stops)
            stopNames.append(QColor::fromRgbF(c._color.r, c._color.g, c._color.b).name());
        const QJsonObject document{{QStringLiteral("samples"), samples},
                                   {QStringLiteral("stops"), stopNames},
                                   {QStringLiteral("maps"), maps}};
        return QJsonDocument(document).toJson(QJsonDocument::Indented);
    }
    return (codePreamble(language) + code).toUtf8();
}

ExportOutcome run(const QStringList &arguments, const std::function<QByteArray(qint64)> &readInput)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version."));
    addOptions(parser, help, version);
    if (!parser.parse(arguments))
        throw Refusal(parser.errorText());
    ExportOutcome outcome;
    if (parser.isSet(help)) {
        outcome.output = parser.helpText().toUtf8();
        if (!outcome.output.endsWith('\n'))
            outcome.output += '\n';
        return outcome;
    }
    if (parser.isSet(version)) {
        outcome.output = QStringLiteral("%1 %2\n").arg(QLatin1String(Program), QStringLiteral(QUILLET_VERSION)).toUtf8();
        return outcome;
    }

    const ExportRequest request = readRequest(parser);
    const SourceGradient source = readSource(parser, request, readInput);
    outcome.output = request.writesFile() ? writeGradientFile(request, source) : writeMaps(request, source);
    return outcome;
}

} // namespace

ExportOutcome exportColorMaps(const QStringList &arguments, const std::function<QByteArray(qint64)> &readInput)
{
    try {
        return run(arguments, readInput);
    } catch (const Refusal &refusal) {
        ExportOutcome outcome;
        outcome.status = ExportRefused;
        // The refusal may quote the command line or a stop file: never raw
        // to the terminal, and never at any length.
        outcome.error = QByteArray(Program) + ": " + QByteArray::fromStdString(printable(refusal.what(), 500)) + '\n';
        return outcome;
    }
}

} // namespace quillet
