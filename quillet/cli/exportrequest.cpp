/*
 * Declares the exporter's options and turns a parsed command line into a checked ExportRequest.
 * addExportOptions() sets up the parser, the caller parses, and readExportRequest() then reads the
 * values from the same parser. The tables of names and the list of formats feed the help, the
 * matching and the refusal messages alike, so an entry added to one of them shows up in all three.
 * A value that breaks a rule throws CommandRefusal, and as the checks run in a fixed order, the
 * first broken rule is the one reported. Where the stops come from is declared here but not read
 * here.
 */
#include "cli/exportrequest.h"

#include <QRegularExpression>

#include <string_view>

namespace quillet {

namespace {

// A word the command line accepts, with its enum value as an int, so that tables for different
// enums can share choose() and listed(). The caller casts back to the enum where it needs one, as
// readExportRequest() does for MapForm.
struct Choice {
    const char *name;
    int value;
};

constexpr Choice Weights[] = {{"unweighted", int(GradientWeight::Unweighted)},
                              {"rgb", int(GradientWeight::RGB)},
                              {"oklab", int(GradientWeight::Oklab)}};
constexpr Choice Mixes[] = {{"rgb", int(GradientMix::RGB)}, {"oklab", int(GradientMix::Oklab)}};

// Every --format, in the order --help lists them: the languages, then JSON,
// then the gradient files.
QList<OutputFormat> outputFormats()
{
    QList<OutputFormat> formats;
    // The languages must come first, and GLSL first among them: chosenFormat() returns the front
    // of this list when no --format is given, and the help promises glsl.
    for (const CodeLanguageEntry &entry : CodeLanguages)
        formats.append({QString::fromLatin1(entry.name), OutputFormat::Kind::Code, entry.language});
    formats.append({QStringLiteral("json"), OutputFormat::Kind::Json});
    // GLSL only fills the language's place here, so that the file pointer can follow it. The
    // pointer is stored as it is, so the format it points to must outlive the list.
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
    // Needs at least two names: with one, nothing is left to join and the text would begin with "
    // or ". The list is passed by value, so taking its last name leaves the caller's list whole.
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
    // The entry is returned, not the text typed, so "--format PNG" yields the format named "png"
    // and later comparisons with its id need not care about case.
    for (const OutputFormat &format : formats)
        if (value.compare(format.name, Qt::CaseInsensitive) == 0)
            return format;
    throw CommandRefusal(QStringLiteral("--format must be %1, not '%2'").arg(listedFormats(), value));
}

// Gives no value when the option is absent, which leaves the default to the caller: the form falls
// back to polynomial, while weight and mix stay open. Case does not matter, so "--mix OKLAB" gives
// int(GradientMix::Oklab). Any other word, the empty one included, is refused with the table's
// names listed.
template <std::size_t N>
std::optional<int> choose(const QCommandLineParser &parser, const QString &option, const Choice (&choices)[N])
{
    if (!parser.isSet(option))
        return std::nullopt;
    const QString value = parser.value(option);
    for (const Choice &choice : choices)
        if (value.compare(QLatin1String(choice.name), Qt::CaseInsensitive) == 0)
            return choice.value;
    throw CommandRefusal(QStringLiteral("--%1 must be %2, not '%3'").arg(option, listed(choices), value));
}

// The suffix stands after "cmap_<weight><mix>_"; a leading or doubled "_"
// would make "__", which GLSL reserves.
QString checkedName(const QString &name)
{
    // Anchored at both ends of the whole text: "$" alone also matches before
    // a final line break.
    static const QRegularExpression identifierPart(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]+(_[A-Za-z0-9]+)*")));
    // "fire" and "fire_2" pass; "_fire", "fire_", "a__b" and an empty name do not.
    if (!identifierPart.match(name).hasMatch())
        throw CommandRefusal(QStringLiteral("--name must be letters and digits, with single underscores between "
                                     "them, not '%1'")
                          .arg(name));
    // Checked after the pattern, when the name is known to be ASCII, so size() is the number of
    // characters the message speaks of.
    if (name.size() > MaxNameLength)
        throw CommandRefusal(QStringLiteral("--name must be at most %1 characters, not %2").arg(MaxNameLength).arg(name.size()));
    return name;
}

// The gradient files --format writes: "ggr, gpl, css, svg, …, png and exr".
QString fileFormatsListed()
{
    QStringList names;
    for (const GradientFormat *format : exportedGradientFormats())
        names << format->id;
    // Joined with "and" because these names are the subject of a sentence in the help; listed()
    // would put "or".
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
    // Formats without a reader are left out. The separator carries the dot for each extension
    // after the first, so "a" and "b" come out as "(.a, .b)".
    for (const GradientFormat &format : gradientFormats())
        if (format.read)
            formats << QStringLiteral("%1 (.%2)").arg(format.title, format.extensions.join(QStringLiteral(", .")));
    return listed(formats);
}

} // namespace

// The help and version options are passed in because the caller keeps them to ask the parser about
// them. It answers both before readExportRequest() runs, so "--help --samples x" still shows the
// help.
void addExportOptions(QCommandLineParser &parser, const QCommandLineOption &help, const QCommandLineOption &version)
{
    parser.setApplicationDescription(QStringLiteral(
        "Writes a gradient's colour maps as GLSL, HLSL, WGSL, C or Python functions,\n"
        "or as JSON with their fit reports: degree-6 polynomials of t in [0, 1],\n"
        "Fourier series that wrap (cyclic), cosine palettes a + b cos(2 pi (c t + d))\n"
        "(cosine), or the gradient itself (exact); or the gradient as a file of\n"
        "another program: %1.").arg(fileTitlesListed()));
    parser.addPositionalArgument(QStringLiteral("stops"),
                                 QStringLiteral("The gradient's stops: CSS colours, each with up to two positions (\"#ff0000 30%\")."),
                                 QStringLiteral("[stops...]"));
    // An option with a value name as its last argument takes a value; "linear" and "report" have
    // none and are plain flags. The parser is given no defaults: those in the texts are applied
    // when the request is read or used, so a default that changes must change in both places. This
    // also lets isSet() tell an option left out from one given with its default.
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
        {QStringLiteral("size"),
         QStringLiteral("Texels along a png or exr lookup texture, %1 to %2 (default 256).").arg(MinRampSize).arg(MaxRampSize),
         QStringLiteral("n")},
        {QStringLiteral("height"),
         QStringLiteral("Rows of a png or exr lookup texture, 1 to %1 (default 1).").arg(MaxRampHeight), QStringLiteral("h")},
        {QStringLiteral("bits"),
         QStringLiteral("Bits a channel: 8 or 16 for png (default 8), 16 (half) or 32 for exr (default 16)."),
         QStringLiteral("bits")},
    });

}

