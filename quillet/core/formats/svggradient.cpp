#include "core/formats/svggradient.h"

#include "core/css/cascade.h"
#include "core/css/csscolor.h"
#include "core/css/cssnumber.h"
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"
#include "core/limits.h"
#include "core/stopposition.h"

#include <QHash>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace quillet {

namespace {

struct SvgStop {
    int element = -1;
    QString style;
    QString attribute;
    bool hasAttribute = false;
    qint64 line = 0;
    // The offset attribute, a number or a percentage, held to 0..1; 0 when
    // unreadable, as renderers take it; none when missing.
    std::optional<double> offset;
};

std::optional<double> offsetOf(const QString &text)
{
    if (text.isNull())
        return std::nullopt;
    const std::optional<CssDimension> read = readCssDimension(text.trimmed());
    if (!read || !(read->unit.isEmpty() || read->unit == QLatin1String("%")) || !std::isfinite(read->value))
        return 0.0;
    return std::clamp(read->unit.isEmpty() ? read->value : read->value / 100.0, 0.0, 1.0);
}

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
        return lineRefusal(stop.line - 1, *why);
    return lineRefusal(stop.line - 1, QStringLiteral("\"%1\" is no colour").arg(shown.left(40)));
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
                return lineRefusal(tagLine, QStringLiteral("an element's start tag is longer than %1 KiB").arg(LongestSvgTag / 1024));
            if (attributes > MostSvgAttributes)
                return lineRefusal(tagLine, QStringLiteral("an element has %1 attributes, more than the %2 read").arg(attributes).arg(MostSvgAttributes));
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

// Escaped, and without the characters XML 1.0 has no place for (control
// characters, U+FFFE and U+FFFF, unpaired surrogates), which would make the
// file one that no XML reader, this program's included, reads.
QString xmlEscaped(const QString &text)
{
    QString kept;
    for (const char32_t c : text.toUcs4()) {
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
                             || (c >= 0x10000 && c <= 0x10FFFF);
        if (allowed)
            kept += QString::fromUcs4(&c, 1);
    }
    return kept.toHtmlEscaped();
}


QByteArray writeSvgGradient(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, const QString &name, const ExportOptions &, const TargetKeys *)
{
    const std::vector<GradientKnot> knots = gradientKnots(gradient, weight, mix, true);
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"64\" viewBox=\"0 0 512 64\">\n");
    if (!name.simplified().isEmpty())
        text += QStringLiteral("  <title>%1</title>\n").arg(xmlEscaped(name.simplified()));
    text += QStringLiteral("  <linearGradient id=\"gradient\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">\n");
    const auto percent = [](float c) { return trimmedNumber(double(clampedComponent(c)) * 100.0, 6) + u'%'; };
    for (const GradientKnot &knot : knots)
        text += QStringLiteral("    <stop offset=\"%1\" stop-color=\"rgb(%2, %3, %4)\"/>\n")
                    .arg(trimmedNumber(knot.position, 8), percent(knot.color._color.r), percent(knot.color._color.g),
                         percent(knot.color._color.b));
    text += QStringLiteral("  </linearGradient>\n"
                           "  <rect width=\"512\" height=\"64\" fill=\"url(#gradient)\"/>\n"
                           "</svg>\n");
    return text.toUtf8();
}

// Markup that is no SVG document: the page's first inline <svg>.
std::optional<ImportResult> readSvgInMarkup(const QByteArray &markup)
{
    const QByteArray svg = inlineSvg(markup);
    if (svg.isEmpty())
        return std::nullopt;
    return readSvgGradient(svg);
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
            return lineRefusal(xml.lineNumber() - 1, QStringLiteral("the document has a DTD, which is not read"));
        case QXmlStreamReader::StartElement: {
            if (int(opened.size()) >= DeepestSvgNesting)
                return lineRefusal(xml.lineNumber() - 1, QStringLiteral("elements are nested more than %1 deep").arg(DeepestSvgNesting));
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
                stop.offset = offsetOf(attribute(attributes, QLatin1String("offset")));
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
                    return lineRefusal(styleLine - 1, *why);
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
        return lineRefusal(xml.lineNumber() - 1, xml.errorString());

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
        ImportedGradient gradient{{}, gradients[first].id};
        std::vector<PositionedStop> positioned;
        bool everyOffset = true;
        for (const SvgStop &stop : gradients[at].stops) {
            const auto color = stopColor(stop, elements, sheets);
            if (const auto *refused = std::get_if<ImportRefusal>(&color))
                return *refused;
            positioned.push_back({std::get<Color>(color), {stop.offset.value_or(0.0)}});
            everyOffset = everyOffset && stop.offset;
        }
        // Where every stop has its offset, each is pinned there by the same
        // rules as CSS's (an offset before an earlier one moves up to it, the
        // colour flat beyond the first and last). Stops without offsets, all
        // at 0 for a renderer, are a list of colours: placed by the rule.
        if (!everyOffset) {
            for (const PositionedStop &stop : positioned)
                gradient.stops.push_back(stop.color);
            gradient.droppedPositions = std::any_of(gradients[at].stops.begin(), gradients[at].stops.end(),
                                                    [](const SvgStop &stop) { return stop.offset.has_value(); });
            return finishedImport(std::move(gradient));
        }
        PlacedStops placed = placeAsCss(positioned);
        gradient.stops = std::move(placed.stops);
        gradient.pins = std::move(placed.pins);
        return finishedImport(std::move(gradient));
    }
    if (linkFault)
        return *linkFault;
    return ImportRefusal{QStringLiteral("no linearGradient or radialGradient with stops")};
}

GradientFormat svgGradientFormat()
{
    return {QStringLiteral("svg"), QStringLiteral("SVG"), {QStringLiteral("svg")}, {QStringLiteral("image/svg+xml")},
            isSvgDocument, readSvgGradient, readSvgInMarkup, writeSvgGradient,
            {.positions = true, .blend = false, .closingStop = true, .step = 2e-7f}};
}

} // namespace quillet
