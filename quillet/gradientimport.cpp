/*
 * Turns the bytes of a gradient in one of five formats into a list of stop colours, or into a
 * refusal that says why not. importGradientFile() reads the file within a size limit,
 * readAnyGradient() picks the format from the content and, failing that, from the file's suffix,
 * and that format's reader parses the text. The GIMP, CSS and SVG readers keep the colours in
 * their order but not their positions, and end in finished(), which applies the shared rules. A
 * refusal covers the whole text: no partly read gradient comes out with it.
 */
#include "gradientimport.h"

#include "csscolor.h"
#include "gradientdocument.h"

#include <QFile>
#include <QFileInfo>

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>

namespace quillet {

namespace {

// Held against the count after a repeated closing colour is gone, so 33 colours whose last equals
// the first still pass.
constexpr int MostStops = 32;

// The lines of a text, each with its number from 1, line endings of any
// platform.
QStringList linesOf(const QByteArray &text)
{
    // The pair goes first. Were the lone carriage return replaced before it, each Windows line end
    // would become two and every line number after it would be wrong. A text that ends in a line
    // break yields one more, empty line.
    QString lines = QString::fromUtf8(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return lines.split(u'\n');
}

// Takes the line as an index from 0 and shows it from 1. The reason is filled in last, so a "%1"
// quoted from the input is not taken for a placeholder.
ImportRefusal refusal(qsizetype line, const QString &why)
{
    return {QStringLiteral("line %1: %2").arg(line + 1).arg(why)};
}

bool sameRgb(const Color &a, const Color &b)
{
    return a._color == b._color;
}

// The closing rule and the limits, for every format.
ImportResult finished(ImportedGradient gradient)
{
    // A last colour equal to the first goes, so red, blue, red becomes red, blue. One copy goes at
    // most. The size test keeps front() and back() off an empty list and leaves a single colour,
    // which equals itself, to be counted as 1 below.
    if (gradient.stops.size() > 1 && sameRgb(gradient.stops.back(), gradient.stops.front()))
        gradient.stops.pop_back();
    if (gradient.stops.size() > std::size_t(MostStops))
        return ImportRefusal{QStringLiteral("%1 colours: a gradient has at most %2").arg(gradient.stops.size()).arg(MostStops)};
    if (gradient.stops.size() < 2)
        return ImportRefusal{QStringLiteral("%1 colour%2: a gradient needs 2 at least")
                                 .arg(gradient.stops.size())
                                 .arg(gradient.stops.size() == 1 ? QString() : QStringLiteral("s"))};
    return gradient;
}

// Does not pass through finished(): the stops stay as GradientDocument::read() gives them, a
// repeated closing colour included. Its refusals carry their own text, without a line number put
// before it.
ImportResult readQuilletGradient(const QByteArray &text)
{
    const auto read = GradientDocument::read(text);
    if (const auto *refused = std::get_if<GradientDocument::Refusal>(&read))
        return ImportRefusal{refused->why};
    const auto &contents = std::get<GradientDocument::FileContents>(read);
    return ImportedGradient{contents.stops, contents.name, false};
}

} // namespace

// Reads the heading, an optional name line, the number of segments and then one line for each
// segment. Whatever follows the counted segments is not looked at. The positions and the other
// fields of a segment have to be numbers but are not used further.
ImportResult readGimpGradient(const QByteArray &text)
{
    const QStringList lines = linesOf(text);
    if (lines.isEmpty() || lines[0].trimmed() != QLatin1String("GIMP Gradient"))
        return refusal(0, QStringLiteral("not a GIMP gradient (no \"GIMP Gradient\" line)"));
    ImportedGradient gradient;
    gradient.droppedPositions = true;
    // The index of the line being read. It moves past the name only when there is one, so a file
    // without a name has its count on the second line.
    qsizetype at = 1;
    if (at < lines.size() && lines[at].startsWith(QLatin1String("Name:")))
        gradient.name = lines[at++].mid(5).trimmed();
    bool ok = false;
    // ok starts as false and stays so when the text ends before the count, which makes the test
    // below refuse that case too.
    const int segments = at < lines.size() ? lines[at].trimmed().toInt(&ok) : 0;
    if (!ok || segments < 1)
        return refusal(at, QStringLiteral("expected the number of segments"));
    // Bounds the loop and the list before either starts. MostStops can't be applied yet, as the
    // number of stops depends on the colours.
    if (segments > 4096)
        return refusal(at, QStringLiteral("%1 segments are more than any gradient here holds").arg(segments));
    ++at;
    struct Segment {
        Color left;
        Color right;
    };
    std::vector<Segment> read;
    for (int k = 0; k < segments; ++k, ++at) {
        // Stops at a blank line as well as at the end, so a count that is too high is reported
        // with the number of segments found.
        if (at >= lines.size() || lines[at].trimmed().isEmpty())
            return refusal(at, QStringLiteral("expected %1 segments, found %2").arg(segments).arg(k));
        const QStringList fields = lines[at].simplified().split(u' ');
        // The colours end at field 9, counted from 0, so a line of 13 fields serves as well as one
        // of 15. The test also keeps the loop below within the array.
        if (fields.size() != 13 && fields.size() != 15)
            return refusal(at, QStringLiteral("expected 15 numbers"));
        float numbers[15] = {};
        for (qsizetype f = 0; f < fields.size(); ++f) {
            // As the stops hold them: a number beyond a float's range is
            // no colour either.
            numbers[f] = float(fields[f].toDouble(&ok));
            if (!ok || !std::isfinite(numbers[f]))
                return refusal(at, QStringLiteral("\"%1\" is no number").arg(fields[f].left(40)));
        }
        // Fields 3 to 5 are the left colour and 7 to 9 the right. Fields 6 and 10, the alpha
        // values in GIMP's format, are not carried over.
        read.push_back({Color(numbers[3], numbers[4], numbers[5], ColorSpace::RGB),
                        Color(numbers[7], numbers[8], numbers[9], ColorSpace::RGB)});
    }
    gradient.stops.push_back(read.front().left);
    // Where two segments meet in one colour they share a stop; where they don't, both colours stay
    // as neighbours. Red to green and green to blue give 3 stops, red to green and blue to white
    // give 4. So n segments give from n + 1 to 2n stops.
    for (std::size_t k = 1; k < read.size(); ++k) {
        if (!sameRgb(read[k - 1].right, read[k].left))
            gradient.stops.push_back(read[k - 1].right);
        gradient.stops.push_back(read[k].left);
    }
    gradient.stops.push_back(read.back().right);
    return finished(std::move(gradient));
}

// Each colour line becomes a stop, in the file's order. The name is taken wherever its line
// stands, and a later one replaces an earlier. One bad line refuses the whole palette instead of
// being skipped, which would change the gradient unnoticed.
ImportResult readGimpPalette(const QByteArray &text)
{
    const QStringList lines = linesOf(text);
    if (lines.isEmpty() || lines[0].trimmed() != QLatin1String("GIMP Palette"))
        return refusal(0, QStringLiteral("not a GIMP palette (no \"GIMP Palette\" line)"));
    ImportedGradient gradient;
    for (qsizetype at = 1; at < lines.size(); ++at) {
        const QString line = lines[at].trimmed();
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(QLatin1String("Columns:")))
            continue;
        if (line.startsWith(QLatin1String("Name:"))) {
            gradient.name = line.mid(5).trimmed();
            continue;
        }
        const QStringList fields = line.simplified().split(u' ');
        // Fields after the third, such as the colour's name in "255 0 0 Red", are ignored.
        if (fields.size() < 3)
            return refusal(at, QStringLiteral("expected red, green and blue"));
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            bool ok = false;
            rgb[c] = fields[c].toInt(&ok);
            if (!ok)
                return refusal(at, QStringLiteral("\"%1\" is no whole number").arg(fields[c].left(40)));
            if (rgb[c] < 0 || rgb[c] > 255)
                return refusal(at, QStringLiteral("%1 is outside 0 to 255").arg(rgb[c]));
        }
        // As Quillet holds an 8-bit colour: its fraction of 255.
        gradient.stops.emplace_back(float(rgb[0] / 255.0), float(rgb[1] / 255.0), float(rgb[2] / 255.0), ColorSpace::RGB);
    }
    return finished(std::move(gradient));
}

