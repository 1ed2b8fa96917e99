/*
 * Turns the text of a CSS colour into an sRGB-encoded Color, or into nothing when it is not one
 * this code reads. readCssColor() sends the text to the hex, keyword or function reader; a
 * function's arguments are split into tokens, read as components and converted, the wide spaces by
 * way of linear light and XYZ. Alpha is checked but not kept, and colours sRGB cannot show may
 * leave with channels outside 0 to 1. readCssOklch() returns the written numbers instead,
 * cssOklchColor() turns such numbers into a colour, and whyNoCssColor() words the reason for a
 * refusal.
 */
#include "core/css/csscolor.h"

#include "core/css/cssnumber.h"
#include "core/colormath/cylindrical.h"
#include "core/colormath/oklab.h"
#include "core/colormath/srgbcurve.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>
#include <vector>

namespace quillet {

namespace {

// The name is in lower case and the colour is 0xRRGGBB. A new entry has to go in at its place by
// byte order, or the binary search in named() may miss it and its neighbours.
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

// Takes channels from 0 to 255, fractions included, and does not round them: 127.5 becomes 0.5.
Color fromBytes(double red, double green, double blue)
{
    return Color(float(red / 255.0), float(green / 255.0), float(blue / 255.0), ColorSpace::RGB);
}

// CSS Color 4's system colours (with the deprecated ones): the desktop's
// theme gives them, so a gradient file cannot.
constexpr const char *SystemColors[] = {
    "accentcolor", "accentcolortext", "activeborder", "activecaption", "activetext", "appworkspace", "background",
    "buttonborder", "buttonface", "buttonhighlight", "buttonshadow", "buttontext", "canvas", "canvastext",
    "captiontext", "field", "fieldtext", "graytext", "highlight", "highlighttext", "inactiveborder",
    "inactivecaption", "inactivecaptiontext", "infobackground", "infotext", "linktext", "mark", "marktext", "menu",
    "menutext", "scrollbar", "selecteditem", "selecteditemtext", "threeddarkshadow", "threedface",
    "threedhighlight", "threedlightshadow", "threedshadow", "visitedtext", "window", "windowframe", "windowtext"};

std::optional<Color> named(QStringView text)
{
    const std::optional<QString> lower = asciiLower(text);
    if (!lower)
        return std::nullopt;
    const QByteArray name = lower->toLatin1();
    // Transparent is black with alpha 0 in CSS. Alpha is not kept, so black is what remains.
    if (name == "transparent")
        return Color(0.0f, 0.0f, 0.0f, ColorSpace::RGB);
    const auto *end = std::end(NamedColors);
    // Finds the first entry that is not less than the name. That may be a different, later name or
    // the end of the table, hence the check for equality after it.
    const auto *found = std::lower_bound(std::begin(NamedColors), end, name,
                                         [](const NamedColor &entry, const QByteArray &key) { return key > entry.name; });
    if (found == end || name != found->name)
        return std::nullopt;
    return fromBytes(found->rgb >> 16, (found->rgb >> 8) & 0xff, found->rgb & 0xff);
}

// Takes the digits without the "#". The fourth digit, or the fourth pair, is alpha and has to be
// valid, but it is shifted out of the way and not returned.
std::optional<Color> hex(QStringView digits)
{
    if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    bool ok = false;
    const unsigned value = digits.toUInt(&ok, 16);
    // toUInt() alone is too lenient: in base 16 it also takes a "0x" prefix or a sign, so "0x1"
    // would pass as three digits.
    if (!ok || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return std::isxdigit(c.unicode()) && c.unicode() < 128; }))
        return std::nullopt;
    if (digits.size() <= 4) {
        // Each digit doubled: #f80 is #ff8800. Alpha, if any, is the last.
        const int shift = digits.size() == 4 ? 4 : 0;
        // Doubling a digit is multiplying it by 17: 8 gives 136, which is 0x88, and f gives 255.
        // For "f80c" the shift is 4, so the red digit sits 4 + 4 * 2 = 12 bits up.
        const auto channel = [&](int k) { return double(((value >> (shift + 4 * (2 - k))) & 0xf) * 17); };
        return fromBytes(channel(0), channel(1), channel(2));
    }
    const int shift = digits.size() == 8 ? 8 : 0;
    // Eight digits fill 32 bits, which an unsigned holds. Red then sits 8 + 8 * 2 = 24 bits up, or
    // 16 without alpha.
    const auto channel = [&](int k) { return double((value >> (shift + 8 * (2 - k))) & 0xff); };
    return fromBytes(channel(0), channel(1), channel(2));
}

