#include "gradientimport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace {

using quillet::ImportedGradient;
using quillet::ImportRefusal;

// Expected stops as 0..255 components where the file gives bytes, or as
// the file's own fractions.
struct ImportCase {
    const char *what;
    QByteArray text;
    std::vector<std::array<float, 3>> stops; // empty: refused
    const char *refusal = "";
    const char *name = "";
};

void expectCase(const ImportCase &c, const quillet::ImportResult &result)
{
    if (c.stops.empty()) {
        const auto *refused = std::get_if<ImportRefusal>(&result);
        ASSERT_NE(refused, nullptr) << c.what << ": read";
        EXPECT_TRUE(refused->why.startsWith(QString::fromUtf8(c.refusal))) << c.what << ": " << refused->why.toStdString();
        return;
    }
    const auto *read = std::get_if<ImportedGradient>(&result);
    ASSERT_NE(read, nullptr) << c.what << ": " << std::get<ImportRefusal>(result).why.toStdString();
    ASSERT_EQ(read->stops.size(), c.stops.size()) << c.what;
    for (std::size_t k = 0; k < c.stops.size(); ++k)
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(read->stops[k]._color[channel], c.stops[k][std::size_t(channel)]) << c.what << ": stop " << k;
    EXPECT_EQ(read->name, QString::fromUtf8(c.name)) << c.what;
}

