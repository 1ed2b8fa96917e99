/*
 * Carries colours between linear light and Oklab and works out hues. One way is matrix, cube root,
 * matrix; the way back is matrix, cube, matrix. oklabOfLight reads the shared single-precision
 * set, lightOfOklab the double tables, so a round trip comes close but is not exact.
 */
#include "core/colormath/oklab.h"

#include <cmath>
#include <numbers>

namespace quillet {

glm::mat3 singlePrecision(const RowMatrix &m)
{
    // glm's constructor takes column after column, so the arguments run down each column of m;
    // passed row by row, the matrix would come out transposed.
    return glm::mat3(float(m[0][0]), float(m[1][0]), float(m[2][0]), float(m[0][1]), float(m[1][1]), float(m[2][1]),
                     float(m[0][2]), float(m[1][2]), float(m[2][2]));
}

std::array<double, 3> times(const RowMatrix &m, const std::array<double, 3> &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

const OklabMatrices &trueOklab()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const OklabMatrices m{singlePrecision(OklabLinearSrgbToLms), singlePrecision(OklabLmsToLab),
                                 singlePrecision(OklabLabToLms), singlePrecision(OklabLmsToLinearSrgb)};
    return m;
}

glm::dvec3 oklabOfLight(const glm::dvec3 &light)
{
    // The single-precision matrices' entries, summed in double: what the
    // diagnostics have always measured with.
    const OklabMatrices &m = trueOklab();
    const auto row = [](const glm::mat3 &matrix, int r, const glm::dvec3 &v) {
        // glm indexes the column first, so r is the second index.
        return double(matrix[0][r]) * v.x + double(matrix[1][r]) * v.y + double(matrix[2][r]) * v.z;
    };
    const glm::dvec3 root{std::cbrt(row(m.rgbToLms, 0, light)), std::cbrt(row(m.rgbToLms, 1, light)),
                          std::cbrt(row(m.rgbToLms, 2, light))};
    return {row(m.lmsToLab, 0, root), row(m.lmsToLab, 1, root), row(m.lmsToLab, 2, root)};
}

glm::dvec3 lightOfOklab(const glm::dvec3 &lab)
{
    const std::array<double, 3> lms = times(OklabLabToLms, {lab.x, lab.y, lab.z});
    // pow with a whole exponent keeps a negative base's sign, so this undoes the cube root there
    // too.
    const std::array<double, 3> light =
        times(OklabLmsToLinearSrgb, {std::pow(lms[0], 3.0), std::pow(lms[1], 3.0), std::pow(lms[2], 3.0)});
    return {light[0], light[1], light[2]};
}

double oklchHue(double a, double b)
{
    return std::atan2(b, a);
}

double hueInOneTurn(double hue)
{
    constexpr double TwoPi = 2.0 * std::numbers::pi;
    hue = std::fmod(hue, TwoPi);
    if (hue < 0.0)
        hue += TwoPi;
    // Adding a turn to a tiny negative hue such as -1e-20 rounds to exactly 2 pi, which lies
    // outside the half-open range.
    return hue >= TwoPi ? 0.0 : hue;
}

} // namespace quillet
