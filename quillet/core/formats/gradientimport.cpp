#include "core/formats/gradientimport.h"

#include "core/csscolor.h"
#include "core/cssnumber.h"
#include "core/formats/gradientfile.h"
#include "core/formats/svgstyle.h"
#include "core/limits.h"

#include <QFile>
#include <QFileInfo>

#include <QHash>
#include <QList>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

namespace quillet {

namespace {

// The lines of a text, each with its number from 1, line endings of any
// platform.
QStringList linesOf(const QByteArray &text)
{
    QString lines = QString::fromUtf8(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    return lines.split(u'\n');
}

ImportRefusal refusal(qsizetype line, const QString &why)
{
    return {QStringLiteral("line %1: %2").arg(line + 1).arg(why)};
}

bool sameRgb(const Color &a, const Color &b)
{
    return a._color == b._color;
}

enum class Closing { Closes, AsListed };

// The closing rule, for the formats whose exports close the loop, and the
// limits, for every format.
ImportResult finished(ImportedGradient gradient, Closing closing = Closing::Closes)
{
    for (std::size_t k = 0; k < gradient.stops.size(); ++k)
        if (const std::optional<QString> why = quillet::whyNoStop(gradient.stops[k]))
            return ImportRefusal{QStringLiteral("colour %1: %2").arg(k + 1).arg(*why)};
    if (closing == Closing::Closes && gradient.stops.size() > 1 && sameRgb(gradient.stops.back(), gradient.stops.front()))
        gradient.stops.pop_back();
    if (gradient.stops.size() > std::size_t(MaximumStops))
        return ImportRefusal{QStringLiteral("%1 colours: a gradient has at most %2").arg(gradient.stops.size()).arg(MaximumStops)};
    if (gradient.stops.size() < 2)
        return ImportRefusal{QStringLiteral("%1 colour%2: a gradient needs 2 at least")
                                 .arg(gradient.stops.size())
                                 .arg(gradient.stops.size() == 1 ? QString() : QStringLiteral("s"))};
    return gradient;
}

// A GIMP segment's colours and how it turns round the hue circle between
// them: none (RGB), or in HSV with the hue increasing (GIMP's "CCW") or
// decreasing ("CW"), the long way when the ends' hues are equal.
enum class HueTurn { None, Increasing, Decreasing };

struct Segment {
    Color left;
    Color right;
    HueTurn turn = HueTurn::None;
};

struct Hsv {
    double hue = 0.0; // turns, 0..1
    double saturation = 0.0;
    double value = 0.0;
};

constexpr double GimpGreyRange = 1e-4;

Hsv toHsv(const Color &color)
{
    const double r = color._color.r, g = color._color.g, b = color._color.b;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double range = high - low;
    Hsv hsv{0.0, high > 0.0 ? range / high : 0.0, high};
    // GIMP gives a colour whose channels differ by 1e-4 or less hue 0, so
    // its segments turn from red there, not from the hue of the noise.
    if (range > GimpGreyRange) {
        double sixths = high == r ? (g - b) / range : high == g ? 2.0 + (b - r) / range : 4.0 + (r - g) / range;
        if (sixths < 0.0)
            sixths += 6.0;
        hsv.hue = sixths / 6.0;
    }
    return hsv;
}

Color fromHsv(const Hsv &hsv)
{
    double sixths = std::fmod(hsv.hue, 1.0) * 6.0;
    if (sixths < 0.0)
        sixths += 6.0;
    const auto channel = [&](double n) {
        const double k = std::fmod(n + sixths, 6.0);
        return hsv.value - hsv.value * hsv.saturation * std::clamp(std::min(k, 4.0 - k), 0.0, 1.0);
    };
    return Color(float(channel(5.0)), float(channel(3.0)), float(channel(1.0)), ColorSpace::RGB);
}

// How far a segment turns, in turns: signed, at most one whole turn.
double hueSweep(const Segment &segment)
{
    const double from = toHsv(segment.left).hue;
    const double to = toHsv(segment.right).hue;
    if (segment.turn == HueTurn::Increasing)
        return to > from ? to - from : 1.0 - (from - to);
    return to < from ? -(from - to) : -(1.0 - (to - from));
}

// The stops of GIMP's segments: each segment's left colour and the last
// one's right colour, both colours where a joint changes colour. A segment
// coloured in HSV is sampled at each sixth of the hue circle it passes
// (where HSV's colours bend; straight RGB lines between them are exact for
// a full saturation sweep), fewer when the 32 stops would not hold them.
std::vector<Color> gimpStops(const std::vector<Segment> &segments, bool &sampledHues)
{
    constexpr int Budget = 32;
    std::vector<int> pieces(segments.size(), 1);
    int total = 1;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        if (segments[k].turn != HueTurn::None)
            pieces[k] = std::max(1, int(std::ceil(std::abs(hueSweep(segments[k])) * 6.0 - 1e-9)));
        total += pieces[k];
    }
    // Share what is left of the 32 among the HSV segments, one piece each
    // at least, so the gradient still turns the right way.
    while (total > Budget) {
        const auto most = std::max_element(pieces.begin(), pieces.end());
        if (*most <= 2)
            break;
        --*most;
        --total;
    }
    std::vector<Color> stops;
    const auto add = [&](const Color &color) {
        if (stops.empty() || !sameRgb(stops.back(), color))
            stops.push_back(color);
    };
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const Segment &segment = segments[k];
        if (k > 0 && !sameRgb(segments[k - 1].right, segment.left))
            stops.push_back(segments[k - 1].right);
        stops.push_back(segment.left);
        if (segment.turn == HueTurn::None)
            continue;
        sampledHues = true;
        const Hsv from = toHsv(segment.left);
        const Hsv to = toHsv(segment.right);
        const double sweep = hueSweep(segment);
        for (int p = 1; p < pieces[k]; ++p) {
            const double t = double(p) / pieces[k];
            add(fromHsv({from.hue + sweep * t, from.saturation + (to.saturation - from.saturation) * t,
                         from.value + (to.value - from.value) * t}));
        }
    }
    stops.push_back(segments.back().right);
    return stops;
}

ImportResult readQuilletGradient(const QByteArray &text)
{
    const auto read = quillet::GradientFile::read(text);
    if (const auto *refused = std::get_if<quillet::GradientFile::Refusal>(&read))
        return ImportRefusal{refused->why};
    const auto &contents = std::get<quillet::GradientFile::FileContents>(read);
    return ImportedGradient{contents.stops, contents.name, false, false, contents.blend};
}

} // namespace

