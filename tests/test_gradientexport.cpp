#include "core/css/csscolor.h"
#include "core/formats/gradientformats.h"
#include "core/formats/gradientknots.h"
#include "core/formats/svggradient.h"
#include "core/formats/cssgradient.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using quillet::GradientFormat;
using quillet::GradientKnot;
using quillet::Blend;
using quillet::BlendSpace;

constexpr GradientWeight AllWeights[] = {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab};

std::vector<Color> randomStops(std::mt19937 &random)
{
    std::uniform_int_distribution<int> count(2, 12);
    std::uniform_real_distribution<float> component(0.0f, 1.0f);
    std::vector<Color> stops(std::size_t(count(random)));
    for (Color &stop : stops)
        stop = Color(component(random), component(random), component(random));
    return stops;
}

// How closely a format gives the stops back: exactly, to 8 bits, or to the
// six decimals of a percentage: half its step, and a float's rounding.
float precisionOf(const GradientFormat &format)
{
    // Half a step, and the float rounding of reading the text back.
    return format.keeps.step == 0.0f ? 0.0f : 0.5f * format.keeps.step + (format.keeps.step > 1e-5f ? 1e-6f : 1e-7f);
}

const GradientFormat &format(const char *id)
{
    return quillet::gradientFormat(QString::fromLatin1(id));
}

// Every row of the table that writes and reads, read back by content and
// extension. (The rows that write for another program only are checked
// against that program's drawing, in test_targetexport.)
TEST(GradientExport, RoundTripsGiveTheStopsBack)
{
    std::mt19937 random(2026);
    for (int trial = 0; trial < 40; ++trial) {
        const ColorGradient gradient(randomStops(random));
        for (const GradientFormat &format : quillet::gradientFormats())
            for (const GradientWeight weight : AllWeights) {
                ASSERT_TRUE(format.write) << format.id.toStdString();
                if (!format.read)
                    continue;
                const QByteArray text = quillet::writeGradient(gradient, weight, GradientMix::RGB, format, QStringLiteral("trial"));
                const auto read = quillet::readAnyGradient(text, QStringLiteral("g.") + format.extensions.front());
                ASSERT_TRUE(std::holds_alternative<quillet::ImportedGradient>(read))
                    << text.toStdString() << std::get<quillet::ImportRefusal>(read).why.toStdString();
                const std::vector<Color> &stops = std::get<quillet::ImportedGradient>(read).stops;
                ASSERT_EQ(stops.size(), gradient._colors.size()) << text.toStdString();
                for (std::size_t k = 0; k < stops.size(); ++k)
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(stops[k]._color[c], gradient._colors[k]._color[c], precisionOf(format))
                            << text.toStdString() << "stop " << k;
                // No blend read is the default blend.
                if (format.keeps.blend) {
                    EXPECT_EQ(std::get<quillet::ImportedGradient>(read).blend.value_or(Blend{}), gradient.blend())
                        << format.id.toStdString();
                }
            }
    }
}

// The rows that say they keep the blend give back every blend, each in the
// mix that writes it as it is.
TEST(GradientExport, FormatsThatKeepTheBlendGiveItBack)
{
    const std::vector<Color> stops{Color(1, 0, 0), Color(0, 0.5f, 1), Color(0.2f, 0.9f, 0.1f)};
    for (const GradientFormat &format : quillet::gradientFormats()) {
        if (!format.keeps.blend)
            continue;
        for (const quillet::HuePath hue : quillet::HuePaths) {
            const Blend blend{BlendSpace::Linear, hue};
            const QByteArray text = quillet::writeGradient(ColorGradient(stops, blend), GradientWeight::Unweighted,
                                                           hue == quillet::HuePath::None ? GradientMix::RGB : GradientMix::Oklab,
                                                           format);
            const auto read = quillet::readAnyGradient(text, QStringLiteral("g.") + format.extensions.front());
            ASSERT_TRUE(std::holds_alternative<quillet::ImportedGradient>(read)) << text.toStdString();
            const auto &imported = std::get<quillet::ImportedGradient>(read);
            ASSERT_TRUE(imported.blend) << text.toStdString();
            EXPECT_EQ(imported.blend->space, BlendSpace::Linear) << text.toStdString();
            EXPECT_EQ(imported.blend->hue, hue) << text.toStdString();
        }
    }
}

