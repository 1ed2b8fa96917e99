#include "core/formats/cssgradient.h"

#include "core/css/csscolor.h"
#include "core/css/cssnumber.h"
#include "core/css/csstext.h"
#include "core/colormath/oklab.h"
#include "core/formats/followedcurves.h"
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"
#include "core/stopposition.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace quillet {

namespace {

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
        return oklchHue(lab.y, lab.z) * 180.0 / std::numbers::pi;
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

// CSS's colour hints: between stops a and b at positions p_a < p_b, a hint
// at h puts the halfway blend there: at t the blend is P^(ln 0.5 / ln H),
// P = (t - p_a) / (p_b - p_a), H = (h - p_a) / (p_b - p_a). A hint on a stop
// is a hard edge there (a stop of the other colour added at it); one
// halfway is no hint; any other a curve, to be followed by stops.
std::vector<CurvedStretch> hintCurves(PlacedStops &placed, const Blend &blend, GradientMix mix)
{
    std::vector<CurvedStretch> curves;
    const auto pin = [&](std::size_t stop) { return stop == 0 ? 0.0 : placed.pins[stop].value(); };
    // From the last, so that a stop added for one leaves the earlier
    // hints' stops where they are.
    for (auto hint = placed.hints.rbegin(); hint != placed.hints.rend(); ++hint) {
        const std::size_t lower = hint->lower;
        const double from = pin(lower);
        const double to = pin(lower + 1);
        if (!(to - from > 0.0))
            continue;
        const double halfway = std::clamp((hint->position - from) / (to - from), 0.0, 1.0);
        if (halfway == 0.5)
            continue;
        if (halfway == 0.0 || halfway == 1.0) {
            const Color held = placed.stops[halfway == 0.0 ? lower + 1 : lower];
            placed.stops.insert(placed.stops.begin() + std::ptrdiff_t(lower) + 1, held);
            placed.pins.insert(placed.pins.begin() + std::ptrdiff_t(lower) + 1, halfway == 0.0 ? from : to);
            for (CurvedStretch &curve : curves)
                ++curve.lower;
            continue;
        }
        const auto pair = std::make_shared<TwoStopBlend>(placed.stops[lower], placed.stops[lower + 1], blend, mix);
        const double exponent = std::log(0.5) / std::log(halfway);
        curves.insert(curves.begin(), CurvedStretch{lower, [pair, from, to, exponent](double at) {
                                                        return pair->at(std::pow(std::clamp((at - from) / (to - from), 0.0, 1.0), exponent));
                                                    }});
    }
    placed.hints.clear();
    return curves;
}

ImportResult readCssGradientIn(const QByteArray &bytes, Around around)
{
    const QString text = withoutCssComments(QString::fromUtf8(bytes));
    const qsizetype open = gradientFunctionOpen(text, around);
    if (open < 0)
        return lineRefusal(0, QStringLiteral("no linear-gradient(), radial-gradient() or conic-gradient() in the text"));
    int depth = 0;
    qsizetype close = -1;
    for (qsizetype k = open; k < text.size() && close < 0; ++k) {
        if (text[k] == u'(')
            ++depth;
        else if (text[k] == u')' && --depth == 0)
            close = k;
    }
    if (close < 0)
        return lineRefusal(cssLineAt(text, open), QStringLiteral("the gradient's parenthesis is never closed"));

    ImportedGradient gradient;
    std::vector<std::optional<CssLch>> written;
    // Each stop's percentages and each hint's, in the order written; a
    // length of any other unit (or a calc()) depends on the box drawn, and
    // no position is kept then.
    std::vector<PositionedStop> positioned;
    std::vector<std::pair<std::size_t, double>> hints;
    bool keepable = true;
    QString space;
    const QList<CssPiece> arguments = topLevelCssPieces(text, open + 1, close, isCssComma);
    for (qsizetype a = 0; a < arguments.size(); ++a) {
        const CssPiece &argument = arguments[a];
        // The line is counted only for a refusal: counting it for every
        // argument of a long text would take time that grows as its square.
        const auto line = [&] {
            qsizetype first = 0;
            while (first < argument.text.size() && argument.text[first].isSpace())
                ++first;
            return cssLineAt(text, argument.offset + first);
        };
        const QList<CssPiece> tokens = topLevelCssPieces(argument.text, 0, argument.text.size(), isCssSpace);
        std::optional<Color> color;
        std::optional<CssLch> lch;
        QStringList rest;
        for (const CssPiece &token : tokens) {
            const QString word = token.text.trimmed();
            if (word.isEmpty())
                continue;
            if (const std::optional<Color> read = readCssColor(word)) {
                if (color)
                    return lineRefusal(line(), QStringLiteral("\"%1\" holds two colours").arg(argument.text.simplified().left(60)));
                color = read;
                lch = readCssOklch(word);
            } else if (const std::optional<QString> why = whyNoCssColor(word)) {
                return lineRefusal(line(), *why);
            } else {
                rest.push_back(word);
            }
        }
        if (color) {
            // A stop's one or two positions.
            for (const QString &word : std::as_const(rest))
                if (!isLength(word))
                    return lineRefusal(line(), QStringLiteral("\"%1\" is no position of a colour stop").arg(word.left(40)));
            std::vector<double> at;
            for (const QString &word : std::as_const(rest)) {
                const std::optional<CssDimension> length = readCssDimension(word);
                if (length && length->unit == QLatin1String("%") && std::isfinite(length->value))
                    at.push_back(length->value / 100.0);
                else
                    keepable = false;
            }
            if (at.size() > 2)
                keepable = false;
            positioned.push_back({*color, at});
            gradient.stops.push_back(*color);
            written.push_back(lch);
            continue;
        }
        if (a == 0 && !rest.isEmpty()) {
            // The direction, shape or angle, and the space it blends in;
            // anything else there is a colour stop that does not read.
            for (const QString &word : std::as_const(rest))
                if (!isGradientSetting(word))
                    return lineRefusal(line(), QStringLiteral("\"%1\" is neither a direction, shape or position nor a colour")
                                               .arg(argument.text.simplified().left(60)));
            space = readInterpolation(rest, gradient);
            continue;
        }
        if (a > 0 && rest.size() == 1 && isLength(rest.front())) {
            // A hint between two stops, kept where it is a percentage.
            const std::optional<CssDimension> length = readCssDimension(rest.front());
            if (length && length->unit == QLatin1String("%") && std::isfinite(length->value)) {
                hints.push_back({positioned.size(), length->value / 100.0});
                positioned.push_back({Color(), {length->value / 100.0}, true});
            } else {
                gradient.droppedHints = true;
            }
            continue;
        }
        return lineRefusal(line(), QStringLiteral("\"%1\" is no colour stop").arg(argument.text.simplified().left(60)));
    }
    if (gradient.stops.empty())
        return lineRefusal(cssLineAt(text, open), QStringLiteral("the gradient has no colours"));
    resolveMissing(gradient.stops, written, space);
    if (!keepable) {
        gradient.droppedPositions = true;
        gradient.droppedHints = gradient.droppedHints || !hints.empty();
        return finishedImport(std::move(gradient));
    }
    // The stops where CSS draws them: a stop of two positions is two stops,
    // a position before an earlier one moves up to it, the colour holds flat
    // beyond the first and last.
    std::size_t colour = 0;
    for (PositionedStop &stop : positioned)
        if (!stop.hint)
            stop.color = gradient.stops[colour++];
    PlacedStops placed = placeAsCss(positioned);
    gradient.droppedHints = gradient.droppedHints || placed.hints.size() < hints.size();
    const Blend blend = gradient.blend.value_or(Blend{});
    const GradientMix mix =
        space == QLatin1String("oklab") || space == QLatin1String("oklch") ? GradientMix::Oklab : GradientMix::RGB;
    const std::vector<CurvedStretch> curves = hintCurves(placed, blend, mix);
    followCurvesInto(gradient, std::move(placed), curves, blend, mix);
    return finishedImport(std::move(gradient));
}

QByteArray knotsCss(const std::vector<GradientKnot> &knots)
{
    QStringList stops;
    for (const GradientKnot &knot : knots)
        stops << QStringLiteral("%1 %2%").arg(hexOf(knot.color), trimmedNumber(knot.position * 100.0, 4));
    return QStringLiteral("linear-gradient(to right, %1)\n").arg(stops.join(QStringLiteral(", "))).toUtf8();
}

// In linear light CSS blends as the gradient does: the stops at their
// weights in the space the mix names, no knots between them.
QByteArray exactCss(const ColorGradient &gradient, GradientWeight weight, GradientMix mix)
{
    const std::vector<Color> &colours = gradient._colors;
    const std::vector<double> weights = gradient.determineWeights(weight);
    QString space = QStringLiteral("srgb-linear");
    if (mix == GradientMix::Oklab)
        space = gradient.blend().hue == HuePath::None
                    ? QStringLiteral("oklab")
                    : QStringLiteral("oklch %1 hue").arg(huePathName(gradient.blend().hue));
    QStringList stops;
    for (std::size_t k = 0; k < colours.size(); ++k)
        stops << QStringLiteral("%1 %2%").arg(hexOf(colours[k]), trimmedNumber(weights[k] * 100.0, 4));
    if (weights.back() < 1.0)
        stops << QStringLiteral("%1 100%").arg(hexOf(colours.front()));
    return QStringLiteral("linear-gradient(to right in %1, %2)\n").arg(space, stops.join(QStringLiteral(", "))).toUtf8();
}

QByteArray writeCssGradient(const ColorGradient &gradient, GradientWeight weight, GradientMix mix, const QString &, const ExportOptions &, const TargetKeys *)
{
    if (gradient.blend().space == BlendSpace::Linear)
        return exactCss(gradient, weight, mix);
    return knotsCss(gradientKnots(gradient, weight, mix, true));
}

// Markup is for readInMarkup: a page's styles are searched there, after its
// inline SVG.
bool isCssGradient(const QByteArray &text)
{
    const QByteArray start = text.left(256).trimmed();
    if (start.startsWith('<') || start.startsWith("\xef\xbb\xbf<"))
        return false;
    return gradientFunctionOpen(withoutCssComments(QString::fromUtf8(text))) >= 0;
}

std::optional<ImportResult> readCssInMarkup(const QByteArray &markup)
{
    if (gradientFunctionOpen(withoutCssComments(QString::fromUtf8(markup)), Around::Markup) < 0)
        return std::nullopt;
    return readCssGradientIn(markup, Around::Markup);
}

} // namespace

ImportResult readCssGradient(const QByteArray &bytes)
{
    return readCssGradientIn(bytes, Around::Css);
}

GradientFormat cssGradientFormat()
{
    return {QStringLiteral("css"), QStringLiteral("CSS"), {QStringLiteral("css")}, {QStringLiteral("text/css")},
            isCssGradient, readCssGradient, readCssInMarkup, writeCssGradient,
            {.positions = true, .blend = true, .closingStop = true, .step = float(1.0 / 255.0)}};
}

} // namespace quillet