ImportResult readGimpGradient(const QByteArray &text)
{
    const QStringList lines = linesOf(text);
    if (lines.isEmpty() || lines[0].trimmed() != QLatin1String("GIMP Gradient"))
        return refusal(0, QStringLiteral("not a GIMP gradient (no \"GIMP Gradient\" line)"));
    ImportedGradient gradient;
    gradient.droppedPositions = true;
    gradient.droppedBlendModes = true;
    qsizetype at = 1;
    if (at < lines.size() && lines[at].startsWith(QLatin1String("Name:")))
        gradient.name = lines[at++].mid(5).trimmed();
    bool ok = false;
    const int segments = at < lines.size() ? lines[at].trimmed().toInt(&ok) : 0;
    if (!ok || segments < 1)
        return refusal(at, QStringLiteral("expected the number of segments"));
    if (segments > 4096)
        return refusal(at, QStringLiteral("%1 segments are more than any gradient here holds").arg(segments));
    ++at;
    std::vector<Segment> read;
    for (int k = 0; k < segments; ++k, ++at) {
        if (at >= lines.size() || lines[at].trimmed().isEmpty())
            return refusal(at, QStringLiteral("expected %1 segments, found %2").arg(segments).arg(k));
        const QStringList fields = lines[at].simplified().split(u' ');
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
        const int coloring = int(numbers[12]);
        read.push_back({Color(numbers[3], numbers[4], numbers[5], ColorSpace::RGB),
                        Color(numbers[7], numbers[8], numbers[9], ColorSpace::RGB),
                        coloring == 1 ? HueTurn::Increasing : coloring == 2 ? HueTurn::Decreasing : HueTurn::None});
    }
    gradient.stops = gimpStops(read, gradient.sampledHues);
    return finished(std::move(gradient));
}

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
    // A palette lists its colours as they are: one that repeats the first
    // is a colour of its own, as Export writes it.
    return finished(std::move(gradient), Closing::AsListed);
}

namespace {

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
    qsizetype offset;
};