TEST(GradientExport, WritesTheFormatsDocumentedShapes)
{
    const ColorGradient gradient{Color(1, 0, 0), Color(0, 0, 1)};
    EXPECT_EQ(quillet::writeGradient(gradient, GradientWeight::Unweighted, GradientMix::RGB, format("css")),
              "linear-gradient(to right, #ff0000 0%, #0000ff 50%, #ff0000 100%)\n");
    EXPECT_EQ(quillet::writeGradient(gradient, GradientWeight::Unweighted, GradientMix::RGB, format("ggr"),
                                     QStringLiteral("Two\nlines")),
              "GIMP Gradient\nName: Two lines\n2\n"
              "0.0 0.25 0.5 1 0 0 1 0 0 1 1 0 0 0 0\n"
              "0.5 0.75 1.0 0 0 1 1 1 0 0 1 0 0 0 0\n");
    EXPECT_EQ(quillet::writeGradient(gradient, GradientWeight::Oklab, GradientMix::RGB, format("gpl")),
              "GIMP Palette\nName: Quillet\nColumns: 2\n#\n255   0   0\tStop 0\n  0   0 255\tStop 1\n");
    const QByteArray svg = quillet::writeGradient(gradient, GradientWeight::Unweighted, GradientMix::RGB,
                                                  format("svg"), QStringLiteral("<R&B>"));
    EXPECT_TRUE(svg.contains("<title>&lt;R&amp;B&gt;</title>")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("<stop offset=\"0.5\" stop-color=\"rgb(0%, 0%, 100%)\"/>")) << svg.toStdString();
    EXPECT_TRUE(svg.contains("fill=\"url(#gradient)\"")) << svg.toStdString();
}

TEST(GradientExport, FormatsByNameOrSuffix)
{
    EXPECT_EQ(quillet::findGradientFormat(QStringLiteral("/tmp/a.GGR")), &format("ggr"));
    EXPECT_EQ(quillet::findGradientFormat(QStringLiteral("svg")), &format("svg"));
    // Quillet's own file is opened and saved, not exported.
    EXPECT_TRUE(quillet::findGradientFormat(QStringLiteral("out.qgrad"))->own);
    // A lookup texture is written, never read: a .png opened is a picture.
    EXPECT_EQ(quillet::findGradientFormat(QStringLiteral("out.png")), &format("png"));
    EXPECT_FALSE(format("png").read);
    EXPECT_FALSE(quillet::findGradientFormat(QStringLiteral("out.jpg")));
}

// Straight lines between the knots, as a program reading the file draws
// the gradient, against evaluate() at 1024 points.
// `clamped`: against the gradient clamped to 0..1, which SVG cannot leave.
double furthestFromGradient(const std::vector<GradientKnot> &knots, const ColorGradient &gradient, GradientWeight weight,
                            GradientMix mix = GradientMix::Oklab, bool clamped = false)
{
    double furthest = 0.0;
    for (int i = 0; i < 1024; ++i) {
        const double t = i / 1024.0;
        std::size_t k = 0;
        while (k + 2 < knots.size() && knots[k + 1].position <= t)
            ++k;
        const double span = knots[k + 1].position - knots[k].position;
        const float u = span > 0.0 ? float((t - knots[k].position) / span) : 0.0f;
        const Color drawn = Color::mix(knots[k].color, knots[k + 1].color, u);
        Color exact = gradient.evaluate(t, weight, mix);
        if (clamped)
            exact._color = glm::clamp(exact._color, 0.0f, 1.0f);
        for (int c = 0; c < 3; ++c)
            furthest = std::max(furthest, std::abs(double(drawn._color[c]) - exact._color[c]));
    }
    return furthest;
}

std::vector<GradientKnot> knotsOfGimpGradient(const QByteArray &text)
{
    std::vector<GradientKnot> knots;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype k = 3; k < lines.size(); ++k) {
        const QList<QByteArray> f = lines[k].split(' ');
        if (f.size() != 15)
            continue;
        knots.push_back({f[0].toDouble(), Color(f[3].toFloat(), f[4].toFloat(), f[5].toFloat())});
        if (k + 2 == lines.size())
            knots.push_back({f[2].toDouble(), Color(f[7].toFloat(), f[8].toFloat(), f[9].toFloat())});
    }
    return knots;
}

std::vector<GradientKnot> knotsOfSvg(const QByteArray &text)
{
    std::vector<GradientKnot> knots;
    QXmlStreamReader xml(text);
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("stop")) {
            const std::optional<Color> color = quillet::readCssColor(xml.attributes().value(QLatin1String("stop-color")));
            EXPECT_TRUE(color);
            knots.push_back({xml.attributes().value(QLatin1String("offset")).toDouble(), color.value_or(Color())});
        }
        if (!xml.isStartElement())
            xml.readNext();
    }
    return knots;
}

