/*
 * Reads a CSS colour from text and returns it as sRGB-encoded components, or nothing if it cannot
 * be read. readCssColor hands the text to readAnyCssColor, which sends it by its form to hex,
 * named or function; function splits the arguments into Components, checks their units and calls
 * the converter for the colour space. Alpha is accepted where the syntax allows it, but the result
 * does not carry it. Hex, rgb and hsl colours stay within 0..1, whereas Oklab colours may fall
 * outside, and only the final check in readCssColor refuses those that are not finite.
 */
#include "csscolor.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace quillet {

namespace {

// The colour is packed as 0xRRGGBB, and the name must be in lower case, as named lowers its text
// before comparing.
struct NamedColor {
    const char *name;
    unsigned rgb;
};

// CSS Color 4's named colours, sorted for a binary search.
constexpr NamedColor NamedColors[] = {
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32}
};

// Takes doubles so that fractions of a byte survive: 50% in rgb() arrives as 127.5 and gives
// exactly 0.5.
Color fromBytes(double red, double green, double blue)
{
    return Color(float(red / 255.0), float(green / 255.0), float(blue / 255.0), ColorSpace::RGB);
}

std::optional<Color> named(QStringView text)
{
    // CSS names ignore case, while the table is in lower case.
    const QByteArray name = text.toString().toLower().toLatin1();
    // Not in the table, because it is black with an alpha of 0; without the alpha, black is what
    // remains.
    if (name == "transparent")
        return Color(0.0f, 0.0f, 0.0f, ColorSpace::RGB);
    const auto *end = std::end(NamedColors);
    // The search relies on the table's order: an entry added out of place could hide itself or
    // others.
    const auto *found = std::lower_bound(std::begin(NamedColors), end, name,
                                         [](const NamedColor &entry, const QByteArray &key) { return key > entry.name; });
    // lower_bound gives the first name not less than the text, which need not be equal: "greenish"
    // lands on "greenyellow".
    if (found == end || name != found->name)
        return std::nullopt;
    return fromBytes(found->rgb >> 16, (found->rgb >> 8) & 0xff, found->rgb & 0xff);
}

std::optional<Color> hex(QStringView digits)
{
    // The lengths are RGB and RGBA with one or two digits each. Eight digits fill 32 bits, so the
    // number cannot overflow an unsigned.
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    bool ok = false;
    const unsigned value = digits.toUInt(&ok, 16);
    // The number parser also takes a sign or a 0x prefix, which are not hex digits of a colour, so
    // each character is checked as well.
    if (!ok || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return std::isxdigit(c.unicode()) && c.unicode() < 128; }))
        return std::nullopt;
    if (digits.size() <= 4) {
        // Each digit doubled: #f80 is #ff8800. Alpha, if any, is the last.
        const int shift = digits.size() == 4 ? 4 : 0;
        // For #f80, channel 0 shifts by 8 and gets 15 * 17 = 255, channel 1 gets 8 * 17 = 136 and
        // channel 2 gets 0. A fourth digit adds 4 to each shift, which skips the alpha.
        const auto channel = [&](int k) { return double(((value >> (shift + 4 * (2 - k))) & 0xf) * 17); };
        return fromBytes(channel(0), channel(1), channel(2));
    }
    // With eight digits the lowest byte is alpha, so the channels are read from 8 bits higher.
    const int shift = digits.size() == 8 ? 8 : 0;
    const auto channel = [&](int k) { return double((value >> (shift + 8 * (2 - k))) & 0xff); };
    return fromBytes(channel(0), channel(1), channel(2));
}

// A component: a number, a percentage or an angle, or `none`.
struct Component {
    // For none the value stays 0 and the unit empty, so the converters treat it as a plain 0
    // without a case of its own.
    double value = 0.0;
    QString unit;
    bool none = false;
};

