/*
 * Keeps the one table of gradient formats and does all choosing by walking its rows. Reading goes
 * from a path to bytes to readAnyGradient, which asks the content first, then any markup, then the
 * file's extension. Writing goes through writeGradientWithKeys, which works out the keys for the
 * target program and hands them to the row's writer. Rows leave a function null for what they
 * cannot do, so callers test it first. Where several rows match, the earlier one wins.
 */
#include "core/formats/gradientformats.h"

#include "core/limits.h"

#include <QFile>
#include <QFileInfo>

namespace quillet {

// Each format's file defines its row.
GradientFormat quilletGradientFormat();
// A new format needs a declaration here and a call in the table below; if its definition is
// missing, linking fails.
GradientFormat gimpGradientFormat();
GradientFormat gimpPaletteFormat();
GradientFormat cssGradientFormat();
GradientFormat svgGradientFormat();
GradientFormat paraviewPresetFormat();
GradientFormat blenderRampFormat();
GradientFormat godotGradientFormat();
GradientFormat godot3GradientFormat();
GradientFormat unityGradientFormat();
GradientFormat unrealCurveFormat();
GradientFormat matplotlibMapFormat();
GradientFormat gmtPaletteFormat();
GradientFormat swatchExchangeFormat();
GradientFormat pngRampFormat();
GradientFormat exrRampFormat();

// The table is built on the first call, so it does not depend on the order in which files
// initialise their globals. It is constant afterwards, which lets the functions below hand out
// pointers and references to rows that hold until the program ends.
const std::vector<GradientFormat> &gradientFormats()
{
    static const std::vector<GradientFormat> formats{
        quilletGradientFormat(),
        gimpGradientFormat(),
        gimpPaletteFormat(),
        cssGradientFormat(),
        svgGradientFormat(),
        paraviewPresetFormat(),
        blenderRampFormat(),
        godotGradientFormat(),
        godot3GradientFormat(),
        unityGradientFormat(),
        unrealCurveFormat(),
        matplotlibMapFormat(),
        gmtPaletteFormat(),
        swatchExchangeFormat(),
        pngRampFormat(),
        exrRampFormat(),
    };
    return formats;
}

QString GradientFormat::filter() const
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QStringLiteral("*.%1").arg(extension);
    // Both values go into one arg() call, so a "%1" or "%2" inside a title would not be replaced
    // in turn.
    return QStringLiteral("%1 (%2)").arg(title, patterns.join(u' '));
}

const GradientFormat *findGradientFormat(const QString &idOrPath)
{
    // With a dot, what follows the last one counts: "night.sky.ggr" gives "ggr". Without one the
    // whole text is compared, so a bare "ggr" is found but "folder/ggr" is not.
    const QString suffix = idOrPath.contains(u'.') ? QFileInfo(idOrPath).suffix() : idOrPath;
    for (const GradientFormat &format : gradientFormats())
        if (format.id.compare(suffix, Qt::CaseInsensitive) == 0 || format.extensions.contains(suffix, Qt::CaseInsensitive))
            return &format;
    return nullptr;
}

const GradientFormat &gradientFormat(const QString &id)
{
    const GradientFormat *format = findGradientFormat(id);
    // An unknown id stops a debug build here. In a release build the assertion is gone and the
    // first row, Quillet's own, stands in, so the reference is valid either way.
    Q_ASSERT_X(format, "gradientFormat", qPrintable(id));
    return format ? *format : gradientFormats().front();
}

std::vector<const GradientFormat *> exportedGradientFormats()
{
    std::vector<const GradientFormat *> formats;
    for (const GradientFormat &format : gradientFormats())
        if (format.write && !format.own)
            formats.push_back(&format);
    return formats;
}

QStringList gradientOpenFilters()
{
    QStringList patterns;
    QStringList filters;
    for (const GradientFormat &format : gradientFormats()) {
        // Skipped before either list grows, so a format that is only written appears neither in
        // the combined filter nor as one of its own.
        if (!format.read)
            continue;
        for (const QString &extension : format.extensions)
            patterns << QStringLiteral("*.%1").arg(extension);
        filters << format.filter();
    }
    return QStringList{QStringLiteral("Gradients (%1)").arg(patterns.join(u' '))} + filters
           + QStringList{QStringLiteral("All files (*)")};
}