// Expects a parser set up by addExportOptions() that has already parsed its arguments. The format
// is read before the other checks because it decides which of the remaining options may be given
// at all.
ExportRequest readExportRequest(const QCommandLineParser &parser)
{
    ExportRequest request;
    request.weight = choose(parser, QStringLiteral("weight"), Weights);
    request.mix = choose(parser, QStringLiteral("mix"), Mixes);
    request.format = chosenFormat(parser);
    // Options that a gradient file has no use for are refused, not ignored: "--format gpl
    // --report" stops here. Only "name" can pass, and only for a format with a target. The
    // string_view makes that test compare the characters, where two char pointers would compare
    // addresses.
    if (request.writesFile())
        // A gradient file is the gradient itself, one spacing and mix: no
        // fit, no function, no report. A file for another program is named
        // as --name says (the material, the colour map, the preset).
        for (const char *option : {"form", "harmonics", "linear", "report", "name", "samples"})
            if (parser.isSet(QLatin1String(option)) && !(request.format.file->target && option == std::string_view("name")))
                throw CommandRefusal(QStringLiteral("--%1 does not apply to --format %2")
                                  .arg(QLatin1String(option), parser.value(QStringLiteral("format")).toLower()));
    const auto form = MapForm(choose(parser, QStringLiteral("form"), Forms).value_or(int(MapForm::Polynomial)));
    request.form = form;
    request.linear = parser.isSet(QStringLiteral("linear"));
    request.report = parser.isSet(QStringLiteral("report"));
    int samples = MapSamples;
    if (parser.isSet(QStringLiteral("samples"))) {
        bool ok = false;
        samples = parser.value(QStringLiteral("samples")).toInt(&ok);
        // toInt() clears ok for text that is no whole number and for one too large for an int, so
        // "3e2" and "99999999999" are refused together with values out of range.
        if (!ok || samples < MinSamples || samples > MaxSamples)
            throw CommandRefusal(QStringLiteral("--samples must be a whole number from %1 to %2, not '%3'")
                              .arg(MinSamples)
                              .arg(MaxSamples)
                              .arg(parser.value(QStringLiteral("samples"))));
    }
    int harmonics = MapBasis::DefaultHarmonics;
    if (parser.isSet(QStringLiteral("harmonics"))) {
        bool ok = false;
        harmonics = parser.value(QStringLiteral("harmonics")).toInt(&ok);
        if (!ok || harmonics < 1 || harmonics > MapBasis::MaxHarmonics)
            throw CommandRefusal(QStringLiteral("--harmonics must be a whole number from 1 to %1, not '%2'")
                              .arg(MapBasis::MaxHarmonics)
                              .arg(parser.value(QStringLiteral("harmonics"))));
        // Asked only when the option is given, since the default count is set for every form. The
        // number is checked first, so a bad one is reported before a wrong form.
        if (form != MapForm::Cyclic)
            throw CommandRefusal(QStringLiteral("--harmonics goes with --form cyclic only"));
    }
    // A series of k harmonics has a constant and a sine and cosine for each harmonic, 2k + 1
    // coefficients in all. Fewer samples than that cannot settle them: 3 harmonics need at least 7
    // samples.
    if (form == MapForm::Cyclic && samples < 2 * harmonics + 1)
        throw CommandRefusal(QStringLiteral("%1 harmonics need at least %2 samples, not %3")
                          .arg(harmonics)
                          .arg(2 * harmonics + 1)
                          .arg(samples));
    if (form == MapForm::Cosine && samples < ColorGradient::MinCosineSamples)
        throw CommandRefusal(QStringLiteral("a cosine palette needs at least %1 samples, not %2")
                          .arg(ColorGradient::MinCosineSamples)
                          .arg(samples));
    // A cosine palette is fitted as each of its frequencies, three terms each.
    const qint64 coefficients = form == MapForm::Cyclic   ? 2 * harmonics + 1
                                : form == MapForm::Cosine ? 3 * ColorGradient::MaxCosineFrequency
                                                          : MapBasis::polynomial().terms();
    // Limits the size of the fit, samples times coefficients, multiplied in 64 bits so that the
    // product cannot overflow an int. Exact maps are not fitted and skip the limit. For 4
    // harmonics there are 9 coefficients, and the message names MaxSampleCoefficients / 9, rounded
    // down, which is the largest count that passes.
    if (form != MapForm::Exact && qint64(samples) * coefficients > MaxSampleCoefficients)
        throw CommandRefusal(QStringLiteral("--samples %1 is too many for a fit of %2 coefficients: at most %3")
                          .arg(samples)
                          .arg(coefficients)
                          .arg(MaxSampleCoefficients / coefficients));
    // An empty --name is refused by checkedName(), so no value here means just that the option was
    // not given.
    request.name = parser.isSet(QStringLiteral("name"))
                                            ? std::optional(checkedName(parser.value(QStringLiteral("name"))))
                                            : std::nullopt;

    // A lookup texture's size and depth, for png and exr only.
    const bool texture = request.writesFile() && (request.format.file->id == QLatin1String("png")
                                                  || request.format.file->id == QLatin1String("exr"));
    // Past this loop, a size, height or bits on the command line means that the format is png or
    // exr.
    for (const char *option : {"size", "height", "bits"})
        if (parser.isSet(QLatin1String(option)) && !texture)
            throw CommandRefusal(QStringLiteral("--%1 applies to --format png and exr only").arg(QLatin1String(option)));
    // Reads a whole number within [least, most], or gives `otherwise` when the option is absent;
    // that default is not checked against the range. The refusal quotes at most 40 characters of
    // the value.
    const auto whole = [&](const char *option, int least, int most, int otherwise) {
        if (!parser.isSet(QLatin1String(option)))
            return otherwise;
        bool ok = false;
        const int value = parser.value(QLatin1String(option)).toInt(&ok);
        if (!ok || value < least || value > most)
            throw CommandRefusal(QStringLiteral("--%1 must be a whole number from %2 to %3, not '%4'")
                                     .arg(QLatin1String(option))
                                     .arg(least)
                                     .arg(most)
                                     .arg(parser.value(QLatin1String(option)).left(40)));
        return value;
    };
    // Size and height are filled in for every format, as 256 and 1 where there is no texture. The
    // bits are set for textures only; other formats keep what ExportRequest starts with.
    request.texture.size = whole("size", MinRampSize, MaxRampSize, 256);
    request.texture.height = whole("height", 1, MaxRampHeight, 1);
    if (texture) {
        const bool png = request.format.file->id == QLatin1String("png");
        // The default depends on the format, so it is set before --bits is looked at: 8 for png,
        // 16 for exr.
        request.texture.bits = png ? 8 : 16;
        if (parser.isSet(QStringLiteral("bits"))) {
            // Compared as text, so the spelling must be exact: "016" is refused although toInt()
            // would read it as 16.
            const QString bits = parser.value(QStringLiteral("bits"));
            if (png ? bits != QLatin1String("8") && bits != QLatin1String("16")
                    : bits != QLatin1String("16") && bits != QLatin1String("32"))
                throw CommandRefusal(QStringLiteral("--bits must be %1 for --format %2, not '%3'")
                                         .arg(png ? QStringLiteral("8 or 16") : QStringLiteral("16 or 32"),
                                              request.format.file->id, bits.left(40)));
            // Cannot fail, as the text is "8", "16" or "32" by now.
            request.texture.bits = bits.toInt();
        }
    }

    // Space and hue stay without a value when not given, so that a gradient file's own can apply.
    // "--hue none" is different: it is a choice, and arrives as HuePath::None.
    request.space = choose(parser, QStringLiteral("space"), Spaces);
    request.hue = choose(parser, QStringLiteral("hue"), Hues);
    // Both counts are passed on whatever the form; harmonics differs from its default only for
    // cyclic maps.
    request.samples = samples;
    request.harmonics = harmonics;
    return request;
}

} // namespace quillet
