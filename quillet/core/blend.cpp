/*
 * Converts gradient stops between stored RGB and the space their segments are blended in, and
 * turns the enum values into names and back. A stop goes through rgbToBlendRgb or rgbToOklab
 * before blending, and the result returns through blendRgbToRgb or oklabToRgb, which must get the
 * same BlendSpace to undo the first step. For a hue path, lchSegment takes two Oklab ends to OKLCH
 * and lets fixHues choose the way round, and lchToOklab brings a blended value back. No state is
 * kept between calls.
 */
#include "core/blend.h"

#include "core/css/cssnumber.h"

#include "core/color.h"
#include "core/colormath/srgbcurve.h"

#include <QStringList>

#include <cmath>
#include <numbers>

namespace quillet {

namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;

glm::vec3 decoded(const glm::vec3 &c)
{
    return {float(srgbToLinear(c.x)), float(srgbToLinear(c.y)), float(srgbToLinear(c.z))};
}

glm::vec3 encoded(const glm::vec3 &c)
{
    return {float(linearToSrgb(c.x)), float(linearToSrgb(c.y)), float(linearToSrgb(c.z))};
}

} // namespace

QString blendSpaceName(BlendSpace space)
{
    return space == BlendSpace::Linear ? QStringLiteral("linear") : QStringLiteral("stored");
}

QString huePathName(HuePath hue)
{
    switch (hue) {
    case HuePath::None: return QStringLiteral("none");
    case HuePath::Shorter: return QStringLiteral("shorter");
    case HuePath::Longer: return QStringLiteral("longer");
    case HuePath::Increasing: return QStringLiteral("increasing");
    case HuePath::Decreasing: return QStringLiteral("decreasing");
    }
    return {};
}

std::optional<BlendSpace> blendSpaceNamed(const QString &name)
{
    // The names are lower case, so lowering the argument alone makes the match ignore ASCII case;
    // an empty or unknown text gives nothing.
    for (const BlendSpace space : BlendSpaces)
        if (asciiLower(name) == blendSpaceName(space))
            return space;
    return std::nullopt;
}

std::optional<HuePath> huePathNamed(const QString &name)
{
    for (const HuePath hue : HuePaths)
        if (asciiLower(name) == huePathName(hue))
            return hue;
    return std::nullopt;
}

QString blendDescription(const Blend &blend)
{
    QStringList parts;
    if (blend.space == BlendSpace::Linear)
        parts << QStringLiteral("linear light");
    if (blend.hue != HuePath::None)
        parts << QStringLiteral("OKLCH %1 hue").arg(huePathName(blend.hue));
    return parts.join(QStringLiteral(", "));
}

glm::dvec3 perceivedOklab(const glm::vec3 &srgb)
{
    // Skips decoded(), which would narrow each component to float before the matrices.
    return oklabOfLight({srgbToLinear(srgb.x), srgbToLinear(srgb.y), srgbToLinear(srgb.z)});
}

double deltaEOK(const glm::dvec3 &a, const glm::dvec3 &b)
{
    const glm::dvec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void fixHues(HuePath hue, double &h1, double &h2)
{
    // Stops arrive through single precision: two hues written exactly half
    // a turn apart (or equal) come back up to a few 1e-7 radians off, and
    // on the wrong side of a comparison that decides which way round the
    // segment goes. Differences within HueTolerance of half a turn or of
    // none are taken as exactly that, as CSS implementations must.
    constexpr double Half = std::numbers::pi;
    constexpr double T = HueTolerance;
    const double d = h2 - h1;
    switch (hue) {
    case HuePath::None:
        break;
    case HuePath::Shorter:
        // With h1 = 0.5 and h2 = 6, d = 5.5 exceeds pi, so h1 becomes about 6.78 and the segment
        // runs 0.78 radians backwards instead of 5.5 forwards.
        if (d > Half + T)
            h1 += TwoPi;
        else if (d < -Half - T)
            h2 += TwoPi;
        break;
    case HuePath::Longer:
        // Hues 1 and 2 differ by 1, so h1 becomes about 7.28 and the segment goes back 5.28
        // radians. Equal hues fall to the second branch and make a full turn.
        if (d > T && d < Half - T)
            h1 += TwoPi;
        else if (d > -Half + T && d <= T)
            h2 += TwoPi;
        break;
    case HuePath::Increasing:
        if (d < -T)
            h2 += TwoPi;
        break;
    case HuePath::Decreasing:
        if (d > T)
            h1 += TwoPi;
        break;
    }
}

glm::vec3 rgbToBlendRgb(const glm::vec3 &stored, BlendSpace space)
{
    return space == BlendSpace::Linear ? decoded(stored) : stored;
}

glm::vec3 blendRgbToRgb(const glm::vec3 &blended, BlendSpace space)
{
    return space == BlendSpace::Linear ? encoded(blended) : blended;
}

glm::vec3 rgbToOklab(const glm::vec3 &stored, BlendSpace space)
{
    if (space == BlendSpace::Stored)
        return chainOklab(stored);
    const OklabMatrices &m = trueOklab();
    const glm::vec3 lms = productInDouble(m.rgbToLms, decoded(stored));
    // cbrt takes negative values too, so colours outside the gamut keep their sign, and the cubing
    // in oklabToRgb undoes it.
    return productInDouble(m.lmsToLab, {std::cbrt(lms.x), std::cbrt(lms.y), std::cbrt(lms.z)});
}

glm::vec3 oklabToRgb(const glm::vec3 &lab, BlendSpace space)
{
    if (space == BlendSpace::Stored)
        return rgbOfChainOklab(lab);
    const OklabMatrices &m = trueOklab();
    const glm::vec3 root = productInDouble(m.labToLms, lab);
    return encoded(productInDouble(m.lmsToRgb, root * root * root));
}

void lchSegment(HuePath hue, const glm::vec3 &from, const glm::vec3 &to, glm::vec3 &lchFrom, glm::vec3 &lchTo)
{
    const auto chroma = [](const glm::vec3 &lab) { return std::hypot(double(lab.y), double(lab.z)); };
    const double c1 = chroma(from);
    const double c2 = chroma(to);
    // Near zero chroma the angle is rounding noise, so it is not computed. A grey stop beside one
    // of hue 2 gets hue 2 before fixHues runs: Shorter then holds that hue, while Longer sweeps a
    // full turn.
    const bool powerless1 = c1 < PowerlessChroma;
    const bool powerless2 = c2 < PowerlessChroma;
    double h1 = powerless1 ? 0.0 : hueInOneTurn(oklchHue(from.y, from.z));
    double h2 = powerless2 ? 0.0 : hueInOneTurn(oklchHue(to.y, to.z));
    if (powerless1 && !powerless2)
        h1 = h2;
    else if (powerless2 && !powerless1)
        h2 = h1;
    fixHues(hue, h1, h2);
    lchFrom = {from.x, float(c1), float(h1)};
    lchTo = {to.x, float(c2), float(h2)};
}

glm::vec3 lchToOklab(const glm::vec3 &lch)
{
    return {lch.x, lch.y * std::cos(lch.z), lch.y * std::sin(lch.z)};
}

} // namespace quillet