TEST(GradientExport, OklabMixesAreSampledCloselyEnough)
{
    std::mt19937 random(16);
    for (int trial = 0; trial < 12; ++trial) {
        const ColorGradient gradient(randomStops(random));
        for (const GradientWeight weight : AllWeights) {
            const std::vector<GradientKnot> knots = quillet::gradientKnots(gradient, weight, GradientMix::Oklab);
            EXPECT_GT(knots.size(), gradient._colors.size() + 1) << "an Oklab mix is a curve: more knots than stops";
            EXPECT_LE(furthestFromGradient(knots, gradient, weight), quillet::ExportTolerance);
            const QByteArray ggr = quillet::writeGradient(gradient, weight, GradientMix::Oklab, format("ggr"));
            const std::vector<GradientKnot> inGgr = knotsOfGimpGradient(ggr);
            ASSERT_EQ(inGgr.size(), knots.size());
            EXPECT_LE(furthestFromGradient(inGgr, gradient, weight), quillet::ExportTolerance);
            const QByteArray svg = quillet::writeGradient(gradient, weight, GradientMix::Oklab, format("svg"));
            const std::vector<GradientKnot> inSvg = knotsOfSvg(svg);
            ASSERT_EQ(inSvg.size(), knots.size());
            EXPECT_LE(furthestFromGradient(inSvg, gradient, weight), quillet::ExportTolerance + 1e-6);
        }
    }
}

// Every other blend space and hue path is a curve in RGB too: the GIMP
// gradient and the SVG follow it as closely as an Oklab mix.
// A gradient with pins is written where its stops are: drawn back by GIMP's
// and SVG's rule (straight lines between the written stops, the later of
// two at one position taking over there), it is the gradient, hard edges
// and an end at 1 included, in the RGB mix and the Oklab mix alike.
TEST(GradientExport, PinnedStopsAreWrittenWhereTheyAre)
{
    const std::vector<Color> stops{Color(0.9f, 0.3f, 0.1f), Color(1, 0.8f, 0.2f), Color(0.2f, 0.1f, 0.5f),
                                   Color(0.1f, 0.6f, 0.9f), Color(0.3f, 0.9f, 0.4f)};
    const StopPins cases[] = {
        {std::nullopt, 0.7, std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, 0.4, 0.4, std::nullopt, 1.0},
        {std::nullopt, std::nullopt, 0.15, 0.9, 0.95},
    };
    for (const StopPins &pins : cases) {
        const ColorGradient gradient(stops, {}, pins);
        for (const GradientMix mix : {GradientMix::RGB, GradientMix::Oklab}) {
            const QByteArray ggr = quillet::writeGradient(gradient, GradientWeight::Oklab, mix, format("ggr"));
            EXPECT_LE(furthestFromGradient(knotsOfGimpGradient(ggr), gradient, GradientWeight::Oklab, mix), 1.0 / 255.0)
                << ggr.toStdString();
            const QByteArray svg = quillet::writeGradient(gradient, GradientWeight::Oklab, mix, format("svg"));
            EXPECT_LE(furthestFromGradient(knotsOfSvg(svg), gradient, GradientWeight::Oklab, mix, true), 1.0 / 255.0)
                << svg.toStdString();
            // Read back, the pinned stops are pinned again where they were.
            if (mix == GradientMix::Oklab)
                continue; // written as many knots, more than a gradient holds
            const auto read = quillet::readAnyGradient(ggr, QStringLiteral("g.ggr"));
            ASSERT_TRUE(std::holds_alternative<quillet::ImportedGradient>(read))
                << std::get<quillet::ImportRefusal>(read).why.toStdString() << ggr.toStdString();
            const ColorGradient again(std::get<quillet::ImportedGradient>(read).stops, {},
                                      std::get<quillet::ImportedGradient>(read).pins);
            for (const double t : {0.05, 0.3, 0.42, 0.69, 0.71, 0.93, 0.97})
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(again.evaluate(t, GradientWeight::Unweighted, GradientMix::RGB)._color[channel],
                                gradient.evaluate(t, GradientWeight::Oklab, mix)._color[channel], 1.0 / 255.0)
                        << ggr.toStdString() << " t " << t;
        }
    }
}