QList<Piece> topLevelPieces(const QString &text, qsizetype from, qsizetype to, bool (*separator)(QChar))
{
    QList<Piece> pieces;
    int depth = 0;
    qsizetype start = from;
    for (qsizetype k = from; k <= to; ++k) {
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

bool isLength(const QString &token)
{
    return readCssDimension(token) || token.startsWith(QLatin1String("calc("), Qt::CaseInsensitive);
}

// The parenthesis that opens the first gradient function of a CSS text:
// linear-gradient(), radial-gradient(), conic-gradient(), their
// repeating- forms and -webkit- prefixes, in any case. Strings and url()s
// are passed over whole, so an image's name that reads like a gradient is
// not one; in markup, quotes enclose the attributes that hold the CSS, so
// only url()s are. One pass: each character is looked at a bounded number
// of times.
enum class Around { Css, Markup };

qsizetype gradientFunctionOpen(const QString &text, Around around = Around::Css)
{
    static const QStringList Names = {
        QStringLiteral("linear-gradient"), QStringLiteral("radial-gradient"), QStringLiteral("conic-gradient"),
        QStringLiteral("repeating-linear-gradient"), QStringLiteral("repeating-radial-gradient"),
        QStringLiteral("repeating-conic-gradient")};
    qsizetype at = 0;
    while (at < text.size()) {
        const QChar c = text[at];
        if ((c == u'"' || c == u'\'') && around == Around::Css) {
            at = pastCssString(text, at);
            continue;
        }
        if (!isCssNameChar(c) || c.isDigit()) {
            ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < text.size() && isCssNameChar(text[at]))
            ++at;
        qsizetype open = at;
        while (open < text.size() && text[open].isSpace())
            ++open;
        if (open >= text.size() || text[open] != u'(')
            continue;
        std::optional<QString> name = asciiLower(QStringView(text).mid(start, at - start));
        if (!name)
            continue;
        if (*name == QLatin1String("url")) {
            // url(...) ends at its first ")" after the string it may hold.
            qsizetype inside = open + 1;
            while (inside < text.size() && text[inside].isSpace())
                ++inside;
            if (inside < text.size() && (text[inside] == u'"' || text[inside] == u'\''))
                inside = pastCssString(text, inside);
            const qsizetype close = text.indexOf(u')', inside);
            at = close < 0 ? text.size() : close + 1;
            continue;
        }
        if (name->startsWith(QLatin1String("-webkit-")))
            name->remove(0, 8);
        if (Names.contains(*name))
            return open;
    }
    return -1;
}

// The words a gradient's first argument may hold when it is no colour
// stop: a direction, angle, shape, size, position, and the space and hue
// path it blends in.
bool isGradientSetting(const QString &word)
{
    static const QStringList Words = {
        QStringLiteral("to"), QStringLiteral("at"), QStringLiteral("from"), QStringLiteral("in"),
        QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("top"), QStringLiteral("bottom"),
        QStringLiteral("center"), QStringLiteral("circle"), QStringLiteral("ellipse"), QStringLiteral("closest-side"),
        QStringLiteral("closest-corner"), QStringLiteral("farthest-side"), QStringLiteral("farthest-corner"),
        QStringLiteral("srgb"), QStringLiteral("srgb-linear"), QStringLiteral("display-p3"), QStringLiteral("a98-rgb"),
        QStringLiteral("prophoto-rgb"), QStringLiteral("rec2020"), QStringLiteral("lab"), QStringLiteral("oklab"),
        QStringLiteral("xyz"), QStringLiteral("xyz-d50"), QStringLiteral("xyz-d65"), QStringLiteral("hsl"),
        QStringLiteral("hwb"), QStringLiteral("lch"), QStringLiteral("oklch"), QStringLiteral("shorter"),
        QStringLiteral("longer"), QStringLiteral("increasing"), QStringLiteral("decreasing"), QStringLiteral("hue")};
    const std::optional<QString> lower = asciiLower(word);
    return (lower && Words.contains(*lower)) || isLength(word);
}

// The "in <space> [<path> hue]" of a gradient's first argument: the blend
// when Quillet has it, else the space's name as not kept.
QString readInterpolation(const QStringList &words, ImportedGradient &gradient)
{
    qsizetype at = -1;
    for (qsizetype k = 0; k < words.size(); ++k)
        if (asciiLower(words[k]) == QLatin1String("in"))
            at = k;
    if (at < 0 || at + 1 >= words.size())
        return {};
    const QString space = asciiLower(words[at + 1]).value_or(words[at + 1]);
    std::optional<HuePath> path;
    if (at + 3 < words.size() && words[at + 3].compare(QLatin1String("hue"), Qt::CaseInsensitive) == 0)
        path = huePathNamed(words[at + 2]);
    if (space == QLatin1String("srgb"))
        gradient.blend = Blend{};
    else if (space == QLatin1String("srgb-linear") || space == QLatin1String("oklab"))
        gradient.blend = Blend{BlendSpace::Linear, HuePath::None};
    else if (space == QLatin1String("oklch"))
        gradient.blend = Blend{BlendSpace::Linear, path.value_or(HuePath::Shorter)};
    else
        gradient.unkeptSpace = space;
    return space;
}

// CSS's missing components, in a gradient that blends in Oklab or OKLCH:
// an oklch() stop's `none` takes the value the other end of its segment
// has (the stop before it; the first stop's, the one after), lightness in
// either space, chroma and hue in OKLCH. And in OKLCH, a hue written with a
// chroma above 0 is kept however small the chroma: below the chroma where
// Quillet's stops have no hue, it is raised to that, a change of the colour
// far below what can be seen.
void resolveMissing(std::vector<Color> &stops, const std::vector<std::optional<CssLch>> &written, const QString &space)
{
    const bool polar = space == QLatin1String("oklch");
    if (!polar && space != QLatin1String("oklab"))
        return;
    const auto lchOf = [&](std::size_t k, int component) -> std::optional<double> {
        if (written[k])
            return written[k]->missing[std::size_t(component)] ? std::nullopt : std::optional(written[k]->lch[std::size_t(component)]);
        const glm::vec3 lab = rgbToOklab(stops[k]._color, BlendSpace::Linear);
        const double chroma = std::hypot(double(lab.y), double(lab.z));
        if (component == 0)
            return lab.x;
        if (component == 1)
            return chroma;
        if (chroma < PowerlessChroma)
            return std::nullopt;
        return std::atan2(double(lab.z), double(lab.y)) * 180.0 / std::numbers::pi;
    };
    std::vector<Color> resolved = stops;
    for (std::size_t k = 0; k < stops.size(); ++k) {
        if (!written[k])
            continue;
        CssLch lch = *written[k];
        bool changed = false;
        const std::size_t other = k > 0 ? k - 1 : k + 1;
        for (int component = 0; component < (polar ? 3 : 1); ++component) {
            if (!lch.missing[std::size_t(component)])
                continue;
            if (other < stops.size())
                if (const std::optional<double> value = lchOf(other, component))
                    lch.lch[std::size_t(component)] = *value, changed = true;
        }
        constexpr double KeptHueChroma = 2.0 * double(PowerlessChroma);
        if (polar && !lch.missing[2] && lch.lch[1] > 0.0 && lch.lch[1] < KeptHueChroma)
            lch.lch[1] = KeptHueChroma, changed = true;
        if (changed)
            resolved[k] = cssOklchColor(lch.lch[0], lch.lch[1], lch.lch[2]);
    }
    stops = std::move(resolved);
}

} // namespace

namespace {

ImportResult readCssGradientIn(const QByteArray &bytes, Around around)
{
    const QString text = withoutComments(QString::fromUtf8(bytes));
    const qsizetype open = gradientFunctionOpen(text, around);
    if (open < 0)
        return refusal(0, QStringLiteral("no linear-gradient(), radial-gradient() or conic-gradient() in the text"));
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
    std::vector<std::optional<CssLch>> written;
    QString space;
    const QList<Piece> arguments = topLevelPieces(text, open + 1, close, isComma);
    for (qsizetype a = 0; a < arguments.size(); ++a) {
        const Piece &argument = arguments[a];
        // The line is counted only for a refusal: counting it for every
        // argument of a long text would take time that grows as its square.
        const auto line = [&] {
            qsizetype first = 0;
            while (first < argument.text.size() && argument.text[first].isSpace())
                ++first;
            return lineAt(text, argument.offset + first);
        };
        const QList<Piece> tokens = topLevelPieces(argument.text, 0, argument.text.size(), isSpace);
        std::optional<Color> color;
        std::optional<CssLch> lch;
        QStringList rest;
        for (const Piece &token : tokens) {
            const QString word = token.text.trimmed();
            if (word.isEmpty())
                continue;
            if (const std::optional<Color> read = readCssColor(word)) {
                if (color)
                    return refusal(line(), QStringLiteral("\"%1\" holds two colours").arg(argument.text.simplified().left(60)));
                color = read;
                lch = readCssOklch(word);
            } else if (const std::optional<QString> why = whyNoCssColor(word)) {
                return refusal(line(), *why);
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
            written.push_back(lch);
            continue;
        }
        if (a == 0 && !rest.isEmpty()) {
            // The direction, shape or angle, and the space it blends in;
            // anything else there is a colour stop that does not read.
            for (const QString &word : std::as_const(rest))
                if (!isGradientSetting(word))
                    return refusal(line(), QStringLiteral("\"%1\" is neither a direction, shape or position nor a colour")
                                               .arg(argument.text.simplified().left(60)));
            space = readInterpolation(rest, gradient);
            continue;
        }
        if (a > 0 && rest.size() == 1 && isLength(rest.front())) {
            // A hint between two stops.
            gradient.droppedPositions = true;
            continue;
        }
        return refusal(line(), QStringLiteral("\"%1\" is no colour stop").arg(argument.text.simplified().left(60)));
    }
    if (gradient.stops.empty())
        return refusal(lineAt(text, open), QStringLiteral("the gradient has no colours"));
    resolveMissing(gradient.stops, written, space);
    return finished(std::move(gradient));
}

} // namespace

ImportResult readCssGradient(const QByteArray &bytes)
{
    return readCssGradientIn(bytes, Around::Css);
}

namespace {

struct SvgStop {
    int element = -1;
    QString style;
    QString attribute;
    bool hasAttribute = false;
    qint64 line = 0;
};

struct SvgGradient {
    QString id;
    QString link;
    std::vector<SvgStop> stops;
};

// A stop's colour by CSS's precedence: !important first, then the style
// attribute over the style sheets' rules (by specificity, then order) over
// the stop-color attribute. A declaration whose value does not read is
// dropped, as CSS drops it, so the next one in line holds. The attribute
// is no declaration: "!important" in it makes it no value at all, as for
// renderers.
std::variant<Color, ImportRefusal> stopColor(const SvgStop &stop, const std::vector<StyledElement> &elements,
                                             const SvgStyleSheets &sheets)
{
    struct Candidate {
        QString value;
        std::array<qint64, 6> rank; // important, level, ids, classes, types, order
    };
    const QString property = QStringLiteral("stop-color");
    std::vector<Candidate> candidates;
    if (stop.hasAttribute) {
        const qsizetype bang = stop.attribute.lastIndexOf(u'!');
        const bool flagged = bang >= 0 && asciiLower(QStringView(stop.attribute).mid(bang + 1).trimmed()) == QLatin1String("important");
        if (!flagged)
            candidates.push_back({stop.attribute, {0, 0, 0, 0, 0, 0}});
    }
    for (const StyleValue &v : sheets.valuesFor(elements, stop.element, property))
        candidates.push_back({v.value, {v.important, 1, v.specificity[0], v.specificity[1], v.specificity[2], v.order}});
    qint64 order = 0;
    for (const StyleValue &v : styleAttributeValues(stop.style, property))
        candidates.push_back({v.value, {v.important, 2, 0, 0, 0, ++order}});
    // A stop without a colour is black, as SVG has it.
    if (candidates.empty())
        return Color(0.0f, 0.0f, 0.0f);
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) { return a.rank > b.rank; });
    for (const Candidate &candidate : candidates)
        if (const std::optional<Color> color = readCssColor(candidate.value))
            return *color;
    const QString &shown = candidates.front().value;
    if (const std::optional<QString> why = whyNoCssColor(shown))
        return refusal(stop.line - 1, *why);
    return refusal(stop.line - 1, QStringLiteral("\"%1\" is no colour").arg(shown.left(40)));
}

constexpr qsizetype LongestSvgTag = 64 * 1024;
constexpr int MostSvgAttributes = 256;

// Qt's XML reader takes time that grows as the square of an element's
// attributes: a linear pass first refuses a start tag longer than 64 KiB
// or of more than 256 attributes, so that any file of the 1 MiB allowed
// reads at once.
std::optional<ImportRefusal> svgTooHeavy(const QByteArray &text)
{
    qsizetype at = 0;
    qint64 line = 0;
    const auto skipTo = [&](const char *end) {
        const qsizetype found = text.indexOf(end, at);
        const qsizetype next = found < 0 ? text.size() : found + qsizetype(std::strlen(end));
        line += std::count(text.constData() + at, text.constData() + next, '\n');
        at = next;
    };
    while (at < text.size()) {
        const qsizetype open = text.indexOf('<', at);
        if (open < 0)
            break;
        line += std::count(text.constData() + at, text.constData() + open, '\n');
        at = open;
        const QByteArray head = text.mid(at, 9);
        if (head.startsWith("<!--")) {
            skipTo("-->");
        } else if (head.startsWith("<![CDATA[")) {
            skipTo("]]>");
        } else if (head.startsWith("<?")) {
            skipTo("?>");
        } else if (head.startsWith("<!") || head.startsWith("</")) {
            skipTo(">");
        } else {
            const qint64 tagLine = line;
            int attributes = 0;
            char quote = 0;
            qsizetype k = at + 1;
            for (; k < text.size(); ++k) {
                const char c = text[k];
                if (c == '\n')
                    ++line;
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '=') {
                    ++attributes;
                } else if (c == '>') {
                    break;
                }
            }
            if (k - at > LongestSvgTag)
                return refusal(tagLine, QStringLiteral("an element's start tag is longer than %1 KiB").arg(LongestSvgTag / 1024));
            if (attributes > MostSvgAttributes)
                return refusal(tagLine, QStringLiteral("an element has %1 attributes, more than the %2 read").arg(attributes).arg(MostSvgAttributes));
            at = k + 1;
        }
    }
    return std::nullopt;
}

