#include "core/colorgradient.h"
#include "core/colormath/srgbcurve.h"
#include "core/css/csscolor.h"
#include "core/css/cssnumber.h"

#include <QColor>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>

namespace {

struct CssCase {
    const char *text;
    std::optional<std::array<double, 3>> rgb; // 0..255; nothing: refused
    double tolerance = 0.0;
};

class CssColors : public ::testing::TestWithParam<CssCase> {};

TEST_P(CssColors, ReadToStopValues)
{
    const CssCase &c = GetParam();
    const std::optional<Color> read = quillet::readCssColor(QString::fromUtf8(c.text));
    if (!c.rgb) {
        EXPECT_FALSE(read) << c.text << " read as " << read->toString();
        return;
    }
    ASSERT_TRUE(read) << c.text;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(read->_color[k] * 255.0, (*c.rgb)[std::size_t(k)], c.tolerance + 1e-4) << c.text << " channel " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CssColors,
    ::testing::Values(
        CssCase{"#f80", {{255, 136, 0}}}, CssCase{"#F808", {{255, 136, 0}}}, CssCase{"#123456", {{18, 52, 86}}},
        CssCase{"#12345678", {{18, 52, 86}}}, CssCase{"  #abcdef  ", {{171, 205, 239}}},
        CssCase{"rgb(255, 128, 0)", {{255, 128, 0}}}, CssCase{"rgba(255,128,0,0.5)", {{255, 128, 0}}},
        CssCase{"rgb(255 128 0 / 50%)", {{255, 128, 0}}}, CssCase{"RGB(100%, 50%, 0%)", {{255, 127.5, 0}}},
        CssCase{"rgb(300 -5 12.5)", {{255, 0, 12.5}}}, CssCase{"rgb(none 0 0)", {{0, 0, 0}}},
        CssCase{"hsl(120, 100%, 50%)", {{0, 255, 0}}}, CssCase{"hsl(0.5turn 100% 25%)", {{0, 127.5, 127.5}}},
        CssCase{"hsla(-120deg, 100%, 50%, 0.3)", {{0, 0, 255}}}, CssCase{"hsl(3.14159265rad 100 50)", {{0, 255, 255}}, 1e-3},
        CssCase{"rebeccapurple", {{102, 51, 153}}}, CssCase{"DarkSlateGrey", {{47, 79, 79}}},
        CssCase{"transparent", {{0, 0, 0}}},
        // Oklab and OkLCh of CSS Color 4: white, black and sRGB red.
        CssCase{"oklab(1 0 0)", {{255, 255, 255}}, 0.01}, CssCase{"oklab(0% 0 0)", {{0, 0, 0}}},
        CssCase{"oklch(0.627955 0.257683 29.2339)", {{255, 0, 0}}, 0.02},
        CssCase{"oklab(62.7955% 56.2% 31.4%)", {{254.94, 0.53, 1.03}}, 0.05},
        // Outside sRGB: kept, not clamped (a green beyond the gamut).
        CssCase{"oklch(0.9 0.4 140)", {{-100.08, 275.97, -118.43}}, 0.1},
        CssCase{"oklab(0.5 1e200 0)", std::nullopt}, CssCase{"currentColor", std::nullopt}, CssCase{"#12", std::nullopt}, CssCase{"#ggg", std::nullopt},
        CssCase{"rgb(1, 2)", std::nullopt}, CssCase{"rgb(1px 2 3)", std::nullopt},
        CssCase{"rgb(1 2 3", std::nullopt}, CssCase{"notacolour", std::nullopt}, CssCase{"", std::nullopt}));

// CSS Color 4's other spaces, at points whose sRGB is known apart from the
// matrices: greys and whites, sRGB's red given in XYZ, and display-p3's
// red, which lies outside sRGB and is kept there.
INSTANTIATE_TEST_SUITE_P(
    OtherSpaces, CssColors,
    ::testing::Values(
        CssCase{"hwb(120 0% 0%)", {{0, 255, 0}}}, CssCase{"hwb(240deg 20% 20%)", {{51, 51, 204}}},
        CssCase{"hwb(0 60% 60% / 0.5)", {{127.5, 127.5, 127.5}}}, CssCase{"HWB(90 100 0)", {{255, 255, 255}}},
        CssCase{"lab(50 0 0)", {{118.93, 118.93, 118.93}}, 0.05}, CssCase{"lab(100% 0 0)", {{255, 255, 255}}, 0.05},
        CssCase{"lab(0 0 0)", {{0, 0, 0}}}, CssCase{"lch(50% 0 120)", {{118.93, 118.93, 118.93}}, 0.05},
        CssCase{"lab(150 0 0)", {{255, 255, 255}}, 0.05}, // lightness clamped to 100
        CssCase{"color(srgb 0.5 20% 1)", {{127.5, 51, 255}}}, CssCase{"color(srgb-linear 0.5 0.5 0.5 / 1)", {{187.52, 187.52, 187.52}}, 0.05},
        CssCase{"color(display-p3 1 0 0)", {{278.72, -57.80, -38.27}}, 0.3},
        CssCase{"color(display-p3 1 1 1)", {{255, 255, 255}}, 0.01}, CssCase{"color(a98-rgb 1 1 1)", {{255, 255, 255}}, 0.05},
        CssCase{"color(prophoto-rgb 1 1 1)", {{255, 255, 255}}, 0.05}, CssCase{"color(rec2020 1 1 1)", {{255, 255, 255}}, 0.05},
        CssCase{"color(rec2020 0 0 0)", {{0, 0, 0}}}, CssCase{"color(xyz 0.412391 0.212639 0.019331)", {{255, 0, 0}}, 0.05},
        CssCase{"color(xyz-d65 0.412391 0.212639 0.019331)", {{255, 0, 0}}, 0.05},
        CssCase{"color(xyz-d50 0.9642957 1 0.8251046)", {{255, 255, 255}}, 0.05},
        CssCase{"color(XYZ-D50 0.9642957 1 0.8251046)", {{255, 255, 255}}, 0.05},
        // What browsers refuse.
        CssCase{"color(rec2021 1 1 1)", std::nullopt}, CssCase{"color(srgb 1 1)", std::nullopt},
        CssCase{"color(srgb, 1, 1, 1)", std::nullopt}, CssCase{"hwb(120, 0%, 0%)", std::nullopt},
        CssCase{"rgb(1, 2, 3,)", std::nullopt}, CssCase{"rgb(1,, 2, 3)", std::nullopt}, CssCase{"rgb(1, 2 3)", std::nullopt},
        CssCase{"rgb(1 2 3 4)", std::nullopt}, CssCase{"rgb(1 2 3 / 4 / 5)", std::nullopt}, CssCase{"rgb(5. 0 0)", std::nullopt},
        CssCase{"rgb(none, 0, 0)", std::nullopt}, CssCase{"rgb(1, 2, 3 / 0.5)", std::nullopt}, CssCase{"rgb(1e 0 0)", std::nullopt},
        CssCase{"rgb(1 2 3/0.5)", {{1, 2, 3}}}, CssCase{"rgb(.5 +1 1e1)", {{0.5, 1, 10}}},
        // Whiteness and blackness above 1 together give the grey of their
        // ratio before either is held to 1; legacy syntax does not mix
        // numbers and percentages, and takes percentages in hsl(); only
        // CSS's white space separates.
        CssCase{"hwb(120 20% 130%)", {{34, 34, 34}}}, CssCase{"hwb(0 -10% 50%)", {{127.5, 0, 0}}},
        CssCase{"rgb(255, 50%, 0)", std::nullopt}, CssCase{"rgb(100%, 50%, 0%)", {{255, 127.5, 0}}},
        CssCase{"rgb(255 50% 0)", {{255, 127.5, 0}}}, CssCase{"hsl(120, 50, 50)", std::nullopt},
        CssCase{"hsl(120 50 50)", {{63.75, 191.25, 63.75}}}, CssCase{"rgb(255\u00a00\u00a00)", std::nullopt},
        CssCase{"rgb(255,\u00a00, 0)", std::nullopt}, CssCase{"rgb(255\t0\n0)", {{255, 0, 0}}},
        // Names in ASCII only: the Kelvin sign folds to "k" elsewhere.
        CssCase{"blac\u212a", std::nullopt}, CssCase{"BLACK", {{0, 0, 0}}}, CssCase{"Canvas", std::nullopt}));

// currentcolor and the system colours are refused by name.
TEST(CssColorRefusals, NameTheKeyword)
{
    EXPECT_TRUE(quillet::whyNoCssColor(u"currentColor")->contains(QStringLiteral("\"currentColor\"")));
    EXPECT_TRUE(quillet::whyNoCssColor(u" ButtonFace")->contains(QStringLiteral("system colour")));
    EXPECT_FALSE(quillet::whyNoCssColor(u"nonsense"));
    EXPECT_FALSE(quillet::whyNoCssColor(u"red"));
}

// What browsers read and this reader does not is refused by what it is.
TEST(CssColorRefusals, NameWhatIsNotRead)
{
    EXPECT_TRUE(quillet::whyNoCssColor(u"rgb(calc(255) 0 0)")->contains(QStringLiteral("calc()")));
    EXPECT_TRUE(quillet::whyNoCssColor(u"rgb(from red r g b)")->contains(QStringLiteral("relative colour")));
    EXPECT_TRUE(quillet::whyNoCssColor(u"OKLCH( from #f00 l c h)")->contains(QStringLiteral("relative colour")));
    EXPECT_TRUE(quillet::whyNoCssColor(u"r\\65 d")->contains(QStringLiteral("CSS escape")));
}

// A hue is reduced in degrees, where the turn it ends on is exact: 1e15
// degrees is 280 degrees, in every polar space.
TEST(CssColors, HugeHuesReduceInDegrees)
{
    for (const auto &[huge, small] : {std::pair{u"oklch(0.7 0.15 1e15)", u"oklch(0.7 0.15 280)"},
                                      std::pair{u"lch(60 40 1e15deg)", u"lch(60 40 280)"},
                                      std::pair{u"hsl(1e15 50% 50%)", u"hsl(280 50% 50%)"}}) {
        const std::optional<Color> a = quillet::readCssColor(huge);
        const std::optional<Color> b = quillet::readCssColor(small);
        ASSERT_TRUE(a && b);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a->_color[k], b->_color[k], 1e-6) << QString::fromUtf16(huge).toStdString();
    }
}