namespace {

// The line breaks before the offset give the line's index from 0, as refusal() expects it.
qsizetype lineAt(const QString &text, qsizetype offset)
{
    return text.left(offset).count(u'\n');
}

// CSS comments become spaces, so that offsets and line numbers stay.
QString withoutComments(QString text)
{
    qsizetype from = 0;
    while ((from = text.indexOf(QLatin1String("/*"), from)) >= 0) {
        qsizetype end = text.indexOf(QLatin1String("*/"), from + 2);
        end = end < 0 ? text.size() : end + 2;
        for (qsizetype k = from; k < end; ++k)
            if (text[k] != u'\n')
                text[k] = u' ';
        from = end;
    }
    return text;
}

// The pieces of `text` between separators at the top level (outside
// parentheses), each with its offset.
struct Piece {
    QString text;
    // Counted in the text that was split: the whole CSS text for arguments, the argument alone for
    // its words.
    qsizetype offset;
};

// Split at commas, "red, rgb(0, 0, 255) 50%" gives "red" and " rgb(0, 0, 255) 50%". Empty pieces
// drop out, so a run of spaces adds none, but the last piece is kept even when empty, which lets a
// trailing comma be noticed. The parentheses in the range must balance, since the last piece is
// added at depth 0 only; between a matched pair they do.
QList<Piece> topLevelPieces(const QString &text, qsizetype from, qsizetype to, bool (*separator)(QChar))
{
    QList<Piece> pieces;
    int depth = 0;
    qsizetype start = from;
    for (qsizetype k = from; k <= to; ++k) {
        // One step past the range no character is read, as `to` may be the text's length. The
        // comma stands in for it and leaves the depth alone.
        const QChar c = k < to ? text[k] : QChar(u',');
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        if (depth == 0 && (k == to || separator(c))) {
            if (k > start || k == to)
                pieces.push_back({text.mid(start, k - start), start});
            start = k + 1;
        }
    }
    return pieces;
}

bool isComma(QChar c)
{
    return c == u',';
}

bool isSpace(QChar c)
{
    return c.isSpace();
}

// Takes a signed number with an optional exponent and unit, such as "50%", "-.5em" or "0". In
// "1em" the e has no digits after it and so counts towards the unit. Units are not checked against
// a list, and calc() is known by its start alone.
bool isLength(const QString &token)
{
    static const QRegularExpression length(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?(%|[a-zA-Z]+)?$)"));
    return length.match(token).hasMatch() || token.startsWith(QLatin1String("calc("), Qt::CaseInsensitive);
}

} // namespace