// A component: a number, a percentage or an angle, or `none`.
struct Component {
    double value = 0.0;
    QString unit;
    // `none` also leaves value at 0 and the unit empty, so the conversions treat it as a plain 0
    // without asking for this flag.
    bool none = false;
};

// Reads one token. Whether its unit makes sense depends on the place it stands in, so that is left
// to degrees(), scaled() and function().
std::optional<Component> component(QStringView token)
{
    if (asciiLower(token) == QLatin1String("none"))
        return Component{0.0, {}, true};
    const std::optional<CssDimension> read = readCssDimension(token);
    if (!read)
        return std::nullopt;
    return Component{read->value, read->unit, false};
}

// An angle in degrees: a bare number is in degrees.
std::optional<double> degrees(const Component &c)
{
    // Examples of the units: 0.5turn and 200grad are both 180 degrees. A percentage is no angle
    // and gives nothing.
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

// An angle reduced to [0, 360) in degrees, where the reduction is exact: a
// hue of 1e15 degrees turned into radians first would lose the turn it
// ends on.
double reducedDegrees(double hue)
{
    // fmod keeps the sign of its first argument: -30 stays -30 and becomes 330 below, while 750
    // becomes 30.
    hue = std::fmod(hue, 360.0);
    return hue < 0.0 ? hue + 360.0 : hue;
}

// A number, or a percentage of `full`; nothing for other units.
std::optional<double> scaled(const Component &c, double full)
{
    // With a `full` of 125, "40%" gives 50 and a bare "40" gives 40. Nothing is clamped here, so
    // the callers hold the ranges they need.
    if (c.unit.isEmpty())
        return c.value;
    if (c.unit == QLatin1String("%"))
        return c.value / 100.0 * full;
    return std::nullopt;
}

// Expects three components whose units function() has already limited to none or "%". 50% gives
// 127.5 and 300 is held to 255, so rgb() cannot leave the range of sRGB.
Color fromRgb(const Component *c)
{
    double channels[3];
    for (int k = 0; k < 3; ++k) {
        const double value = c[k].unit == QLatin1String("%") ? c[k].value * 2.55 : c[k].value;
        channels[k] = std::clamp(value, 0.0, 255.0);
    }
    return fromBytes(channels[0], channels[1], channels[2]);
}

// Takes channels that already went through the sRGB curve, on the scale of 0 to 1, and passes them
// on unclamped: color(srgb 1.2 0 0) keeps its 1.2 for red.
Color encoded(const std::array<double, 3> &rgb)
{
    return Color(float(rgb[0]), float(rgb[1]), float(rgb[2]), ColorSpace::RGB);
}

Color fromHwb(double hue, double white, double black)
{
    return encoded(hwbToRgb(hue, white, black));
}

using Matrix = RowMatrix;
using Vector = std::array<double, 3>;

// CSS Color 4's published matrices, in double, as its sample code gives
// them (rational where it gives them so).
constexpr Matrix XyzD65ToLinearSrgb = {{{12831.0 / 3959.0, -329.0 / 214.0, -1974.0 / 3959.0},
                                        {-851781.0 / 878810.0, 1648619.0 / 878810.0, 36519.0 / 878810.0},
                                        {705.0 / 12673.0, -2585.0 / 12673.0, 705.0 / 667.0}}};
constexpr Matrix LinearP3ToXyzD65 = {{{608311.0 / 1250200.0, 189793.0 / 714400.0, 198249.0 / 1000160.0},
                                      {35783.0 / 156275.0, 247089.0 / 357200.0, 198249.0 / 2500400.0},
                                      {0.0, 32229.0 / 714400.0, 5220557.0 / 5000800.0}}};
constexpr Matrix LinearA98ToXyzD65 = {{{573536.0 / 994567.0, 263643.0 / 1420810.0, 187206.0 / 994567.0},
                                       {591459.0 / 1989134.0, 6239551.0 / 9945670.0, 374412.0 / 4972835.0},
                                       {53769.0 / 1989134.0, 351524.0 / 4972835.0, 4929758.0 / 4972835.0}}};
constexpr Matrix LinearRec2020ToXyzD65 = {{{63426534.0 / 99577255.0, 20160776.0 / 139408157.0, 47086771.0 / 278816314.0},
                                           {26158966.0 / 99577255.0, 472592308.0 / 697040785.0, 8267143.0 / 139408157.0},
                                           {0.0, 19567812.0 / 697040785.0, 295819943.0 / 278816314.0}}};
// This space has a D50 white, unlike the ones above, so its result must go through fromXyzD50().
// Its rows add up to the D50 white below: 0.9643, 1 and 0.8251.
constexpr Matrix LinearProPhotoToXyzD50 = {{{0.79776664490064230, 0.13518129740053308, 0.03134773412839220},
                                            {0.28807482881940130, 0.71183523424187300, 0.00008993693872564},
                                            {0.0, 0.0, 0.82510460251046020}}};
// Bradford's chromatic adaptation from D50 to D65.
constexpr Matrix D50ToD65 = {{{0.955473421488075, -0.02309845494876471, 0.06325924320057072},
                              {-0.0283697093338637, 1.0099953980813041, 0.021041441191917323},
                              {0.012314014864481998, -0.020507649298898964, 1.330365926242124}}};
// Made from the chromaticity x = 0.3457, y = 0.3585 with Y set to 1: X = x / y = 0.9643 and Z = (1
// - x - y) / y = 0.8251.
constexpr Vector D50White = {0.3457 / 0.3585, 1.0, (1.0 - 0.3457 - 0.3585) / 0.3585};

// Linear light in, encoded channels out. A colour outside sRGB's gamut arrives with values below 0
// or above 1, and they are not clamped on the way.
Color fromLinearSrgb(const Vector &linear)
{
    return encoded({linearToSrgb(linear[0]), linearToSrgb(linear[1]), linearToSrgb(linear[2])});
}

Color fromXyzD65(const Vector &xyz)
{
    return fromLinearSrgb(times(XyzD65ToLinearSrgb, xyz));
}

Color fromXyzD50(const Vector &xyz)
{
    // The white points have to agree before the sRGB matrix is applied, as that one expects D65.
    // Without this step a D50 white would come out yellowish.
    return fromXyzD65(times(D50ToD65, xyz));
}

// CIE Lab (D50) as CSS Color 4 defines lab().
Color fromLab(double lightness, double a, double b)
{
    // Kappa * Epsilon is 8, the lightness where the cube and the straight part meet: (24 / 116)^3
    // and 8 / 903.3 are both 0.008856. Lightness 100 with a and b at 0 makes f0, f1 and f2 equal
    // to 1, which is the D50 white itself.
    constexpr double Kappa = 24389.0 / 27.0;
    constexpr double Epsilon = 216.0 / 24389.0;
    const double f1 = (lightness + 16.0) / 116.0;
    const double f0 = a / 500.0 + f1;
    const double f2 = f1 - b / 200.0;
    // The test is on the cube, as the split point is given for that; below it the straight part
    // keeps the slope finite near black.
    const auto cubeOr = [&](double f) { return f * f * f > Epsilon ? f * f * f : (116.0 * f - 16.0) / Kappa; };
    const double y = lightness > Kappa * Epsilon ? f1 * f1 * f1 : lightness / Kappa;
    return fromXyzD50({cubeOr(f0) * D50White[0], y * D50White[1], cubeOr(f2) * D50White[2]});
}

// A transfer curve extended to negative values by symmetry, as CSS does.
template <typename Curve>
Vector decoded(const Vector &encodedValues, Curve curve)
{
    Vector linear;
    for (int k = 0; k < 3; ++k) {
        const double c = encodedValues[std::size_t(k)];
        // The curve itself sees no negative value. std::pow() of a negative base with a fractional
        // exponent is NaN, which would spoil the channel.
        linear[std::size_t(k)] = c < 0.0 ? -curve(-c) : curve(c);
    }
    return linear;
}

// color(): a predefined space, three components (numbers, or percentages
// of 1).
std::optional<Color> fromPredefined(const QString &space, const Vector &c)
{
    // The space name must be in lower case. The srgb values are encoded already and go out as they
    // are; the other RGB spaces are decoded with their own curve, then taken to XYZ and from there
    // to sRGB.
    if (space == QLatin1String("srgb"))
        return encoded(c);
    if (space == QLatin1String("srgb-linear"))
        return fromLinearSrgb(c);
    if (space == QLatin1String("display-p3"))
        return fromXyzD65(times(LinearP3ToXyzD65, decoded(c, srgbToLinear)));
    if (space == QLatin1String("a98-rgb"))
        return fromXyzD65(times(LinearA98ToXyzD65, decoded(c, [](double v) { return std::pow(v, 563.0 / 256.0); })));
    if (space == QLatin1String("prophoto-rgb"))
        return fromXyzD50(times(LinearProPhotoToXyzD50, decoded(c, [](double v) {
                                    // Both parts give 1 / 512 at the split point of 1 / 32, so the
                                    // curve has no step: (1 / 32) / 16 and (1 / 32)^1.8 are equal.
                                    return v <= 16.0 / 512.0 ? v / 16.0 : std::pow(v, 1.8);
                                })));
    if (space == QLatin1String("rec2020"))
        return fromXyzD65(times(LinearRec2020ToXyzD65, decoded(c, [](double v) {
                                    // Beta is on the linear side, so it is multiplied by 4.5 to
                                    // compare with the encoded value: up to about 0.0812 the curve
                                    // is a straight line. These long constants make the two parts
                                    // meet.
                                    constexpr double Alpha = 1.09929682680944;
                                    constexpr double Beta = 0.018053968510807;
                                    return v < Beta * 4.5 ? v / 4.5 : std::pow((v + Alpha - 1.0) / Alpha, 1.0 / 0.45);
                                })));
    if (space == QLatin1String("xyz") || space == QLatin1String("xyz-d65"))
        return fromXyzD65(c);
    if (space == QLatin1String("xyz-d50"))
        return fromXyzD50(c);
    return std::nullopt;
}

// Oklab's published matrices to linear-light sRGB, in double: CSS Color 4
// defines oklab() through the same space, and a white or a primary given
// there comes back to its 8-bit value exactly.
Color fromOklab(double lightness, double a, double b)
{
    // Lightness outside the range is held, so 120% reads as 1. The a and b axes are left as they
    // are and can put the result outside sRGB.
    lightness = std::clamp(lightness, 0.0, 1.0);
    const glm::dvec3 light = lightOfOklab({lightness, a, b});
    return fromLinearSrgb({light.x, light.y, light.z});
}

// The components of a colour function, in either of CSS's two syntaxes:
// commas between exactly three or four values, none missing and no `none`
// (the legacy one, rgb() and hsl() only); or three values apart by white
// space, then optionally "/" and alpha. Anything between the two is
// refused, as browsers refuse it.
bool isCssWhiteSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// The result holds three strings, or four with alpha last, and function() relies on that for its
// array of four. The strings are not yet known to be numbers.
std::optional<std::vector<QString>> componentTokens(QStringView arguments, bool legacyAllowed)
{
    std::vector<QString> tokens;
    // Only CSS's white space separates: a no-break space is part of a token.
    if (std::any_of(arguments.begin(), arguments.end(), [](QChar c) { return c.isSpace() && !isCssWhiteSpace(c); }))
        return std::nullopt;
    if (arguments.contains(u',')) {
        if (!legacyAllowed || arguments.contains(u'/'))
            return std::nullopt;
        // split() keeps empty pieces, so "1,,2" and a trailing comma are refused by the check for
        // an empty value. White space left after trimming means two values without a comma, as in
        // "1 2, 3, 4".
        for (const QStringView piece : arguments.split(u',')) {
            const QStringView value = piece.trimmed();
            if (value.isEmpty() || std::any_of(value.begin(), value.end(), [](QChar c) { return c.isSpace(); }))
                return std::nullopt;
            if (asciiLower(value) == QLatin1String("none"))
                return std::nullopt;
            tokens.push_back(value.toString());
        }
        if (tokens.size() != 3 && tokens.size() != 4)
            return std::nullopt;
        return tokens;
    }
    QString spaced = arguments.toString();
    // The slash may stand without spaces: "1 2 3/0.5" becomes "1 2 3 / 0.5" and so five words.
    spaced.replace(u'/', QLatin1String(" / "));
    const QStringList words = spaced.simplified().split(u' ', Qt::SkipEmptyParts);
    // "1 / 2" is three words as well, hence the look for a slash.
    if (words.size() == 3 && !words.contains(QLatin1String("/")))
        return std::vector<QString>(words.begin(), words.end());
    // The slash is a word of its own here and is left out of the result. The count refuses a
    // second one, as in "1 / 2 / 3".
    if (words.size() == 5 && words[3] == QLatin1String("/") && words.count(QLatin1String("/")) == 1)
        return std::vector<QString>{words[0], words[1], words[2], words[4]};
    return std::nullopt;
}

// The a and b axes of Lab and Oklab from the second and third components:
// as given (percentages of `full`), or as chroma (a percentage of `full`,
// negative held to 0) and hue.
std::optional<std::pair<double, double>> rectangular(const Component *c, double full)
{
    // The first component is the lightness and is left to the caller. In lab(), where `full` is
    // 125, "40% -20%" gives 50 and -25.
    const std::optional<double> a = scaled(c[1], full);
    const std::optional<double> b = scaled(c[2], full);
    if (!a || !b)
        return std::nullopt;
    return std::pair{*a, *b};
}

std::optional<std::pair<double, double>> polar(const Component *c, double full)
{
    const std::optional<double> chroma = scaled(c[1], full);
    const std::optional<double> hue = degrees(c[2]);
    if (!chroma || !hue)
        return std::nullopt;
    // The hue is reduced while still in degrees, before pi brings in rounding. For lch(50 20%
    // 90deg) the chroma is 20% of 150 = 30, and the pair is 0 and 30 but for rounding.
    const double radians = reducedDegrees(*hue) * std::numbers::pi / 180.0;
    const double clamped = std::max(0.0, *chroma);
    return std::pair{clamped * std::cos(radians), clamped * std::sin(radians)};
}

// Expects `name` in lower case and the text between the parentheses. The order matters: split,
// read and check the components first, then judge the units by function, then convert.
std::optional<Color> function(const QString &name, QStringView arguments)
{
    QString space;
    if (name == QLatin1String("color")) {
        // The space comes first: color(display-p3 1 0 0 / 0.5).
        const QStringView trimmed = arguments.trimmed();
        // The name ends at white space or at a slash, and what is left goes on as the arguments: "
        // 1 0 0 / 0.5" in the example.
        qsizetype end = 0;
        while (end < trimmed.size() && !trimmed[end].isSpace() && trimmed[end] != u'/')
            ++end;
        const std::optional<QString> read = asciiLower(trimmed.left(end));
        if (!read)
            return std::nullopt;
        space = *read;
        arguments = trimmed.mid(end);
    }
    const bool legacy = name == QLatin1String("rgb") || name == QLatin1String("rgba") || name == QLatin1String("hsl")
                        || name == QLatin1String("hsla");
    const std::optional<std::vector<QString>> tokens = componentTokens(arguments, legacy);
    if (!tokens)
        return std::nullopt;
    // Without alpha the fourth stays at its default and is not looked at again.
    Component c[4];
    for (std::size_t k = 0; k < tokens->size(); ++k) {
        const std::optional<Component> read = component((*tokens)[k]);
        if (!read)
            return std::nullopt;
        c[k] = *read;
    }
    // Alpha may be a number, a percentage or `none`. It does not reach the result, but a wrong
    // one, such as an angle, makes the whole colour invalid.
    if (tokens->size() == 4 && !c[3].none && !scaled(c[3], 1.0))
        return std::nullopt;
    // The legacy (comma) syntax is stricter than the modern one: rgb()
    // takes three numbers or three percentages, not a mixture; hsl() takes
    // percentages for saturation and lightness.
    const bool commas = arguments.contains(u',');
    if (name == QLatin1String("rgb") || name == QLatin1String("rgba")) {
        for (int k = 0; k < 3; ++k)
            if (!c[k].unit.isEmpty() && c[k].unit != QLatin1String("%"))
                return std::nullopt;
        // Equal units mean that all three are bare or all three are percentages. "rgb(10, 20%,
        // 30)" fails here, while "rgb(10 20% 30)" passes.
        if (commas && !(c[0].unit == c[1].unit && c[1].unit == c[2].unit))
            return std::nullopt;
        return fromRgb(c);
    }
    // Of the functions that get this far only hsl() and hsla() can have commas, as
    // componentTokens() refused them for the rest.
    if (commas && (c[1].unit != QLatin1String("%") || c[2].unit != QLatin1String("%")))
        return std::nullopt;
    if (name == QLatin1String("hsl") || name == QLatin1String("hsla") || name == QLatin1String("hwb")) {
        const std::optional<double> hue = degrees(c[0]);
        // A bare 50 and "50%" both give 50 here, and the division by 100 below makes 0.5 of
        // either.
        const std::optional<double> second = scaled(c[1], 100.0);
        const std::optional<double> third = scaled(c[2], 100.0);
        if (!hue || !second || !third)
            return std::nullopt;
        // Percentages of 100 or bare numbers alike: both are percent here.
        if (name == QLatin1String("hwb"))
            return fromHwb(*hue, *second / 100.0, *third / 100.0);
        return encoded(hslToRgb(*hue, *second / 100.0, *third / 100.0));
    }
    if (name == QLatin1String("color")) {
        Vector values;
        for (int k = 0; k < 3; ++k) {
            const std::optional<double> value = scaled(c[k], 1.0);
            if (!value)
                return std::nullopt;
            values[std::size_t(k)] = *value;
        }
        return fromPredefined(space, values);
    }
    if (name == QLatin1String("lab") || name == QLatin1String("lch")) {
        const std::optional<double> lightness = scaled(c[0], 100.0);
        // The functions share the lightness and differ in the other two. The full scale is 125 for
        // an axis and 150 for chroma, as CSS defines 100% for them.
        const auto ab = name == QLatin1String("lab") ? rectangular(c, 125.0) : polar(c, 150.0);
        if (!lightness || !ab)
            return std::nullopt;
        return fromLab(std::clamp(*lightness, 0.0, 100.0), ab->first, ab->second);
    }
    if (name == QLatin1String("oklab") || name == QLatin1String("oklch")) {
        const std::optional<double> lightness = scaled(c[0], 1.0);
        // Lightness runs from 0 to 1 here, not to 100 as in lab(), and 100% is 0.4 for the axes
        // and the chroma alike. fromOklab() clamps the lightness.
        const auto ab = name == QLatin1String("oklab") ? rectangular(c, 0.4) : polar(c, 0.4);
        if (!lightness || !ab)
            return std::nullopt;
        return fromOklab(*lightness, ab->first, ab->second);
    }
    return std::nullopt;
}

// The first character and the first parenthesis decide the reader: "#" means hex digits, no "("
// means a keyword, the rest is a function.
std::optional<Color> readAnyCssColor(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'#'))
        return hex(text.mid(1));
    const qsizetype open = text.indexOf(u'(');
    if (open < 0)
        return named(text);
    if (!text.endsWith(u')'))
        return std::nullopt;
    const std::optional<QString> name = asciiLower(text.left(open).trimmed());
    if (!name)
        return std::nullopt;
    // For "rgb(1 2 3)" open is 3 and the size 10, so 5 characters remain. The length cannot be
    // negative, because the "(" is there and the last character is ")".
    const QStringView inside = text.mid(open + 1, text.size() - open - 2);
    // A nested parenthesis means calc(), var() or the like, which is not computed here.
    // whyNoCssColor() has the words for it.
    if (inside.contains(u'(') || inside.contains(u')'))
        return std::nullopt;
    return function(*name, inside);
}

} // namespace

