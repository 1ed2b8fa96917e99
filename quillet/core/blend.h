#pragma once

#include "core/colormapbasis.h"
#include "core/colormath/oklab.h"

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <QString>

#include <array>
#include <optional>

namespace quillet {

// Where a gradient's neighbouring stops are blended and measured.
//   Stored  the stored components as they are: the RGB mix blends them, the
//           Oklab mix blends Oklab computed from them as if they were linear
//           light (Color's chain through XYZ), and the spacings measure
//           them so.
//   Linear  the stored components are sRGB-encoded: each stop is decoded by
//           the sRGB curve first (CSS's srgb-linear), the Oklab mix blends
//           true Oklab of the decoded stop (trueOklab()), the spacings
//           measure distances in
//           linear sRGB and in true Oklab (deltaE OK), and every blend is
//           encoded again.
// The curve is odd: c < 0 decodes as -decode(-c), so stops beyond 0..1 pass
// through and back unchanged.
enum class BlendSpace { Stored, Linear };

// The Oklab mix's path around the hue circle, as CSS Color 4 interpolates
// hues. None blends a and b straight; any other blends L, C = |(a, b)| and
// h = atan2(b, a) in [0, 2 pi), after fixing up the two hues of a segment
// (d = h2 - h1):
//   Shorter     d > pi: h1 += 2 pi;      d < -pi: h2 += 2 pi
//   Longer      0 < d < pi: h1 += 2 pi;  -pi < d <= 0: h2 += 2 pi
//   Increasing  d < 0: h2 += 2 pi
//   Decreasing  d > 0: h1 += 2 pi
// A stop of chroma below PowerlessChroma has no hue: it takes the other end's
// (before the fix-up); two such stops blend with hue 0. The RGB mix has no
// hue and ignores the path.
enum class HuePath { None, Shorter, Longer, Increasing, Decreasing };

inline constexpr float PowerlessChroma = 1e-4f;
// Hue differences this close (radians) to half a turn or to none count as
// exactly that when a hue path is chosen.
inline constexpr double HueTolerance = 1e-5;

// A gradient's blend space and hue path; the defaults are the Parts' rules.
struct Blend {
    BlendSpace space = BlendSpace::Stored;
    HuePath hue = HuePath::None;

    bool isDefault() const { return space == BlendSpace::Stored && hue == HuePath::None; }
    friend bool operator==(const Blend &, const Blend &) = default;
};

// The blend a mix follows: the RGB mix has no hue to follow.
constexpr Blend blendOfMix(const Blend &blend, GradientMix mix)
{
    return {blend.space, mix == GradientMix::Oklab ? blend.hue : HuePath::None};
}

inline constexpr std::array<BlendSpace, 2> BlendSpaces{BlendSpace::Stored, BlendSpace::Linear};
inline constexpr std::array<HuePath, 5> HuePaths{HuePath::None, HuePath::Shorter, HuePath::Longer,
                                                 HuePath::Increasing, HuePath::Decreasing};

// "stored", "linear"; "none", "shorter", "longer", "increasing",
// "decreasing": the names files and the command line use.
QString blendSpaceName(BlendSpace space);
QString huePathName(HuePath hue);
// The names back, exactly as above (ASCII letters in any case).
std::optional<BlendSpace> blendSpaceNamed(const QString &name);
std::optional<HuePath> huePathNamed(const QString &name);

// In words, for tooltips and the window: "linear light", "OKLCH longer hue",
// "linear light, OKLCH longer hue"; empty for the defaults.
QString blendDescription(const Blend &blend);

// True Oklab of an sRGB-encoded colour in double precision: decoded, then
// the published matrices (as the diagnostics measure every colour).
glm::dvec3 perceivedOklab(const glm::vec3 &srgb);
// deltaE OK: the Euclidean distance in Oklab.
double deltaEOK(const glm::dvec3 &a, const glm::dvec3 &b);

// The hues of a segment's two ends, each in [0, 2 pi), fixed up for the path.
void fixHues(HuePath hue, double &h1, double &h2);

// One stop in the space its segments are blended in: stored or decoded RGB
// for the RGB mix, Oklab of those for the Oklab mix. Single precision, as
// the Color chain computes.
glm::vec3 rgbToBlendRgb(const glm::vec3 &stored, BlendSpace space);
glm::vec3 blendRgbToRgb(const glm::vec3 &blended, BlendSpace space);
glm::vec3 rgbToOklab(const glm::vec3 &stored, BlendSpace space);
glm::vec3 oklabToRgb(const glm::vec3 &lab, BlendSpace space);

// A segment's two ends in OKLCH (L, C, h in radians), the hues fixed up for
// the path and the powerless ones replaced; `from` and `to` in Oklab.
void lchSegment(HuePath hue, const glm::vec3 &from, const glm::vec3 &to, glm::vec3 &lchFrom, glm::vec3 &lchTo);
glm::vec3 lchToOklab(const glm::vec3 &lch);

} // namespace quillet