QString attribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    for (const QXmlStreamAttribute &a : attributes)
        if (a.qualifiedName() == name)
            return a.value().toString();
    return {};
}

// href, in SVG 2's form or XLink's under any prefix.
QString hrefOf(const QXmlStreamAttributes &attributes)
{
    QString link = attribute(attributes, QLatin1String("href"));
    if (link.isEmpty())
        for (const QXmlStreamAttribute &a : attributes)
            if (a.qualifiedName().endsWith(QLatin1String(":href")))
                link = a.value().toString();
    return link.trimmed();
}

// An element's name without its prefix: documents may name SVG's
// namespace by any prefix, and HTML's inline SVG declares none.
QStringView localName(QStringView qualified)
{
    return qualified.mid(qualified.lastIndexOf(u':') + 1);
}

} // namespace

ImportResult readSvgGradient(const QByteArray &text)
{
    if (const std::optional<ImportRefusal> heavy = svgTooHeavy(text))
        return *heavy;
    QXmlStreamReader xml(text);
    // No DTD is read, so no entity of one is expanded; nor anything fetched.
    xml.setEntityResolver(nullptr);
    // Prefixes are matched by name; an SVG inside HTML declares none.
    xml.setNamespaceProcessing(false);
    std::vector<SvgGradient> gradients;
    SvgStyleSheets sheets;
    // The elements selectors may ask about: those still open, and the stops
    // with their ancestors; an element that closes with nothing of these
    // after it is let go, so the list stays as small as the nesting.
    std::vector<StyledElement> elements;
    struct Open {
        int element;
        bool hadChild;
    };
    std::vector<Open> opened;
    int open = -1;
    int gradientDepth = -1;
    int styleDepth = -1;
    qint64 styleLine = 0;
    QString sheet;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return refusal(xml.lineNumber() - 1, QStringLiteral("the document has a DTD, which is not read"));
        case QXmlStreamReader::StartElement: {
            if (int(opened.size()) >= DeepestSvgNesting)
                return refusal(xml.lineNumber() - 1, QStringLiteral("elements are nested more than %1 deep").arg(DeepestSvgNesting));
            const QStringView name = localName(xml.qualifiedName());
            const QXmlStreamAttributes attributes = xml.attributes();
            StyledElement element;
            element.name = name.toString();
            element.id = attribute(attributes, QLatin1String("id"));
            element.classes = attribute(attributes, QLatin1String("class")).simplified().split(u' ', Qt::SkipEmptyParts);
            for (const QXmlStreamAttribute &a : attributes)
                element.attributes.push_back({a.qualifiedName().toString(), a.value().toString()});
            if (!opened.empty()) {
                element.parent = opened.back().element;
                element.firstChild = !opened.back().hadChild;
                opened.back().hadChild = true;
            }
            elements.push_back(std::move(element));
            opened.push_back({int(elements.size()) - 1, false});
            const int depth = int(opened.size());
            if (name == QLatin1String("linearGradient") || name == QLatin1String("radialGradient")) {
                gradients.push_back({attribute(attributes, QLatin1String("id")), hrefOf(attributes), {}});
                open = int(gradients.size()) - 1;
                gradientDepth = depth;
            } else if (name == QLatin1String("stop") && open >= 0 && depth == gradientDepth + 1) {
                SvgStop stop;
                stop.element = int(elements.size()) - 1;
                stop.style = attribute(attributes, QLatin1String("style"));
                for (const QXmlStreamAttribute &a : attributes)
                    if (a.qualifiedName() == QLatin1String("stop-color"))
                        stop.attribute = a.value().toString(), stop.hasAttribute = true;
                stop.line = xml.lineNumber();
                gradients[std::size_t(open)].stops.push_back(stop);
            } else if (name == QLatin1String("style") && styleDepth < 0) {
                styleDepth = depth;
                styleLine = xml.lineNumber();
                sheet.clear();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (styleDepth >= 0)
                sheet += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            const int depth = int(opened.size());
            if (depth == styleDepth) {
                if (const std::optional<QString> why = sheets.add(sheet))
                    return refusal(styleLine - 1, *why);
                styleDepth = -1;
            }
            if (depth == gradientDepth)
                open = -1, gradientDepth = -1;
            const int closing = opened.back().element;
            opened.pop_back();
            const bool isStop = open >= 0 && !gradients[std::size_t(open)].stops.empty()
                                && gradients[std::size_t(open)].stops.back().element == closing;
            if (closing == int(elements.size()) - 1 && !isStop)
                elements.pop_back();
            break;
        }
        default:
            break;
        }
    }
    if (xml.hasError())
        return refusal(xml.lineNumber() - 1, xml.errorString());

    QHash<QString, std::size_t> byId;
    for (std::size_t k = gradients.size(); k-- > 0;)
        if (!gradients[k].id.isEmpty())
            byId.insert(gradients[k].id, k);
    constexpr int MostLinks = 8;
    // A gradient whose links go wrong is passed over for the next: it
    // blocks no gradient that reads, and is the refusal only when none does.
    std::optional<ImportRefusal> linkFault;
    for (std::size_t first = 0; first < gradients.size(); ++first) {
        std::size_t at = first;
        std::vector<std::size_t> seen{at};
        bool broken = false;
        // Links go within the document only ("#id"); nothing is fetched.
        while (gradients[at].stops.empty() && gradients[at].link.startsWith(u'#')) {
            const auto next = byId.constFind(gradients[at].link.mid(1));
            if (next == byId.cend())
                break;
            if (std::find(seen.begin(), seen.end(), *next) != seen.end()) {
                linkFault = linkFault.value_or(ImportRefusal{
                    QStringLiteral("the gradients' links go round in a circle (\"%1\")").arg(gradients[at].link.left(40))});
                broken = true;
                break;
            }
            if (int(seen.size()) > MostLinks) {
                linkFault = linkFault.value_or(ImportRefusal{QStringLiteral("more than %1 links from one gradient to the next").arg(MostLinks)});
                broken = true;
                break;
            }
            at = *next;
            seen.push_back(at);
        }
        if (broken || gradients[at].stops.empty())
            continue;
        // Counted before they are coloured: more than a gradient holds is
        // refused at once, whatever its style sheets would cost.
        const std::size_t count = gradients[at].stops.size();
        if (count > std::size_t(MaximumStops) + 1)
            return ImportRefusal{QStringLiteral("%1 colours: a gradient has at most %2").arg(count).arg(MaximumStops)};
        ImportedGradient gradient{{}, gradients[first].id, true};
        for (const SvgStop &stop : gradients[at].stops) {
            const auto color = stopColor(stop, elements, sheets);
            if (const auto *refused = std::get_if<ImportRefusal>(&color))
                return *refused;
            gradient.stops.push_back(std::get<Color>(color));
        }
        return finished(std::move(gradient));
    }
    if (linkFault)
        return *linkFault;
    return ImportRefusal{QStringLiteral("no linearGradient or radialGradient with stops")};
}