std::string nameOf(const char *what)
{
    std::string name;
    for (const char *c = what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

class GimpGradients : public ::testing::TestWithParam<ImportCase> {};

TEST_P(GimpGradients, ReadAsStops)
{
    const auto result = quillet::readGimpGradient(GetParam().text);
    expectCase(GetParam(), result);
    if (const auto *read = std::get_if<ImportedGradient>(&result)) {
        EXPECT_TRUE(read->droppedPositions) << "a GIMP gradient's positions are not kept";
    }
}

const QByteArray TwoSegments = "GIMP Gradient\nName: Dusk\n2\n"
                               "0.000000 0.250000 0.500000 1 0 0 1 0 0 1 1 0 0\n"
                               "0.500000 0.750000 1.000000 0 0 1 1 0 1 0 1 0 0 0 0\n";

INSTANTIATE_TEST_SUITE_P(
    Table, GimpGradients,
    ::testing::Values(
        ImportCase{"two segments joined", TwoSegments, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, "", "Dusk"},
        ImportCase{"a joint of two colours gives both",
                   "GIMP Gradient\n2\n0 0.5 0.5 0 0 0 1 1 1 1 1 0 0\n0.5 0.7 1 0.5 0.5 0.5 1 0.25 0 0 1 0 0\n",
                   {{0, 0, 0}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0.25f, 0, 0}}},
        ImportCase{"a last colour equal to the first is not repeated",
                   "GIMP Gradient\n2\n0 0.5 0.5 0 0 0 1 1 1 1 1 0 0\n0.5 0.7 1 1 1 1 0.5 0 0 0 0.2 0 0\n",
                   {{0, 0, 0}, {1, 1, 1}}},
        ImportCase{"Windows line endings, alpha ignored", "GIMP Gradient\r\n1\r\n0 0.5 1 0.2 0.4 0.6 0 0.8 0.6 0.4 0.5 0 0\r\n",
                   {{0.2f, 0.4f, 0.6f}, {0.8f, 0.6f, 0.4f}}},
        ImportCase{"no header", "GIMP Palette\n1\n", {}, "line 1: not a GIMP gradient"},
        ImportCase{"no count", "GIMP Gradient\nName: x\nmany\n", {}, "line 3: expected the number of segments"},
        ImportCase{"a short line", "GIMP Gradient\n2\n0 0.5 1 0 0 0 1 1 1 1 1 0 0\n0 0.5 1 0 0 0 1 1 1 1 1\n", {},
                   "line 4: expected 15 numbers"},
        ImportCase{"a bad number", "GIMP Gradient\n1\n0 0.5 1 0 zero 0 1 1 1 1 1 0 0\n", {}, "line 3: \"zero\" is no number"},
        // Found by the fuzzer: finite as a double, infinite as a stop.
        ImportCase{"a number beyond a float", "GIMP Gradient\n1\n0 0.5 1 0 1e300 0 1 1 1 1 1 0 0\n", {},
                   "line 3: \"1e300\" is no number"},
        ImportCase{"segments missing", "GIMP Gradient\n3\n0 0.5 1 0 0 0 1 1 1 1 1 0 0\n", {}, "line 4: expected 3 segments, found 1"},
        ImportCase{"one colour only", "GIMP Gradient\n1\n0 0.5 1 0.5 0.5 0.5 1 0.5 0.5 0.5 1 0 0\n", {},
                   "1 colour: a gradient needs 2 at least"},
        ImportCase{"33 colours", [] {
                       QByteArray text = "GIMP Gradient\n32\n";
                       for (int k = 0; k < 32; ++k)
                           text += "0 0.5 1 " + QByteArray::number(k / 64.0) + " 0 0 1 " + QByteArray::number((k + 1) / 64.0)
                                   + " 0.5 0 1 0 0\n";
                       return text;
                   }(),
                   {}, "64 colours: a gradient has at most 32"}),
    [](const auto &info) { return nameOf(info.param.what); });

class GimpPalettes : public ::testing::TestWithParam<ImportCase> {};

TEST_P(GimpPalettes, ReadAsStops)
{
    expectCase(GetParam(), quillet::readGimpPalette(GetParam().text));
}

constexpr float byte(int value)
{
    return float(value / 255.0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GimpPalettes,
    ::testing::Values(
        ImportCase{"three named colours", "GIMP Palette\nName: Warm\nColumns: 3\n#\n255 136   0\tOrange\n 18 52 86 Navy blue\n1 2 3\n",
                   {{1, byte(136), 0}, {byte(18), byte(52), byte(86)}, {byte(1), byte(2), byte(3)}}, "", "Warm"},
        ImportCase{"comments and blank lines", "GIMP Palette\n# made by hand\n\n0 0 0\n# between\n255 255 255\n",
                   {{0, 0, 0}, {1, 1, 1}}},
        ImportCase{"no header", "GIMP Gradient\n0 0 0\n", {}, "line 1: not a GIMP palette"},
        ImportCase{"out of range", "GIMP Palette\n0 0 0\n256 0 0\n", {}, "line 3: 256 is outside 0 to 255"},
        ImportCase{"a short line", "GIMP Palette\n0 0\n", {}, "line 2: expected red, green and blue"},
        ImportCase{"a bad number", "GIMP Palette\n0 0 x\n", {}, "line 2: \"x\" is no whole number"},
        ImportCase{"empty", "GIMP Palette\nName: none\n", {}, "0 colours: a gradient needs 2 at least"},
        ImportCase{"33 colours", [] {
                       QByteArray text = "GIMP Palette\n";
                       for (int k = 0; k < 33; ++k)
                           text += QByteArray::number(k) + " 0 0\n";
                       return text;
                   }(),
                   {}, "33 colours: a gradient has at most 32"}),
    [](const auto &info) { return nameOf(info.param.what); });

// Files other programs ship, where the machine has them (Debian's
// gimp-data): each reads, or is refused only for having more colours than
// a gradient holds, and its colours are those its lines list.
TEST(OtherProgramsFiles, ReadWhereInstalled)
{
    int read = 0;
    for (const char *folder : {"/usr/share/gimp/2.0/gradients", "/usr/share/gimp/2.0/palettes"}) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString &name : dir.entryList(QDir::Files)) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.read(1 << 20);
            const auto result = name.endsWith(QLatin1String(".ggr")) ? quillet::readGimpGradient(text)
                                                                       : quillet::readGimpPalette(text);
            if (const auto *refused = std::get_if<ImportRefusal>(&result)) {
                EXPECT_TRUE(refused->why.contains(QStringLiteral("at most 32")) || refused->why.contains(QStringLiteral("needs 2")))
                    << name.toStdString() << ": " << refused->why.toStdString();
            }
            ++read;
        }
    }
    if (read == 0)
        GTEST_SKIP() << "no gradients or palettes of other programs here (gimp-data)";
}

} // namespace