std::optional<Color> readCssColor(QStringView text)
{
    // Oklab's cube takes a huge but finite a or b beyond a float.
    std::optional<Color> color = readAnyCssColor(text);
    // One channel that is infinite or NaN refuses the colour, so callers can count on finite
    // numbers.
    if (color && !(std::isfinite(color->_color.r) && std::isfinite(color->_color.g) && std::isfinite(color->_color.b)))
        return std::nullopt;
    return color;
}

// Gives the numbers as written, so a grey keeps its hue and `none` can be told from 0. Nothing is
// clamped or reduced: oklch(120% -0.1 750) gives 1.2, -0.1 and 750, and it is cssOklchColor() that
// holds them.
std::optional<CssLch> readCssOklch(QStringView text)
{
    text = text.trimmed();
    const qsizetype open = text.indexOf(u'(');
    // readCssColor() comes last because it does the full work. It vouches for the parts that are
    // not looked at below, alpha among them.
    if (open < 0 || !text.endsWith(u')') || asciiLower(text.left(open).trimmed()) != QLatin1String("oklch") || !readCssColor(text))
        return std::nullopt;
    const std::optional<std::vector<QString>> tokens = componentTokens(text.mid(open + 1, text.size() - open - 2), false);
    if (!tokens)
        return std::nullopt;
    CssLch read;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::optional<Component> c = component((*tokens)[k]);
        if (!c)
            return std::nullopt;
        read.missing[k] = c->none;
        // "70% 50% 0.5turn" gives 0.7, 0.2 and 180. A missing component has value 0 and passes
        // each of the conversions.
        const std::optional<double> value = k == 2 ? degrees(*c) : scaled(*c, k == 0 ? 1.0 : 0.4);
        if (!value)
            return std::nullopt;
        read.lch[k] = *value;
    }
    return read;
}