TEST(GradientExport, BlendsAreSampledCloselyEnough)
{
    std::mt19937 random(39);
    for (const quillet::BlendSpace space : quillet::BlendSpaces)
        for (const quillet::HuePath hue : quillet::HuePaths) {
            const quillet::Blend blend{space, hue};
            if (blend.isDefault())
                continue;
            const ColorGradient gradient(randomStops(random), blend);
            for (const GradientMix mix : {GradientMix::RGB, GradientMix::Oklab}) {
                // In the stored space the RGB mix is straight, whatever the
                // hue. A hue path leaves the gamut, where SVG clamps.
                if (mix == GradientMix::RGB && space == quillet::BlendSpace::Stored)
                    continue;
                const std::vector<GradientKnot> knots = quillet::gradientKnots(gradient, GradientWeight::Oklab, mix);
                EXPECT_GT(knots.size(), gradient._colors.size() + 1);
                const std::vector<GradientKnot> inGgr = knotsOfGimpGradient(
                    quillet::writeGradient(gradient, GradientWeight::Oklab, mix, format("ggr")));
                EXPECT_LE(furthestFromGradient(inGgr, gradient, GradientWeight::Oklab, mix), quillet::ExportTolerance)
                    << quillet::blendDescription(blend).toStdString();
                const std::vector<GradientKnot> inSvg =
                    knotsOfSvg(quillet::writeGradient(gradient, GradientWeight::Oklab, mix, format("svg")));
                EXPECT_LE(furthestFromGradient(inSvg, gradient, GradientWeight::Oklab, mix, true),
                          quillet::ExportTolerance + 1e-6);
            }
        }
}

// In linear light CSS says exactly how the gradient blends: the stops at
// their weights and stop 0 again at 100 %, in the space the mix names; the
// CSS reader gives back the stops, the space and the hue path. In the
// stored space CSS has no words for an Oklab or OKLCH blend: knots, as
// before.
TEST(GradientExport, CssInLinearLightIsExact)
{
    using quillet::BlendSpace;
    using quillet::HuePath;
    std::mt19937 random(40);
    struct Case {
        HuePath hue;
        GradientMix mix;
        const char *head;
    };
    const Case cases[] = {
        {HuePath::None, GradientMix::RGB, "linear-gradient(to right in srgb-linear, "},
        {HuePath::Longer, GradientMix::RGB, "linear-gradient(to right in srgb-linear, "},
        {HuePath::None, GradientMix::Oklab, "linear-gradient(to right in oklab, "},
        {HuePath::Shorter, GradientMix::Oklab, "linear-gradient(to right in oklch shorter hue, "},
        {HuePath::Longer, GradientMix::Oklab, "linear-gradient(to right in oklch longer hue, "},
        {HuePath::Increasing, GradientMix::Oklab, "linear-gradient(to right in oklch increasing hue, "},
        {HuePath::Decreasing, GradientMix::Oklab, "linear-gradient(to right in oklch decreasing hue, "},
    };
    for (const Case &c : cases) {
        const ColorGradient gradient(randomStops(random), {BlendSpace::Linear, c.hue});
        const QByteArray css = quillet::writeGradient(gradient, GradientWeight::RGB, c.mix, format("css"));
        EXPECT_TRUE(css.startsWith(c.head)) << css.toStdString();
        const std::vector<double> weights = gradient.determineWeights(GradientWeight::RGB);
        const QList<QByteArray> stops = css.mid(qsizetype(std::strlen(c.head))).chopped(2).split(',');
        ASSERT_EQ(std::size_t(stops.size()), gradient._colors.size() + 1) << css.toStdString();
        for (std::size_t k = 0; k < weights.size(); ++k)
            EXPECT_NEAR(stops[qsizetype(k)].trimmed().split(' ')[1].chopped(1).toDouble(), weights[k] * 100.0, 1e-4);
        EXPECT_TRUE(stops.back().trimmed().endsWith(" 100%"));
        const auto read = quillet::readCssGradient(css);
        const auto *imported = std::get_if<quillet::ImportedGradient>(&read);
        ASSERT_NE(imported, nullptr) << css.toStdString();
        ASSERT_EQ(imported->stops.size(), gradient._colors.size());
        for (std::size_t k = 0; k < imported->stops.size(); ++k)
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(imported->stops[k]._color[i], gradient._colors[k]._color[i], 0.5 / 255.0 + 1e-6);
        ASSERT_TRUE(imported->blend);
        const HuePath read_hue = c.mix == GradientMix::Oklab ? c.hue : HuePath::None;
        EXPECT_EQ(*imported->blend, (quillet::Blend{BlendSpace::Linear, read_hue})) << css.toStdString();
    }
    const ColorGradient stored(randomStops(random), {BlendSpace::Stored, HuePath::Longer});
    const QByteArray css = quillet::writeGradient(stored, GradientWeight::RGB, GradientMix::Oklab, format("css"));
    EXPECT_TRUE(css.startsWith("linear-gradient(to right, ")) << css.toStdString();
    EXPECT_GT(css.count(','), int(stored._colors.size()) + 1) << "sampled knots";
}

