#include "core/formats/gradientexport.h"

#include "core/code/numberformat.h"

#include <QColor>
#include <QFileInfo>

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillet {

namespace {

// A little inside the promise, since the check between knots looks at
// sample points, not at every position.
constexpr double SplitTolerance = 0.8 * ExportTolerance;
// At most 4096 pieces between two stops, however wild the colours: stops
// in 0..1 take a few dozen, stops of a hundred (a float picture's brightest,
// encoded) a few hundred.
constexpr int DeepestSplit = 12;
constexpr int CheckPoints = 8;

// Whether a line's point is as close to the gradient's as the promise asks,
// or as single precision can tell: far outside 0..1 a float's own step is
// larger than 0.5/255, and halving a piece then gains nothing. A gradient
// that overflows to infinity has nothing to get closer to either.
bool closeEnough(const Color &line, const Color &exact)
{
    for (int c = 0; c < 3; ++c) {
        const double a = line._color[c];
        const double b = exact._color[c];
        if (!std::isfinite(b))
            continue;
        const double resolution = 8.0 * std::numeric_limits<float>::epsilon() * std::max(std::abs(a), std::abs(b));
        if (!(std::abs(a - b) <= std::max(SplitTolerance, resolution)))
            return false;
    }
    return true;
}

Color clampedColor(Color c)
{
    c._color = glm::clamp(c._color, 0.0f, 1.0f);
    return c;
}

// Knots within (a, b), so that lines between them follow the gradient; with
// `clamped`, lines between the knots clamped to 0..1 follow the gradient
// clamped so, as a format that cannot leave 0..1 draws it.
void split(const ColorGradient &gradient, std::span<const double> weights, GradientMix mix, bool clamped,
           const GradientKnot &a, const GradientKnot &b, int depth, std::vector<GradientKnot> &knots)
{
    bool close = true;
    const auto drawn = [&](const Color &c) { return clamped ? clampedColor(c) : c; };
    for (int k = 1; k < CheckPoints && close; ++k) {
        const double u = double(k) / CheckPoints;
        const Color line = Color::mix(drawn(a.color), drawn(b.color), float(u));
        close = closeEnough(line, drawn(gradient.evaluate(a.position + u * (b.position - a.position), weights, mix)));
    }
    if (close || depth >= DeepestSplit)
        return;
    const double middle = 0.5 * (a.position + b.position);
    const GradientKnot knot{middle, gradient.evaluate(middle, weights, mix)};
    split(gradient, weights, mix, clamped, a, knot, depth + 1, knots);
    knots.push_back(knot);
    split(gradient, weights, mix, clamped, knot, b, depth + 1, knots);
}

float clamped(float c)
{
    return std::clamp(c, 0.0f, 1.0f);
}

int byteOf(float c)
{
    return int(std::lround(clamped(c) * 255.0f));
}

QString hexOf(const Color &c)
{
    return QColor(byteOf(c._color.r), byteOf(c._color.g), byteOf(c._color.b)).name();
}

// Up to `decimals` digits after the point, no trailing zeros.
QString trimmedNumber(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString oneLine(const QString &name, const QString &otherwise)
{
    const QString simple = name.simplified();
    return simple.isEmpty() ? otherwise : simple;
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

QByteArray gimpGradient(const std::vector<GradientKnot> &knots, const QString &name)
{
    QByteArray text = "GIMP Gradient\nName: " + oneLine(name, QStringLiteral("Quillet")).toUtf8() + '\n';
    text += QByteArray::number(knots.size() - 1) + '\n';
    const auto colour = [](const Color &c) {
        return formatShortestFloat(c._color.r) + ' ' + formatShortestFloat(c._color.g) + ' ' + formatShortestFloat(c._color.b) + " 1";
    };
    for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
        const double left = knots[k].position;
        const double right = knots[k + 1].position;
        // Blend 0 (linear), colouring 0 (RGB), both ends the colours written.
        text += formatShortest(left).toUtf8() + ' ' + formatShortest(0.5 * (left + right)).toUtf8() + ' '
                + formatShortest(right).toUtf8() + ' ' + colour(knots[k].color) + ' ' + colour(knots[k + 1].color)
                + " 0 0 0 0\n";
    }
    return text;
}

QByteArray gimpPalette(const std::vector<Color> &stops, const QString &name)
{
    QByteArray text = "GIMP Palette\nName: " + oneLine(name, QStringLiteral("Quillet")).toUtf8() + "\nColumns: "
                      + QByteArray::number(stops.size()) + "\n#\n";
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const Color &c = stops[k];
        text += QStringLiteral("%1 %2 %3\tStop %4\n")
                    .arg(byteOf(c._color.r), 3)
                    .arg(byteOf(c._color.g), 3)
                    .arg(byteOf(c._color.b), 3)
                    .arg(k)
                    .toUtf8();
    }
    return text;
}

QByteArray css(const std::vector<GradientKnot> &knots)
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
    stops << QStringLiteral("%1 100%").arg(hexOf(colours.front()));
    return QStringLiteral("linear-gradient(to right in %1, %2)\n").arg(space, stops.join(QStringLiteral(", "))).toUtf8();
}

QByteArray svg(const std::vector<GradientKnot> &knots, const QString &name)
{
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"64\" viewBox=\"0 0 512 64\">\n");
    if (!name.simplified().isEmpty())
        text += QStringLiteral("  <title>%1</title>\n").arg(xmlEscaped(name.simplified()));
    text += QStringLiteral("  <linearGradient id=\"gradient\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\">\n");
    const auto percent = [](float c) { return trimmedNumber(double(clamped(c)) * 100.0, 6) + u'%'; };
    for (const GradientKnot &knot : knots)
        text += QStringLiteral("    <stop offset=\"%1\" stop-color=\"rgb(%2, %3, %4)\"/>\n")
                    .arg(trimmedNumber(knot.position, 8), percent(knot.color._color.r), percent(knot.color._color.g),
                         percent(knot.color._color.b));
    text += QStringLiteral("  </linearGradient>\n"
                           "  <rect width=\"512\" height=\"64\" fill=\"url(#gradient)\"/>\n"
                           "</svg>\n");
    return text.toUtf8();
}

} // namespace