// Follows the same steps as the reader does for oklch(): hue reduced in degrees, negative chroma
// held to 0, lightness clamped in fromOklab(). Unlike readCssColor() it does not check that the
// channels are finite.
Color cssOklchColor(double lightness, double chroma, double hue)
{
    const double radians = reducedDegrees(hue) * std::numbers::pi / 180.0;
    chroma = std::max(0.0, chroma);
    return fromOklab(lightness, chroma * std::cos(radians), chroma * std::sin(radians));
}

// For a text that readCssColor() refused. An empty result means there is no special reason to
// give; it does not mean the text is a colour, as the text is not parsed here.
std::optional<QString> whyNoCssColor(QStringView text)
{
    std::optional<QString> word = asciiLower(text.trimmed());
    // Falls back to the text as it stands, so that one asciiLower() cannot lower still reaches the
    // checks for escapes and functions.
    if (!word)
        word = text.trimmed().toString();
    if (*word == QLatin1String("currentcolor"))
        return QStringLiteral("\"%1\" is the colour of the element it styles, which a gradient alone does not have")
            .arg(text.trimmed().toString());
    if (std::find_if(std::begin(SystemColors), std::end(SystemColors), [&](const char *name) { return *word == QLatin1String(name); })
        != std::end(SystemColors))
        return QStringLiteral("\"%1\" is a system colour, which the desktop's theme gives").arg(text.trimmed().toString());
    // What browsers read and this reader does not: named, so that the
    // refusal says what to write instead.
    const QString shown = text.trimmed().left(60).toString();
    // Checked ahead of the functions, because an escape may sit in the function's name and keep it
    // from being recognised.
    if (word->contains(u'\\'))
        return QStringLiteral("\"%1\" holds a CSS escape, which is not read here; write the characters themselves").arg(shown);
    const qsizetype open = word->indexOf(u'(');
    static const QStringList Functions = {QStringLiteral("rgb"), QStringLiteral("rgba"), QStringLiteral("hsl"),
                                          QStringLiteral("hsla"), QStringLiteral("hwb"), QStringLiteral("lab"),
                                          QStringLiteral("lch"), QStringLiteral("oklab"), QStringLiteral("oklch"),
                                          QStringLiteral("color")};
    // Neither a plain word nor an unknown function gets a reason, so the messages below speak only
    // of colour functions that this code would otherwise read.
    if (open <= 0 || !Functions.contains(word->left(open).trimmed()))
        return std::nullopt;
    if (word->mid(open + 1).trimmed().startsWith(QLatin1String("from ")))
        return QStringLiteral("\"%1\" is a relative colour, which is not read here; write the colour it makes").arg(shown);
    // `word` is in lower case where that was possible, so "CALC(" is found too.
    if (word->contains(QLatin1String("calc(")) || word->contains(QLatin1String("var(")))
        return QStringLiteral("\"%1\" computes a component (calc() or var()), which is not read here; write its value").arg(shown);
    return std::nullopt;
}

} // namespace quillet
