/*
 * Computes the stop positions and colours that a gradient should give. The weights function places
 * the stops in the range 0 to 1, evaluate finds the stretch that holds t, and blended mixes the
 * two stops at its ends. A mix goes through light and lab, runs straight or along a hue path, and
 * comes back through fromLab and stored. The blend space selects the transfer curve and the Oklab
 * variant together, so each conversion meets its own inverse. The gradient is a ring: the last
 * stop runs on into the first.
 */
#pragma once

// The gradient's blend spaces and hue paths evaluated from their definitions
// alone, in double precision, for the tests to hold the program against: the
// sRGB curve of IEC 61966-2-1 made odd; in the linear space Oklab by the
// matrices its author published for linear sRGB, in the stored space the
// program's documented chain through XYZ (its tables, inverted in double);
// hues in degrees and fixed up as CSS Color 4 writes it.

#include "core/blend.h"
#include "core/colormapbasis.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <glm/vec3.hpp>

#include <cmath>
#include <vector>

namespace reference {

inline double decode(double c)
{
    // The curve works on the magnitude and the sign is put back, so decode(-0.5) is -decode(0.5),
    // about -0.214, where pow alone would give NaN.
    const double a = std::abs(c);
    return std::copysign(a <= 0.04045 ? a / 12.92 : std::pow((a + 0.055) / 1.055, 2.4), c);
}

inline double encode(double c)
{
    const double a = std::abs(c);
    return std::copysign(a <= 0.0031308 ? 12.92 * a : 1.055 * std::pow(a, 1.0 / 2.4) - 0.055, c);
}

inline glm::dvec3 oklab(const glm::dvec3 &c)
{
    // The cube root keeps the sign, so colours outside the gamut pass through. White has l, m and
    // s of 1 and comes out as L near 1 with a and b near 0.
    const double l = std::cbrt(0.4122214708 * c.x + 0.5363325363 * c.y + 0.0514459929 * c.z);
    const double m = std::cbrt(0.2119034982 * c.x + 0.6806995451 * c.y + 0.1073969566 * c.z);
    const double s = std::cbrt(0.0883024619 * c.x + 0.2817188376 * c.y + 0.6299787005 * c.z);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

inline glm::dvec3 fromOklab(const glm::dvec3 &lab)
{
    // With the whole exponent 3, pow accepts negative bases and keeps their sign, which undoes
    // cbrt.
    const double l = std::pow(lab.x + 0.3963377774 * lab.y + 0.2158037573 * lab.z, 3.0);
    const double m = std::pow(lab.x - 0.1055613458 * lab.y - 0.0638541728 * lab.z, 3.0);
    const double s = std::pow(lab.x - 0.0894841775 * lab.y - 1.2914855480 * lab.z, 3.0);
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

// A matrix from its rows.
inline glm::dmat3 rows(glm::dvec3 a, glm::dvec3 b, glm::dvec3 c)
{
    // glm builds a matrix from columns, so the transpose turns the three arguments into rows.
    return glm::transpose(glm::dmat3(a, b, c));
}

// RGB -> XYZ (sRGB primaries, D65), XYZ -> LMS, cbrt(LMS) -> Lab.
inline const glm::dmat3 Msrgb = rows({0.4124564, 0.3575761, 0.1804375}, {0.2126729, 0.7151522, 0.072175},
                                     {0.0193339, 0.119192, 0.9503041});
inline const glm::dmat3 M1 = rows({0.8189330101, 0.3618667424, -0.1288597137},
                                  {0.0329845436, 0.9293118715, 0.0361456387},
                                  {0.0482003018, 0.2643662691, 0.633851707});
inline const glm::dmat3 M2 = rows({0.2104542553, 0.793617785, -0.0040720468},
                                  {1.9779984951, -2.428592205, 0.4505937099},
                                  {0.0259040371, 0.7827717662, -0.808675766});

inline glm::dvec3 cbrt(const glm::dvec3 &v)
{
    return {std::cbrt(v.x), std::cbrt(v.y), std::cbrt(v.z)};
}

inline glm::dvec3 chainOklab(const glm::dvec3 &c)
{
    return M2 * cbrt(M1 * (Msrgb * c));
}

inline glm::dvec3 fromChainOklab(const glm::dvec3 &lab)
{
    // Undoes chainOklab step by step in reverse order; the product of the vectors is taken per
    // component and so cubes each one.
    const glm::dvec3 root = glm::inverse(M2) * lab;
    return glm::inverse(Msrgb) * (glm::inverse(M1) * (root * root * root));
}

// The stops are held as stored values and must not be empty, since evaluate counts back from their
// number.
struct Gradient {
    std::vector<glm::dvec3> stops;
    quillet::Blend blend;

    bool linear() const { return blend.space == quillet::BlendSpace::Linear; }

    glm::dvec3 light(const glm::dvec3 &c) const
    {
        return linear() ? glm::dvec3(decode(c.x), decode(c.y), decode(c.z)) : c;
    }
    glm::dvec3 stored(const glm::dvec3 &c) const
    {
        return linear() ? glm::dvec3(encode(c.x), encode(c.y), encode(c.z)) : c;
    }
    // Oklab of light: true Oklab in the linear space, the chain's in the
    // stored one.
    glm::dvec3 lab(const glm::dvec3 &c) const { return linear() ? oklab(c) : chainOklab(c); }
    glm::dvec3 fromLab(const glm::dvec3 &c) const { return linear() ? fromOklab(c) : fromChainOklab(c); }

    // Gives each stop the share of the ring's length that lies before it. Distances of 1, 1 and 2,
    // the last one back to the first stop, give 0, 0.25 and 0.5. Unweighted stops are spaced
    // evenly instead, so four stand at 0, 0.25, 0.5 and 0.75.
    std::vector<double> weights(GradientWeight weight) const
    {
        const std::size_t n = stops.size();
        std::vector<double> w(n);
        std::vector<double> d(n);
        double total = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            glm::dvec3 a = light(stops[k]);
            glm::dvec3 b = light(stops[(k + 1) % n]);
            if (weight == GradientWeight::Oklab) {
                a = lab(a);
                b = lab(b);
            }
            const glm::dvec3 e = b - a;
            d[k] = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
            total += d[k];
        }
        double running = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            w[k] = weight == GradientWeight::Unweighted ? double(k) / double(n) : running;
            running += d[k] / total;
        }
        return w;
    }

    // CSS Color 4's hue interpolation, in degrees.
    static void fixup(quillet::HuePath hue, double &h1, double &h2)
    {
        using quillet::HuePath;
        // Both hues must come in within 0 to 360; a full turn is then added to at most one, so
        // that plain interpolation takes the wanted way round.
        const double d = h2 - h1;
        if (hue == HuePath::Shorter) {
            // From 350 to 10 the difference is -340, so h2 becomes 370 and the path is 20 degrees.
            if (d > 180.0)
                h1 += 360.0;
            else if (d < -180.0)
                h2 += 360.0;
        } else if (hue == HuePath::Longer) {
            // From 10 to 50, h1 becomes 370 and the path runs down 320 degrees. Equal hues make a
            // full turn.
            if (0.0 < d && d < 180.0)
                h1 += 360.0;
            else if (-180.0 < d && d <= 0.0)
                h2 += 360.0;
        } else if (hue == HuePath::Increasing) {
            if (d < 0.0)
                h2 += 360.0;
        } else if (hue == HuePath::Decreasing) {
            if (d > 0.0)
                h1 += 360.0;
        }
    }

    glm::dvec3 blended(const glm::dvec3 &from, const glm::dvec3 &to, double u, GradientMix mix) const
    {
        const glm::dvec3 a = light(from);
        const glm::dvec3 b = light(to);
        if (mix == GradientMix::RGB)
            return stored(a + (b - a) * u);
        const glm::dvec3 la = lab(a);
        const glm::dvec3 lb = lab(b);
        if (blend.hue == quillet::HuePath::None)
            return stored(fromLab(la + (lb - la) * u));
        const double degrees = 180.0 / 3.14159265358979323846;
        const double c1 = std::hypot(la.y, la.z);
        const double c2 = std::hypot(lb.y, lb.z);
        // atan2 gives -180 to 180; the shift brings -90 to 270, within the range fixup expects.
        double h1 = std::fmod(std::atan2(la.z, la.y) * degrees + 360.0, 360.0);
        double h2 = std::fmod(std::atan2(lb.z, lb.y) * degrees + 360.0, 360.0);
        // Near zero chroma the angle is only rounding noise, so a grey end borrows the other end's
        // hue.
        const bool missing1 = c1 < 1e-4;
        const bool missing2 = c2 < 1e-4;
        if (missing1 && missing2)
            h1 = h2 = 0.0;
        else if (missing1)
            h1 = h2;
        else if (missing2)
            h2 = h1;
        fixup(blend.hue, h1, h2);
        const double L = la.x + (lb.x - la.x) * u;
        const double C = c1 + (c2 - c1) * u;
        // The hue may lie past 360 after fixup, which cos and sin do not mind.
        const double h = (h1 + (h2 - h1) * u) / degrees;
        return stored(fromLab({L, C * std::cos(h), C * std::sin(h)}));
    }

    glm::dvec3 evaluate(double t, const std::vector<double> &w, GradientMix mix) const
    {
        const std::size_t n = stops.size();
        // Wraps t around the ring: 1.25 and -0.75 both become 0.25, and 1 becomes 0.
        t -= std::floor(t);
        std::size_t k = n - 1;
        // The strict comparison puts a t exactly on a stop into the stretch that starts there, and
        // steps over stretches of no length, which would divide by zero below.
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (t < w[i + 1]) {
                k = i;
                break;
            }
        // The closing stretch ends at 1. With stops at 0, 0.25 and 0.5, t = 0.75 lies halfway from
        // the third stop to the first.
        const double upper = k + 1 < n ? w[k + 1] : 1.0;
        return blended(stops[k], stops[(k + 1) % n], (t - w[k]) / (upper - w[k]), mix);
    }
};

} // namespace reference
