#include "core/formats/gradientknots.h"

#include <QColor>

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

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

} // namespace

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
    // A last stop pinned at 1 ends a gradient that does not wrap: no closing
    // segment back to stop 0.
    if (weights.back() < 1.0)
        knots.push_back({1.0, stops.front()});
    return knots;
}

float clampedComponent(float c)
{
    return std::clamp(c, 0.0f, 1.0f);
}

int byteOf(float c)
{
    return int(std::lround(clampedComponent(c) * 255.0f));
}

QString hexOf(const Color &c)
{
    return QColor(byteOf(c._color.r), byteOf(c._color.g), byteOf(c._color.b)).name();
}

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

QByteArray pythonString(const QString &text)
{
    QByteArray literal = "\"";
    for (const char32_t c : text.toUcs4()) {
        if (c == U'"' || c == U'\\')
            literal += '\\' + QByteArray(1, char(c));
        else if (c >= 0x20 && c < 0x7f)
            literal += char(c);
        else
            literal += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0')).toLatin1();
    }
    return literal + '"';
}

} // namespace quillet
