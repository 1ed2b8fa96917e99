#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <string>

// The spaces a Color can be expressed in, along one conversion chain.
//   RGB       red, green, blue as stored: linear, no transfer function
//   XYZ_SRGB  CIE XYZ for the sRGB primaries and D65 white (white has Y = 1)
//   OKLAB     Oklab L, a, b of the stored components taken as linear light,
//             through XYZ (the chain's Oklab: see chainOklab)
//   OKLCH     L, chroma C = |(a, b)|, hue h = atan2(b, a) in radians, -pi..pi
enum class ColorSpace : int { RGB = 0, XYZ_SRGB = 1, OKLAB = 2, OKLCH = 3 };

// The matrices of the chain, single precision, each built from its table
// (rows = outputs) column by column:
//   XYZ = Msrgb * rgb
//   Lab = M2 * (M1 * XYZ)^(1/3)      XYZ = M1Inv * (M2Inv * Lab)^3
// The inverses come from glm::inverse of the single-precision matrices.
struct ColorMatrices {
    glm::mat3 Msrgb;
    glm::mat3 M1;
    glm::mat3 M2;
    glm::mat3 MsrgbInv;
    glm::mat3 M1Inv;
    glm::mat3 M2Inv;
};

// m * v with each row summed in double and rounded once to single
// precision: the products of the colour chains.
glm::vec3 productInDouble(const glm::mat3 &m, const glm::vec3 &v);

// Three single-precision components and the space they are in. A small
// value type: copying shares nothing and nothing is allocated.
class Color
{
public:
    static constexpr std::array<ColorSpace, 4> ConversionOrder{
        ColorSpace::RGB, ColorSpace::XYZ_SRGB, ColorSpace::OKLAB, ColorSpace::OKLCH};

    // Built on first use, so that they are ready for any static initialiser
    // of any translation unit that converts colours.
    static const ColorMatrices &matrices();

    // The components are taken as they are, in the given space.
    explicit Color(float red = 0.0f, float green = 0.0f, float blue = 0.0f,
                   ColorSpace space = ColorSpace::RGB);

    // Converts in place, one step of ConversionOrder at a time. Converting to
    // the current space leaves the components bit for bit as they are.
    void toColorSpace(ColorSpace space);

    // |c2 - c1| in single precision; the spaces are neither compared nor
    // converted.
    static float distance(const Color &c1, const Color &c2);

    // c1 * (1 - amount) + c2 * amount per component, in c1's space; amount is
    // not clamped.
    static Color mix(const Color &c1, const Color &c2, float amount);

    // For diagnostics: "Color(x, y, z)".
    std::string toString() const;

    glm::vec3 _color;
    ColorSpace _space;
};

namespace quillet {

// The chain's Oklab (ColorSpace::OKLAB) of stored components taken as linear
// light, and back: what the weights, the maps and the Oklab mix of stored
// values measure and blend. Not true Oklab (core/colormath/oklab.h).
glm::vec3 chainOklab(const glm::vec3 &rgb);
glm::vec3 rgbOfChainOklab(const glm::vec3 &lab);

} // namespace quillet