// A run of digits ending in a wrong character is read once, not once for
// each way of splitting it: a megabyte of them is refused at once.
TEST(CssNumbers, LongRunsAreReadOnce)
{
    const QString digits(1 << 20, u'1');
    for (const QString &text : {QStringLiteral("rgb(%1! 0 0)").arg(digits), QStringLiteral("rgb(0.%1x 0 0)").arg(digits)})
        EXPECT_FALSE(quillet::readCssColor(text));
    const std::optional<Color> read = quillet::readCssColor(QStringLiteral("rgb(0.%1 0 0)").arg(digits));
    ASSERT_TRUE(read);
    EXPECT_FLOAT_EQ(read->_color.r, float(0.1111111111111111 / 255.0));
}

struct NumberCase {
    const char *text;
    qsizetype end; // -1: no number
};

TEST(CssNumbers, FollowCssGrammar)
{
    const NumberCase cases[] = {{"12", 2},      {"-1.5", 4},   {"+.5e3", 5}, {".5", 2},     {"5.", -1}, {".", -1},
                                {"1e", 1},      {"1em", 1},    {"1e+", 1},   {"1e-3%", 4},  {"-", -1},  {"e3", -1},
                                {"12.34.5", 5}, {"1E+10x", 5}, {"", -1},     {"- 1", -1}};
    for (const NumberCase &c : cases)
        EXPECT_EQ(quillet::scanCssNumber(QString::fromLatin1(c.text), 0), c.end) << c.text;
    EXPECT_EQ(quillet::readCssDimension(u"1.5TURN")->unit, QStringLiteral("turn"));
    EXPECT_FALSE(quillet::readCssDimension(u"1e999"));
    EXPECT_FALSE(quillet::readCssDimension(u"1px2"));
}

