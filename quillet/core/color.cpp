#include "core/color.h"

#include "core/colormath/oklab.h"

#include <glm/common.hpp>
#include <glm/exponential.hpp>
#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>

#include <cstdio>

namespace {

glm::vec3 signedPower(glm::vec3 c, float exponent)
{
    glm::vec3 result;
    for (int k = 0; k < 3; ++k)
        result[k] = c[k] < 0.0f ? -glm::pow(-c[k], exponent) : glm::pow(c[k], exponent);
    return result;
}

// One step along the chain, from space `from` to its neighbour `to`.
glm::vec3 step(const ColorMatrices &m, glm::vec3 c, ColorSpace from, ColorSpace to)
{
    switch (from) {
    case ColorSpace::RGB:
        return productInDouble(m.Msrgb, c);
    case ColorSpace::XYZ_SRGB:
        if (to == ColorSpace::RGB)
            return productInDouble(m.MsrgbInv, c);
        // The plain power for the cone responses of any colour with
        // non-negative RGB components, which are non-negative; a negative
        // one (a stop beyond the gamut) takes the power of its size with its
        // sign, where the plain power has no real result and would put NaN
        // into the maps and their code.
        return productInDouble(m.M2, signedPower(productInDouble(m.M1, c), 0.3333333333333333f));
    case ColorSpace::OKLAB:
        if (to == ColorSpace::XYZ_SRGB)
            return productInDouble(m.M1Inv, glm::pow(productInDouble(m.M2Inv, c), glm::vec3(3.0f)));
        // oklchHue's convention, in single precision as the chain is.
        return {c.x, glm::length(glm::vec2(c.y, c.z)), glm::atan(c.z, c.y)};
    case ColorSpace::OKLCH:
        return {c.x, c.y * glm::cos(c.z), c.y * glm::sin(c.z)};
    }
    return c;
}

int position(ColorSpace space)
{
    return static_cast<int>(space);
}

} // namespace

// m * v with each row summed in double and rounded once. The chain is poorly
// conditioned (M2 mixes entries up to 2.4 with cancellation): summing in float
// loses up to 2e-6 on an RGB -> OkLCh -> RGB round trip, this stays below 1e-6.
glm::vec3 productInDouble(const glm::mat3 &m, const glm::vec3 &v)
{
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    return {float(m[0][0] * x + m[1][0] * y + m[2][0] * z),
            float(m[0][1] * x + m[1][1] * y + m[2][1] * z),
            float(m[0][2] * x + m[1][2] * y + m[2][2] * z)};
}

const ColorMatrices &Color::matrices()
{
    static const ColorMatrices built = [] {
        ColorMatrices m;
        // The published tables in single precision.
        m.Msrgb = quillet::singlePrecision(quillet::SrgbToXyz);
        m.M1 = quillet::singlePrecision(quillet::OklabXyzToLms);
        m.M2 = quillet::singlePrecision(quillet::OklabLmsToLab);
        // The inverse of each single-precision matrix, rounded once to single
        // precision. Inverting in float arithmetic rounds at every step of the
        // cofactor formula (M2's inverse then has 1.00000012 where 1 belongs),
        // and the Oklab round trip amplifies that to several units in the
        // sixth decimal of a colour.
        const auto inverted = [](const glm::mat3 &matrix) {
            return glm::mat3(glm::inverse(glm::dmat3(matrix)));
        };
        m.MsrgbInv = inverted(m.Msrgb);
        m.M1Inv = inverted(m.M1);
        m.M2Inv = inverted(m.M2);
        return m;
    }();
    return built;
}

Color::Color(float red, float green, float blue, ColorSpace space)
    : _color(red, green, blue)
    , _space(space)
{
}

void Color::toColorSpace(ColorSpace space)
{
    // ConversionOrder is the enumeration's own order, so a space's position in
    // the chain is its value.
    static_assert(ConversionOrder[0] == ColorSpace::RGB && ConversionOrder[1] == ColorSpace::XYZ_SRGB
                  && ConversionOrder[2] == ColorSpace::OKLAB && ConversionOrder[3] == ColorSpace::OKLCH);
    const ColorMatrices &m = matrices();
    int s = position(_space);
    const int e = position(space);
    while (s < e) {
        _color = step(m, _color, ConversionOrder[s], ConversionOrder[s + 1]);
        ++s;
    }
    while (s > e) {
        _color = step(m, _color, ConversionOrder[s], ConversionOrder[s - 1]);
        --s;
    }
    _space = space;
}

float Color::distance(const Color &c1, const Color &c2)
{
    return glm::length(c2._color - c1._color);
}

Color Color::mix(const Color &c1, const Color &c2, float amount)
{
    Color result = c1;
    result._color = glm::mix(c1._color, c2._color, amount);
    return result;
}

std::string Color::toString() const
{
    // A float of magnitude 3e38 takes 46 characters in %f: measure first.
    const char *format = "Color(%f, %f, %f)";
    const double x = _color.x;
    const double y = _color.y;
    const double z = _color.z;
    std::string text(std::size_t(std::snprintf(nullptr, 0, format, x, y, z)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, x, y, z);
    return text;
}

namespace quillet {

glm::vec3 chainOklab(const glm::vec3 &rgb)
{
    Color c(rgb.x, rgb.y, rgb.z, ColorSpace::RGB);
    c.toColorSpace(ColorSpace::OKLAB);
    return c._color;
}

glm::vec3 rgbOfChainOklab(const glm::vec3 &lab)
{
    Color c(lab.x, lab.y, lab.z, ColorSpace::OKLAB);
    c.toColorSpace(ColorSpace::RGB);
    return c._color;
}

} // namespace quillet