// Splits one token into a number and its unit, in lower case. Any letters pass as a unit here;
// degrees, scaled and the rgb check refuse those that do not fit.
std::optional<Component> component(const QString &token)
{
    // An exponent needs digits after its e, so "1e3" is 1000 while "1em" is 1 with the unit "em".
    // The pattern is static so that it is built only once.
    static const QRegularExpression number(
        QStringLiteral(R"(^([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)(%|[a-zA-Z]*)$)"));
    if (token.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return Component{0.0, {}, true};
    const QRegularExpressionMatch match = number.match(token);
    if (!match.hasMatch())
        return std::nullopt;
    const double value = match.captured(1).toDouble();
    // A number such as 1e999 matches the pattern but overflows to infinity.
    if (!std::isfinite(value))
        return std::nullopt;
    return Component{value, match.captured(2).toLower(), false};
}

// An angle in degrees: a bare number is in degrees.
std::optional<double> degrees(const Component &c)
{
    // 90, 90deg, 100grad and 0.25turn all give 90. A percentage is not an angle and falls through
    // to nothing.
    if (c.unit.isEmpty())
        return c.value;
    if (c.unit == QLatin1String("deg"))
        return c.value;
    if (c.unit == QLatin1String("rad"))
        return c.value * 180.0 / std::numbers::pi;
    if (c.unit == QLatin1String("grad"))
        return c.value * 0.9;
    if (c.unit == QLatin1String("turn"))
        return c.value * 360.0;
    return std::nullopt;
}

// A number, or a percentage of `full`; nothing for other units.
std::optional<double> scaled(const Component &c, double full)
{
    if (c.unit.isEmpty())
        return c.value;
    // With a full of 0.4, 50% gives 0.2. Nothing is clamped here; the converters limit what their
    // colour space needs limited.
    if (c.unit == QLatin1String("%"))
        return c.value / 100.0 * full;
    return std::nullopt;
}

// Expects three components whose units are already known to be empty or a percent sign, as any
// other unit would be taken for a plain number.
Color fromRgb(const Component *c)
{
    double channels[3];
    for (int k = 0; k < 3; ++k) {
        // 100% is 255, so 50% becomes 127.5; 120% becomes 306 and is clamped to 255 below.
        const double value = c[k].unit == QLatin1String("%") ? c[k].value * 2.55 : c[k].value;
        channels[k] = std::clamp(value, 0.0, 255.0);
    }
    return fromBytes(channels[0], channels[1], channels[2]);
}

Color fromHsl(double hue, double saturation, double lightness)
{
    // fmod keeps the sign of the hue, so -30 stays -30 and needs the turn added below to become
    // 330.
    hue = std::fmod(hue, 360.0);
    if (hue < 0.0)
        hue += 360.0;
    saturation = std::clamp(saturation, 0.0, 1.0);
    lightness = std::clamp(lightness, 0.0, 1.0);
    // The furthest a channel may lie from the lightness; it is 0 for black, white and greys, where
    // the hue then has no effect.
    const double a = saturation * std::min(lightness, 1.0 - lightness);
    const auto f = [&](double n) {
        const double k = std::fmod(n + hue / 30.0, 12.0);
        // For hsl(120 100% 50%) a is 0.5: red has k = 4 and gives 0, green has k = 0 and gives 1,
        // blue has k = 8 and gives 0.
        return lightness - a * std::max(-1.0, std::min({k - 3.0, 9.0 - k, 1.0}));
    };
    return Color(float(f(0.0)), float(f(8.0)), float(f(4.0)), ColorSpace::RGB);
}

// Oklab's published matrices to linear-light sRGB, in double: CSS Color 4
// defines oklab() through the same space, and a white or a primary given
// there comes back to its 8-bit value exactly.
Color fromOklab(double lightness, double a, double b)
{
    lightness = std::clamp(lightness, 0.0, 1.0);
    // Cubing undoes the cube root in Oklab's definition. The exponent is a whole number, so pow
    // accepts a negative base and keeps its sign.
    const double l = std::pow(lightness + 0.3963377774 * a + 0.2158037573 * b, 3.0);
    const double m = std::pow(lightness - 0.1055613458 * a - 0.0638541728 * b, 3.0);
    const double s = std::pow(lightness - 0.0894841775 * a - 1.2914855480 * b, 3.0);
    // Colours outside the sRGB gamut give values below 0 or above 1 here. They are kept, and
    // linearToSrgb encodes the negative ones by symmetry.
    const double linear[3] = {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
                              -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
                              -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
    return Color(float(linearToSrgb(linear[0])), float(linearToSrgb(linear[1])), float(linearToSrgb(linear[2])),
                 ColorSpace::RGB);
}

std::optional<Color> function(const QString &name, QStringView arguments)
{
    // Commas and the slash before alpha are separators like spaces; which
    // syntax a colour used does not change its value.
    QString spaced = arguments.toString();
    spaced.replace(u',', u' ').replace(u'/', u' ');
    const QStringList tokens = spaced.simplified().split(u' ', Qt::SkipEmptyParts);
    // Three components, or four with alpha: "255, 0, 0 / 50%" becomes four tokens.
    if (tokens.size() != 3 && tokens.size() != 4)
        return std::nullopt;
    // The fourth entry keeps its defaults when there is no alpha, and is looked at only when four
    // tokens were read.
    Component c[4];
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const std::optional<Component> read = component(tokens[k]);
        if (!read)
            return std::nullopt;
        c[k] = *read;
    }
    // Alpha must still be a number, a percentage or none, though its value is then dropped.
    if (tokens.size() == 4 && !c[3].none && !scaled(c[3], 1.0))
        return std::nullopt;
    if (name == QLatin1String("rgb") || name == QLatin1String("rgba")) {
        // Refuses angles and unknown units before fromRgb, which does not check them. Numbers and
        // percentages may be mixed.
        for (int k = 0; k < 3; ++k)
            if (!c[k].unit.isEmpty() && c[k].unit != QLatin1String("%"))
                return std::nullopt;
        return fromRgb(c);
    }
    if (name == QLatin1String("hsl") || name == QLatin1String("hsla")) {
        const std::optional<double> hue = degrees(c[0]);
        const std::optional<double> saturation = scaled(c[1], 100.0);
        const std::optional<double> lightness = scaled(c[2], 100.0);
        if (!hue || !saturation || !lightness)
            return std::nullopt;
        // Percentages of 100 or bare numbers alike: both are percent here.
        return fromHsl(*hue, *saturation / 100.0, *lightness / 100.0);
    }
    // What remains is oklab and oklch, which share their lightness: 100% is 1. Any other name ends
    // in the last return with nothing.
    const std::optional<double> lightness = scaled(c[0], 1.0);
    if (!lightness)
        return std::nullopt;
    if (name == QLatin1String("oklab")) {
        // A percentage of a, b or chroma is taken of 0.4, so -50% gives -0.2.
        const std::optional<double> a = scaled(c[1], 0.4);
        const std::optional<double> b = scaled(c[2], 0.4);
        if (!a || !b)
            return std::nullopt;
        return fromOklab(*lightness, *a, *b);
    }
    if (name == QLatin1String("oklch")) {
        const std::optional<double> chroma = scaled(c[1], 0.4);
        const std::optional<double> hue = degrees(c[2]);
        if (!chroma || !hue)
            return std::nullopt;
        const double radians = *hue * std::numbers::pi / 180.0;
        // A negative chroma would point to the opposite hue, so it is raised to 0, a grey.
        const double clamped = std::max(0.0, *chroma);
        // Chroma and hue are the polar form of a and b: a chroma of 0.1 at 90 degrees has a near 0
        // and b at 0.1.
        return fromOklab(*lightness, clamped * std::cos(radians), clamped * std::sin(radians));
    }
    return std::nullopt;
}

std::optional<Color> readAnyCssColor(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'#'))
        return hex(text.mid(1));
    // Without a parenthesis the text can only be a name.
    const qsizetype open = text.indexOf(u'(');
    if (open < 0)
        return named(text);
    if (!text.endsWith(u')'))
        return std::nullopt;
    const QString name = text.left(open).trimmed().toString().toLower();
    // The 2 stands for the two parentheses: "rgb(1 2 3)" has 10 characters with the opening one at
    // 3, which leaves the 5 of "1 2 3".
    const QStringView inside = text.mid(open + 1, text.size() - open - 2);
    // Nested functions such as calc() are not evaluated, so they are refused here.
    if (inside.contains(u'(') || inside.contains(u')'))
        return std::nullopt;
    return function(name, inside);
}

} // namespace

// Encodes linear light as sRGB. The negative branch matters for fromOklab, whose channels can be
// below 0, where pow with a fractional exponent would give NaN.
double linearToSrgb(double c)
{
    if (c < 0.0)
        return -linearToSrgb(-c);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

std::optional<Color> readCssColor(QStringView text)
{
    // Oklab's cube takes a huge but finite a or b beyond a float.
    std::optional<Color> color = readAnyCssColor(text);
    // Components outside 0..1 pass; only infinities and NaN, which arises when infinite terms
    // cancel, are refused.
    if (color && !(std::isfinite(color->_color.r) && std::isfinite(color->_color.g) && std::isfinite(color->_color.b)))
        return std::nullopt;
    return color;
}

} // namespace quillet