// Reads the first gradient function in the text and no other. An argument with a colour is a stop;
// without one it is the direction if it comes first, a hint if it is a single length, and
// otherwise a reason to refuse.
ImportResult readCssGradient(const QByteArray &bytes)
{
    const QString text = withoutComments(QString::fromUtf8(bytes));
    // The lookbehind keeps a match from starting inside a longer name:
    // "repeating-linear-gradient(" is found with its prefix, "-webkit-linear-gradient(" is not
    // found.
    static const QRegularExpression start(QStringLiteral(R"((?<![\w-])(repeating-)?(linear|radial|conic)-gradient\s*\()"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = start.match(text);
    if (!found.hasMatch())
        return refusal(0, QStringLiteral("no linear-gradient(), radial-gradient() or conic-gradient() in the text"));
    // The match ends with the opening parenthesis. Counting starts on it, so the depth returns to
    // 0 at its partner: with "(red, rgb(0, 0, 255))" it goes 1, 2, 1, 0.
    const qsizetype open = found.capturedEnd() - 1;
    int depth = 0;
    qsizetype close = -1;
    for (qsizetype k = open; k < text.size() && close < 0; ++k) {
        if (text[k] == u'(')
            ++depth;
        else if (text[k] == u')' && --depth == 0)
            close = k;
    }
    if (close < 0)
        return refusal(lineAt(text, open), QStringLiteral("the gradient's parenthesis is never closed"));

    ImportedGradient gradient;
    const QList<Piece> arguments = topLevelPieces(text, open + 1, close, isComma);
    for (qsizetype a = 0; a < arguments.size(); ++a) {
        const Piece &argument = arguments[a];
        // The line is counted only for a refusal: counting it for every
        // argument of a long text would take time that grows as its square.
        const auto line = [&] {
            // An argument starts right after the comma, so its text may begin with a line break.
            // Without this step, an argument on a line of its own would be reported on the line
            // before.
            qsizetype first = 0;
            while (first < argument.text.size() && argument.text[first].isSpace())
                ++first;
            return lineAt(text, argument.offset + first);
        };
        // Spaces within parentheses don't split, so "rgb(0 0 255) 50%" is two words, the colour
        // and its position.
        const QList<Piece> tokens = topLevelPieces(argument.text, 0, argument.text.size(), isSpace);
        std::optional<Color> color;
        QStringList rest;
        for (const Piece &token : tokens) {
            const QString word = token.text.trimmed();
            if (word.isEmpty())
                continue;
            if (const std::optional<Color> read = readCssColor(word)) {
                if (color)
                    return refusal(line(), QStringLiteral("\"%1\" holds two colours").arg(argument.text.simplified().left(60)));
                color = read;
            } else {
                rest.push_back(word);
            }
        }
        if (color) {
            // A stop's one or two positions.
            for (const QString &word : std::as_const(rest))
                if (!isLength(word))
                    return refusal(line(), QStringLiteral("\"%1\" is no position of a colour stop").arg(word.left(40)));
            gradient.droppedPositions = gradient.droppedPositions || !rest.isEmpty();
            gradient.stops.push_back(*color);
            continue;
        }
        // Any words pass here. The comparison is with whole words, so "to right in oklab" counts
        // as something dropped and plain "to right" does not.
        if (a == 0) {
            // The direction, shape or angle, and the space it blends in.
            gradient.droppedPositions = gradient.droppedPositions || rest.contains(QLatin1String("in"), Qt::CaseInsensitive);
            continue;
        }
        if (rest.size() == 1 && isLength(rest.front())) {
            // A hint between two stops.
            gradient.droppedPositions = true;
            continue;
        }
        return refusal(line(), QStringLiteral("\"%1\" is no colour stop").arg(argument.text.simplified().left(60)));
    }
    // finished() would refuse this too, but without the line.
    if (gradient.stops.empty())
        return refusal(lineAt(text, open), QStringLiteral("the gradient has no colours"));
    return finished(std::move(gradient));
}

namespace {

struct SvgGradient {
    QString id;
    QString link;
    std::vector<Color> stops;
    // Set with the first stop, whether or not that stop has an offset; it ends up as
    // droppedPositions.
    bool positions = false;
};

// From "fill:none; stop-color: #f00" the property stop-color gives "#f00". An absent property
// gives an empty string, on which the caller turns to the attribute.
QString styleProperty(const QString &style, QLatin1String property)
{
    for (const QString &declaration : style.split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon > 0 && declaration.left(colon).trimmed().compare(property, Qt::CaseInsensitive) == 0)
            return declaration.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

// Works in two passes. The first collects the gradient elements with their own stops, in document
// order; the second takes the first of them that has stops, its own or those it reaches through
// links. A link may point forwards, so it can't be followed before the whole document is read.
ImportResult readSvgGradient(const QByteArray &text)
{
    QXmlStreamReader xml(text);
    // No DTD is read, so no entity of one is expanded; nor anything fetched.
    xml.setEntityResolver(nullptr);
    std::vector<SvgGradient> gradients;
    // The gradient whose element is being read, or -1 outside one. It is an index because the
    // vector may move its elements as it grows.
    int open = -1;
    int depth = 0;
    int gradientDepth = -1;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // xml.lineNumber() counts from 1 and refusal() adds 1, hence the subtraction.
            return refusal(xml.lineNumber() - 1, QStringLiteral("the document has a DTD, which is not read"));
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QStringView name = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == QLatin1String("linearGradient") || name == QLatin1String("radialGradient")) {
                // The plain attribute goes first, and the older xlink form is asked for when that
                // is missing or empty.
                QString link = attributes.value(QLatin1String("href")).toString();
                if (link.isEmpty())
                    link = attributes.value(QLatin1String("http://www.w3.org/1999/xlink"), QLatin1String("href")).toString();
                gradients.push_back({attributes.value(QLatin1String("id")).toString(), link.trimmed(), {}, false});
                open = int(gradients.size()) - 1;
                gradientDepth = depth;
            } else if (name == QLatin1String("stop") && open >= 0 && depth == gradientDepth + 1) {
                // The style goes before the attribute, as CSS has it. The depth test above admits
                // direct children of the gradient only.
                QString value = styleProperty(attributes.value(QLatin1String("style")).toString(), QLatin1String("stop-color"));
                if (value.isEmpty())
                    value = attributes.value(QLatin1String("stop-color")).toString();
                // A stop without a colour is black, as SVG has it.
                const std::optional<Color> color = value.isEmpty() ? Color(0.0f, 0.0f, 0.0f) : readCssColor(value);
                if (!color)
                    return refusal(xml.lineNumber() - 1, QStringLiteral("\"%1\" is no colour").arg(value.left(40)));
                gradients[std::size_t(open)].stops.push_back(*color);
                gradients[std::size_t(open)].positions = true;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // The comparison uses the depth before it is lowered, which is the one the matching
            // start element set.
            if (depth-- == gradientDepth)
                open = -1, gradientDepth = -1;
            break;
        default:
            break;
        }
    }
    // An error ends the loop too, so broken XML is refused even when complete gradients came
    // before the break.
    if (xml.hasError())
        return refusal(xml.lineNumber() - 1, xml.errorString());

    QHash<QString, std::size_t> byId;
    // Runs backwards because insert() replaces: of two gradients with the same id, the first in
    // the document stays.
    for (std::size_t k = gradients.size(); k-- > 0;)
        if (!gradients[k].id.isEmpty())
            byId.insert(gradients[k].id, k);
    constexpr int MostLinks = 8;
    for (std::size_t first = 0; first < gradients.size(); ++first) {
        std::size_t at = first;
        // The path so far, with its start, so a gradient that links to itself is caught as a
        // circle as well.
        std::vector<std::size_t> seen{at};
        // Links go within the document only ("#id"); nothing is fetched.
        while (gradients[at].stops.empty() && gradients[at].link.startsWith(u'#')) {
            const auto next = byId.constFind(gradients[at].link.mid(1));
            if (next == byId.cend())
                break;
            if (std::find(seen.begin(), seen.end(), *next) != seen.end())
                return ImportRefusal{QStringLiteral("the gradients' links go round in a circle (\"%1\")").arg(gradients[at].link.left(40))};
            // The start counts as one entry, so eight links pass and the ninth is refused.
            if (int(seen.size()) > MostLinks)
                return ImportRefusal{QStringLiteral("more than %1 links from one gradient to the next").arg(MostLinks)};
            at = *next;
            seen.push_back(at);
        }
        // The name is that of the gradient the search began with, the colours are those of the one
        // it reached.
        if (!gradients[at].stops.empty())
            return finished(ImportedGradient{gradients[at].stops, gradients[first].id, gradients[at].positions});
    }
    return ImportRefusal{QStringLiteral("no linearGradient or radialGradient with stops")};
}

// The content decides before the suffix, so a file under a wrong name is still read. A suffix is
// used when the content tells nothing; that reader then usually refuses, but says what its own
// format lacks.
ImportResult readAnyGradient(const QByteArray &text, const QString &fileName)
{
    const QByteArray start = text.left(256).trimmed();
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    // A function, so that the whole text is decoded and searched only after the cheaper tests have
    // failed.
    const auto css = [&text] {
        static const QRegularExpression function(QStringLiteral("(linear|radial|conic)-gradient\\s*\\("),
                                                 QRegularExpression::CaseInsensitiveOption);
        return QString::fromUtf8(text).contains(function);
    };
    // Case matters here: a page that starts with "<" and holds just "linear-gradient(" has no
    // "Gradient" and goes on to the CSS reader.
    const bool svg = start.startsWith('<') && (text.contains("<svg") || text.contains("Gradient"));
    if (start.startsWith("GIMP Gradient"))
        return readGimpGradient(text);
    if (start.startsWith("GIMP Palette"))
        return readGimpPalette(text);
    if (start.startsWith('{'))
        return readQuilletGradient(text);
    if (svg)
        return readSvgGradient(text);
    if (css())
        return readCssGradient(text);
    if (suffix == QLatin1String("ggr"))
        return readGimpGradient(text);
    if (suffix == QLatin1String("gpl"))
        return readGimpPalette(text);
    if (suffix == QLatin1String(GradientDocument::FileSuffix))
        return readQuilletGradient(text);
    if (suffix == QLatin1String("svg"))
        return readSvgGradient(text);
    if (suffix == QLatin1String("css"))
        return readCssGradient(text);
    return ImportRefusal{QStringLiteral("not a gradient this program reads (GIMP gradient or palette, CSS, SVG, Quillet gradient)")};
}

ImportResult importGradientFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImportRefusal{file.errorString()};
    if (file.size() > LargestImportBytes)
        return ImportRefusal{QStringLiteral("the file is larger than 1 MiB")};
    // Asks for one byte more than allowed, which shows a file that has grown since the size test
    // or whose size was not reported. A file of exactly the limit passes.
    const QByteArray text = file.read(LargestImportBytes + 1);
    if (text.size() > LargestImportBytes)
        return ImportRefusal{QStringLiteral("the file is larger than 1 MiB")};
    return readAnyGradient(text, path);
}

} // namespace quillet