std::optional<GradientFileFormat> gradientFileFormat(const QString &nameOrSuffix)
{
    const QString suffix = nameOrSuffix.contains(u'.') ? QFileInfo(nameOrSuffix).suffix().toLower() : nameOrSuffix.toLower();
    for (const GradientFileFormat format : {GradientFileFormat::GimpGradient, GradientFileFormat::GimpPalette,
                                            GradientFileFormat::Css, GradientFileFormat::Svg})
        if (suffix == gradientFileSuffix(format))
            return format;
    return std::nullopt;
}

QString gradientFileSuffix(GradientFileFormat format)
{
    switch (format) {
    case GradientFileFormat::GimpGradient: return QStringLiteral("ggr");
    case GradientFileFormat::GimpPalette: return QStringLiteral("gpl");
    case GradientFileFormat::Css: return QStringLiteral("css");
    case GradientFileFormat::Svg: return QStringLiteral("svg");
    }
    return {};
}

std::vector<GradientKnot> gradientKnots(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                                        bool clamped)
{
    const std::vector<Color> &stops = gradient._colors;
    const std::vector<double> weights = gradient.determineWeights(weight);
    std::vector<GradientKnot> knots;
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const GradientKnot from{weights[k], stops[k]};
        const GradientKnot to{k + 1 < stops.size() ? weights[k + 1] : 1.0, stops[(k + 1) % stops.size()]};
        knots.push_back(from);
        // Only the RGB mix of the stored values is straight in RGB.
        const bool curved = mix == GradientMix::Oklab || gradient.blend().space != BlendSpace::Stored;
        if (curved && to.position > from.position)
            split(gradient, weights, mix, clamped, from, to, 0, knots);
    }
    knots.push_back({1.0, stops.front()});
    return knots;
}

QByteArray writeGradient(const ColorGradient &gradient, GradientWeight weight, GradientMix mix,
                         GradientFileFormat format, const QString &name)
{
    switch (format) {
    case GradientFileFormat::GimpGradient: return gimpGradient(gradientKnots(gradient, weight, mix), name);
    case GradientFileFormat::GimpPalette: return gimpPalette(gradient._colors, name);
    case GradientFileFormat::Css:
        if (gradient.blend().space == BlendSpace::Linear)
            return exactCss(gradient, weight, mix);
        return css(gradientKnots(gradient, weight, mix, true));
    case GradientFileFormat::Svg: return svg(gradientKnots(gradient, weight, mix, true), name);
    }
    return {};
}

} // namespace quillet