// Far outside 0..1 single precision cannot follow an Oklab mix to
// 0.5/255: the pieces stop where it can, at most 4096 between two stops,
// rather than halving on towards millions.
TEST(GradientExport, ColoursFarOutsideTheRangeStayBounded)
{
    for (const float big : {1e6f, 1e30f}) {
        const ColorGradient gradient{Color(big, 0, 0), Color(0, big, 0.5f), Color(0.2f, 0.1f, big)};
        const std::vector<GradientKnot> knots = quillet::gradientKnots(gradient, GradientWeight::Unweighted, GradientMix::Oklab);
        EXPECT_LE(knots.size(), 3u * 4096u + 1u) << big;
        EXPECT_EQ(knots.back().position, 1.0);
    }
}

// A name holding characters XML has no place for is written without them,
// so the file reads back, here and in every XML reader.
TEST(GradientExport, SvgNamesHoldOnlyWhatXmlAllows)
{
    const ColorGradient gradient(std::vector<Color>{Color(1.0f, 0.0f, 0.0f), Color(0.0f, 0.0f, 1.0f)});
    const QString name = QStringLiteral("Dusk") + QChar(0x01) + QChar(0xFFFF) + QChar(0xD800) + QStringLiteral(" & <dawn>");
    const QByteArray text = quillet::writeGradient(gradient, GradientWeight::Unweighted, GradientMix::RGB, format("svg"), name);
    const auto read = quillet::readSvgGradient(text);
    ASSERT_TRUE(std::holds_alternative<quillet::ImportedGradient>(read)) << std::get<quillet::ImportRefusal>(read).why.toStdString();
    EXPECT_TRUE(text.contains("<title>Dusk")) << text.toStdString();
    EXPECT_TRUE(text.contains(" &amp; &lt;dawn&gt;</title>")) << text.toStdString();
    EXPECT_FALSE(text.contains('\x01'));
    EXPECT_FALSE(text.contains("\xef\xbf\xbf")) << "no U+FFFF";
}

} // namespace

namespace {

QString sourceFile(const char *path)
{
    QFile file(QStringLiteral(QUILLET_TEST_DATA_DIR "/../../%1").arg(QLatin1String(path)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Roff's escaped hyphen is a hyphen.
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// Where a user learns what Quillet opens and writes, and where the desktop
// learns which files to offer it: every row of the table is there.
TEST(GradientFormats, TheManPagesAndTheDesktopEntryListEveryFormat)
{
    const QString program = sourceFile("docs/man/quillet.1");
    const QString exporter = sourceFile("docs/man/quillet-colormap.1");
    const QString desktop = sourceFile("packaging/org.brannock.Quillet.desktop");
    const QString mime = sourceFile("packaging/org.brannock.Quillet.mime.xml");
    ASSERT_FALSE(program.isEmpty() || exporter.isEmpty() || desktop.isEmpty() || mime.isEmpty());
    QStringList listedTypes;
    for (const QString &line : desktop.split(u'\n'))
        if (line.startsWith(QLatin1String("MimeType=")))
            listedTypes = line.mid(9).split(u';', Qt::SkipEmptyParts);
    for (const GradientFormat &format : quillet::gradientFormats()) {
        const std::string id = format.id.toStdString();
        for (const QString &extension : format.extensions) {
            if (format.read) {
                EXPECT_TRUE(program.contains(u'.' + extension)) << id << ": quillet.1 names ." << extension.toStdString();
            }
            EXPECT_TRUE(exporter.contains(u'.' + extension)) << id << ": quillet-colormap.1 names ." << extension.toStdString();
        }
        if (format.write && !format.own) {
            EXPECT_TRUE(exporter.contains(QStringLiteral(".B %1\n").arg(format.id)))
                << id << ": quillet-colormap.1 lists --format " << id;
        }
        for (const QString &type : format.mimeTypes) {
            EXPECT_TRUE(listedTypes.contains(type)) << id << ": the desktop entry opens " << type.toStdString();
            // Types of Quillet's own naming are defined with the package.
            if (type.contains(QLatin1String("/x-"))) {
                EXPECT_TRUE(mime.contains(QStringLiteral("<mime-type type=\"%1\">").arg(type))) << type.toStdString();
            }
        }
    }
}

} // namespace