namespace {

// Whether the text's first element is <svg>, after the XML declaration,
// comments, processing instructions and a DOCTYPE.
bool isSvgDocument(const QByteArray &text)
{
    qsizetype at = 0;
    if (text.startsWith("\xef\xbb\xbf"))
        at = 3;
    for (;;) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        if (at >= text.size() || text[at] != '<')
            return false;
        const QByteArray head = text.mid(at, 9);
        const auto pastEnd = [&](const char *end) {
            const qsizetype found = text.indexOf(end, at);
            return found < 0 ? text.size() : found + qsizetype(std::strlen(end));
        };
        if (head.startsWith("<!--"))
            at = pastEnd("-->");
        else if (head.startsWith("<?"))
            at = pastEnd("?>");
        else if (head.toLower().startsWith("<!doctype"))
            return text.mid(at + 9, 16).trimmed().toLower().startsWith("svg");
        else {
            qsizetype end = at + 1;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '>' && text[end] != '/')
                ++end;
            const QByteArray name = text.mid(at + 1, end - at - 1);
            return name == "svg" || name.endsWith(":svg");
        }
    }
}

// The first <svg>…</svg> of an HTML document, in any case.
QByteArray inlineSvg(const QByteArray &text)
{
    const QByteArray lower = text.toLower();
    qsizetype start = lower.indexOf("<svg");
    while (start >= 0 && start + 4 < lower.size() && !std::isspace(static_cast<unsigned char>(lower[start + 4]))
           && lower[start + 4] != '>' && lower[start + 4] != '/')
        start = lower.indexOf("<svg", start + 4);
    if (start < 0)
        return {};
    const qsizetype end = lower.indexOf("</svg>", start);
    return end < 0 ? QByteArray() : text.mid(start, end + 6 - start);
}

} // namespace