// Every name Qt knows (the same list of CSS and SVG) reads to Qt's colour.
TEST(CssNamedColors, AgreeWithQt)
{
    const QStringList names = QColor::colorNames();
    ASSERT_GT(names.size(), 140);
    for (const QString &name : names) {
        const std::optional<Color> read = quillet::readCssColor(name);
        ASSERT_TRUE(read) << name.toStdString();
        const QColor qt(name);
        EXPECT_EQ(std::lround(read->_color.r * 255.0), qt.red()) << name.toStdString();
        EXPECT_EQ(std::lround(read->_color.g * 255.0), qt.green()) << name.toStdString();
        EXPECT_EQ(std::lround(read->_color.b * 255.0), qt.blue()) << name.toStdString();
    }
}

// Encoding undoes the decoding the fits use, over the whole range and
// beyond it, and is odd below 0.
TEST(SrgbCurve, EncodingUndoesDecoding)
{
    for (const double c : {0.0, 0.002, 0.04045, 0.2, 0.5, 0.99, 1.0, 2.5})
        EXPECT_NEAR(quillet::linearToSrgb(quillet::srgbToLinear(c)), c, 1e-7) << c;
    EXPECT_DOUBLE_EQ(quillet::linearToSrgb(-0.5), -quillet::linearToSrgb(0.5));
}

} // namespace