namespace {

bool isMarkup(const QByteArray &text)
{
    const QByteArray start = text.left(256).trimmed();
    // trimmed() leaves a UTF-8 byte order mark in place, so a text that starts with one needs its
    // own test.
    return start.startsWith('<') || start.startsWith("\xef\xbb\xbf<");
}

QString titlesListed(bool inMarkup, const QString &separator)
{
    QStringList titles;
    for (const GradientFormat &format : gradientFormats())
        if (format.read && (!inMarkup || format.readInMarkup))
            titles << format.title;
    return titles.join(separator);
}

} // namespace

// Goes from the surest evidence to the weakest, so a wrongly named file is still read by what it
// holds.
ImportResult readAnyGradient(const QByteArray &text, const QString &fileName)
{
    for (const GradientFormat &format : gradientFormats())
        if (format.recognises && format.recognises(text))
            return format.read(text);
    if (isMarkup(text)) {
        // An HTML page or fragment: the first format found in it that
        // reads; else what the last one found says.
        std::optional<ImportResult> found;
        for (const GradientFormat &format : gradientFormats()) {
            if (!format.readInMarkup)
                continue;
            if (std::optional<ImportResult> read = format.readInMarkup(text)) {
                // A refusal does not end the search: if an inline SVG cannot be read but a later
                // row finds a readable CSS gradient, the CSS one is returned.
                if (std::holds_alternative<ImportedGradient>(*read))
                    return *read;
                found = std::move(read);
            }
        }
        // Returned before the extension is tried, so the user hears what is wrong with the
        // gradient that was found.
        if (found)
            return *found;
    }
    if (!fileName.isEmpty())
        if (const GradientFormat *format = findGradientFormat(QFileInfo(fileName).suffix()); format && format->read)
            return format->read(text);
    if (isMarkup(text))
        return ImportRefusal{QStringLiteral("no %1 gradient in the markup").arg(titlesListed(true, QStringLiteral(" or ")))};
    return ImportRefusal{QStringLiteral("not a gradient this program reads (%1)").arg(titlesListed(false, QStringLiteral(", ")))};
}

ImportResult importGradientFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImportRefusal{file.errorString()};
    if (file.size() > LargestTextFileBytes)
        return ImportRefusal{QStringLiteral("the file is larger than %1").arg(sizeText(LargestTextFileBytes))};
    // Asks for one byte more than allowed, because the size above may be out of date or reported
    // as 0. A file of exactly the limit passes; one more byte shows that it is too large.
    const QByteArray text = file.read(LargestTextFileBytes + 1);
    if (text.size() > LargestTextFileBytes)
        return ImportRefusal{QStringLiteral("the file is larger than %1").arg(sizeText(LargestTextFileBytes))};
    return readAnyGradient(text, path);
}

QByteArray writeGradient(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                         const GradientFormat &format, const QString &name, const ExportOptions &options)
{
    return writeGradientWithKeys(gradient, weight, mix, format, name, options).bytes;
}

WrittenGradient writeGradientWithKeys(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                                      const GradientFormat &format, const QString &name, const ExportOptions &options)
{
    // The keys are worked out before the writer runs and returned with its bytes, so what is said
    // about faithfulness concerns the very keys written. The writer gets a pointer into this
    // result, good for the length of the call. A format without a writer gives empty bytes.
    WrittenGradient written{{}, exportedKeys(gradient, weight, mix, format)};
    if (format.write)
        written.bytes = format.write(gradient, weight, mix, name, options, written.keys ? &*written.keys : nullptr);
    return written;
}

// Can be called without writing anything, to judge a format beforehand. The row's target describes
// how the other program draws, and targetKeys fits the keys to that.
std::optional<TargetKeys> exportedKeys(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                                       const GradientFormat &format)
{
    if (!format.target)
        return std::nullopt;
    return targetKeys(gradient, weight, mix, format.target(gradient, weight, mix));
}

} // namespace quillet