ImportResult readAnyGradient(const QByteArray &text, const QString &fileName)
{
    const QByteArray start = text.left(256).trimmed();
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const auto css = [&text](Around around) { return gradientFunctionOpen(withoutComments(QString::fromUtf8(text)), around) >= 0; };
    if (start.startsWith("GIMP Gradient"))
        return readGimpGradient(text);
    if (start.startsWith("GIMP Palette"))
        return readGimpPalette(text);
    if (start.startsWith('{'))
        return readQuilletGradient(text);
    if (start.startsWith('<') || start.startsWith("\xef\xbb\xbf<")) {
        // An SVG document; else an HTML page or fragment: the gradient of
        // an inline <svg>, or a CSS gradient of its styles.
        if (isSvgDocument(text))
            return readSvgGradient(text);
        std::optional<ImportResult> fromSvg;
        if (const QByteArray svg = inlineSvg(text); !svg.isEmpty()) {
            fromSvg = readSvgGradient(svg);
            if (std::holds_alternative<ImportedGradient>(*fromSvg))
                return *fromSvg;
        }
        if (css(Around::Markup))
            return readCssGradientIn(text, Around::Markup);
        if (fromSvg)
            return *fromSvg;
        if (suffix == QLatin1String("svg"))
            return readSvgGradient(text);
        return ImportRefusal{QStringLiteral("no SVG gradient and no CSS gradient function in the markup")};
    }
    if (css(Around::Css))
        return readCssGradient(text);
    if (suffix == QLatin1String("ggr"))
        return readGimpGradient(text);
    if (suffix == QLatin1String("gpl"))
        return readGimpPalette(text);
    if (suffix == QLatin1String(quillet::GradientFile::FileSuffix))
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
    if (file.size() > LargestTextFileBytes)
        return ImportRefusal{QStringLiteral("the file is larger than %1").arg(sizeText(LargestTextFileBytes))};
    const QByteArray text = file.read(LargestTextFileBytes + 1);
    if (text.size() > LargestTextFileBytes)
        return ImportRefusal{QStringLiteral("the file is larger than %1").arg(sizeText(LargestTextFileBytes))};
    return readAnyGradient(text, path);
}

} // namespace quillet
