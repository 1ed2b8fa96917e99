#include "gui/gradient/gradientpreview.h"

#include "core/code/colormaptext.h"
#include "core/colormath/srgbcurve.h"
#include "glslang.h"
#include "programdirectoryoverride.h"

#include <QFile>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_0>
#include <QOpenGLVersionFunctionsFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// Reaches the GL entry points the toolkit normally calls.
class Preview : public GradientPreview
{
public:
    using GradientPreview::paintGL;
    using GradientPreview::resizeGL;

    QOpenGLFunctions_2_0 *gl() { return QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_0>(context()); }

    // iResolution as the current program holds it.
    std::array<GLfloat, 2> resolution()
    {
        makeCurrent();
        std::array<GLfloat, 2> value{-1, -1};
        gl()->glGetUniformfv(program(), resolutionLocation(), value.data());
        doneCurrent();
        return value;
    }
};

glm::dvec3 mapAt(const ColorMap &map, double t)
{
    const auto &c = map.coefficients;
    glm::dvec3 value;
    for (int k = 0; k < 3; ++k)
        value[k] = ColorGradient::polynomial(t, c[0][k], c[1][k], c[2][k], c[3][k], c[4][k], c[5][k], c[6][k]);
    return value;
}

bool inRange(const glm::dvec3 &v, double margin)
{
    return std::min({v.r, v.g, v.b}) >= margin && std::max({v.r, v.g, v.b}) <= 1 - margin;
}

glm::dvec3 pixel(const QImage &image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    return {c.redF(), c.greenF(), c.blueF()};
}

ColorGradient randomGradient(std::mt19937 &random)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Color> stops;
    for (int k = 0; k < 8; ++k)
        stops.emplace_back(unit(random), unit(random), unit(random));
    return ColorGradient(std::move(stops));
}

constexpr int Width = 240;
constexpr int BandHeight = 20;
constexpr int Height = 6 * BandHeight;

class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        preview.resize(Width, Height);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
        ASSERT_EQ(preview.devicePixelRatio(), 1.0);
    }

    // Each band at its middle row against its map, wherever the map stays
    // inside the displayable range: there the preview shows the map as it
    // is, hatch or not. Returns how many pixels were compared.
    int expectBandsShow(const std::vector<ColorMap> &maps)
    {
        const QImage image = preview.grabFramebuffer();
        EXPECT_EQ(image.size(), QSize(Width, Height));
        int compared = 0;
        for (int band = 0; band < 6; ++band) {
            const int y = band * BandHeight + BandHeight / 2;
            for (int x = 0; x < Width; x += 7) {
                // Pixel centres: t runs 0..1 across the width.
                const glm::dvec3 expected = mapAt(maps[std::size_t(band)], (x + 0.5) / Width);
                if (!inRange(expected, 2.0 / 255))
                    continue;
                const glm::dvec3 shown = pixel(image, x, y);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(shown[k], expected[k], 2.0 / 255) << "band " << band << " x " << x << " channel " << k;
                ++compared;
            }
        }
        return compared;
    }

    Preview preview;
};

TEST_F(PreviewTest, SixBandsShowTheirMapsTopToBottom)
{
    const std::vector<ColorMap> maps = DefaultGradient.allColorMaps();
    EXPECT_GT(expectBandsShow(maps), 150);
    EXPECT_EQ(preview.builds(), 1);
    EXPECT_NE(preview.shader(), 0u);
    EXPECT_NE(preview.program(), 0u);
    EXPECT_GE(preview.resolutionLocation(), 0);
    EXPECT_FALSE(preview.reload());
}

// Each band carries its name, in the words of "Copy as" without "stops",
// on the band itself: "the second one" is one band for everyone.
TEST_F(PreviewTest, EachBandIsNamedOnIt)
{
    const std::vector<ColorMap> maps = DefaultGradient.allColorMaps();
    ASSERT_EQ(preview.bandLabels().size(), maps.size());
    for (std::size_t band = 0; band < maps.size(); ++band) {
        const QLabel *label = preview.bandLabels()[band];
        EXPECT_EQ(label->text(), quillet::colorMapTitle(maps[band].weight, maps[band].mix).remove(QStringLiteral(" stops")));
        EXPECT_TRUE(label->isVisible()) << band;
        EXPECT_EQ(preview.bandAt(label->geometry().top()), int(band));
        EXPECT_EQ(preview.bandAt(label->geometry().bottom()), int(band));
    }
    // Too thin for a name: hidden rather than spilling over the next band.
    preview.resize(Width, 30);
    QCoreApplication::processEvents();
    for (const QLabel *label : preview.bandLabels())
        EXPECT_FALSE(label->isVisible());
}

TEST_F(PreviewTest, NewMapsShowAtTheNextFrame)
{
    preview.grabFramebuffer();
    std::mt19937 random(7);
    const std::vector<ColorMap> maps = randomGradient(random).allColorMaps();
    preview.changeColorMaps(maps);
    EXPECT_TRUE(preview.reload());
    EXPECT_GT(expectBandsShow(maps), 40);
}

TEST_F(PreviewTest, OnlyAChangeOfMapsRebuilds)
{
    preview.grabFramebuffer();
    preview.grabFramebuffer();
    EXPECT_EQ(preview.builds(), 1) << "a paint without new maps draws with the old shader";

    std::mt19937 random(11);
    const ColorGradient first = randomGradient(random);
    const ColorGradient last = randomGradient(random);
    preview.changeColorMaps(first.allColorMaps());
    preview.changeColorMaps(DefaultGradient.allColorMaps());
    const std::vector<ColorMap> maps = last.allColorMaps();
    preview.changeColorMaps(maps);
    EXPECT_GT(expectBandsShow(maps), 40);
    EXPECT_EQ(preview.builds(), 2) << "three changes between two paints build once, with the last maps";
}

// Where a fit overshoots, diagonal stripes mark it; between them, and
// wherever the map is in range, the clamped colour shows.
// How many shader and program objects the current context holds: names
// are handed out from 1 and reused, so a scan of the low ones counts them.
std::pair<int, int> liveShadersAndPrograms(QOpenGLFunctions_2_0 &gl)
{
    int shaders = 0;
    int programs = 0;
    for (GLuint name = 1; name < 256; ++name) {
        shaders += gl.glIsShader(name) == GL_TRUE;
        programs += gl.glIsProgram(name) == GL_TRUE;
    }
    return {shaders, programs};
}

TEST_F(PreviewTest, EachRebuildDeletesTheShaderAndProgramBefore)
{
    // The toolkit keeps programs of its own in the context too.
    preview.grabFramebuffer();
    preview.makeCurrent();
    const std::pair<int, int> afterTheFirstBuild = liveShadersAndPrograms(*preview.gl());
    preview.doneCurrent();
    std::mt19937 random(7);
    for (int change = 0; change < 4; ++change) {
        preview.changeColorMaps(randomGradient(random).allColorMaps());
        preview.grabFramebuffer();
    }
    EXPECT_EQ(preview.builds(), 5);
    preview.makeCurrent();
    EXPECT_EQ(liveShadersAndPrograms(*preview.gl()), afterTheFirstBuild);
    EXPECT_EQ(preview.gl()->glIsShader(preview.shader()), GL_TRUE);
    EXPECT_EQ(preview.gl()->glIsProgram(preview.program()), GL_TRUE);
    preview.doneCurrent();
}

// Moved into another window, the widget gets a new context: the old ids
// mean nothing there, and the maps must show at once, not white until the
// next change.
TEST(PreviewInAnotherWindow, ShowsItsMapsOnTheNewContext)
{
    QWidget first;
    QWidget second;
    auto *preview = new Preview;
    preview->setParent(&first);
    preview->resize(Width, Height);
    first.resize(Width, Height);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    std::mt19937 random(3);
    const std::vector<ColorMap> maps = randomGradient(random).allColorMaps();
    preview->changeColorMaps(maps);
    const QColor before = preview->grabFramebuffer().pixelColor(Width / 2, BandHeight / 2);
    const int builds = preview->builds();
    preview->makeCurrent();
    const std::pair<int, int> objects = liveShadersAndPrograms(*preview->gl());
    preview->doneCurrent();

    preview->setParent(&second);
    preview->show();
    second.resize(Width, Height);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    const QImage image = preview->grabFramebuffer();
    EXPECT_EQ(preview->builds(), builds + 1) << "rebuilt on the new context";
    EXPECT_EQ(image.pixelColor(Width / 2, BandHeight / 2), before);
    EXPECT_NE(image.pixelColor(Width / 2, BandHeight / 2), QColor(Qt::white));
    preview->makeCurrent();
    EXPECT_EQ(liveShadersAndPrograms(*preview->gl()), objects) << "nothing of the old context is left";
    preview->doneCurrent();
}

TEST_F(PreviewTest, OvershootIsHatched)
{
    // A hard edge: four black stops then four white ones.
    const ColorGradient edge{Color(0, 0, 0), Color(0, 0, 0), Color(0, 0, 0), Color(0, 0, 0),
                             Color(1, 1, 1), Color(1, 1, 1), Color(1, 1, 1), Color(1, 1, 1)};
    const std::vector<ColorMap> maps = edge.allColorMaps();
    preview.changeColorMaps(maps);
    const QImage image = preview.grabFramebuffer();
    int striped = 0;
    int between = 0;
    for (int band = 0; band < 6; ++band)
        for (int y = band * BandHeight + 4; y < band * BandHeight + 16; ++y)
            for (int x = 0; x < Width; ++x) {
                const glm::dvec3 value = mapAt(maps[std::size_t(band)], (x + 0.5) / Width);
                if (inRange(value, -0.01) || inRange(value, 0.0) != inRange(value, -0.01))
                    continue; // clearly outside only
                const glm::dvec3 clamped = glm::clamp(value, 0.0, 1.0);
                const glm::dvec3 shown = pixel(image, x, y);
                // gl_FragCoord.x + gl_FragCoord.y, counted from the bottom.
                const int diagonal = x + (Height - 1 - y) + 1;
                if (diagonal % 8 < 2) {
                    const glm::dvec3 difference = glm::abs(shown - clamped);
                    EXPECT_GT(std::max({difference.r, difference.g, difference.b}), 0.1) << x << "," << y;
                    ++striped;
                } else {
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(shown[k], clamped[k], 2.0 / 255) << x << "," << y;
                    ++between;
                }
            }
    EXPECT_GT(striped, 0) << "this gradient's fits overshoot";
    EXPECT_GT(between, striped);
}

TEST(PreviewWithoutContext, ResizeBeforeTheFirstPaintMakesNoGlCall)
{
    Preview preview;
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    // Any GL call here would go through a missing context and crash.
    preview.resizeGL(300, 200);
    EXPECT_EQ(preview.shader(), 0u);
    EXPECT_EQ(preview.builds(), 0);
    EXPECT_TRUE(preview.reload());
}

TEST(PreviewWithoutContext, ChangeOfMapsOnlyStoresThem)
{
    Preview preview;
    std::mt19937 random(3);
    const auto maps = randomGradient(random).allColorMaps();
    preview.changeColorMaps(maps);
    EXPECT_EQ(preview.colorMaps()[5].coefficients, maps[5].coefficients);
    EXPECT_EQ(preview.builds(), 0);
    EXPECT_TRUE(preview.source().empty());
}

class PreviewTemplateTest : public ::testing::Test
{
protected:
    void writeTemplate(const QByteArray &text)
    {
        QFile file(directory.filePath(QString::fromLatin1(GradientPreview::ShaderFile)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir directory;
    ProgramDirectoryOverride override{directory.path()};
};

TEST_F(PreviewTemplateTest, MissingOrInvalidTemplateFailsConstruction)
{
    EXPECT_THROW(GradientPreview preview, quillet::TemplateError);
    writeTemplate("{{#colorMaps}} never closed\n");
    EXPECT_THROW(GradientPreview preview, quillet::TemplateError);
}

TEST_F(PreviewTemplateTest, CompileFailureLogsCompileThenLinkOncePerChange)
{
    writeTemplate("#version 120\nvoid main() { this is not glsl; }\n");
    Preview preview;
    preview.resize(40, 30);
    // Showing the widget already paints it.
    ::testing::internal::CaptureStdout();
    preview.show();
    const bool exposed = QTest::qWaitForWindowExposed(&preview);
    preview.grabFramebuffer();
    const std::string firstPaint = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(exposed);

    preview.makeCurrent();
    GLint compiled = GL_TRUE;
    GLint linked = GL_TRUE;
    preview.gl()->glGetShaderiv(preview.shader(), GL_COMPILE_STATUS, &compiled);
    preview.gl()->glGetProgramiv(preview.program(), GL_LINK_STATUS, &linked);
    std::array<char, 4096> compileLog{};
    std::array<char, 4096> linkLog{};
    preview.gl()->glGetShaderInfoLog(preview.shader(), GLsizei(compileLog.size()), nullptr, compileLog.data());
    preview.gl()->glGetProgramInfoLog(preview.program(), GLsizei(linkLog.size()), nullptr, linkLog.data());
    preview.doneCurrent();
    EXPECT_EQ(compiled, GL_FALSE);
    EXPECT_EQ(linked, GL_FALSE);
    ASSERT_NE(compileLog[0], '\0');
    ASSERT_NE(linkLog[0], '\0');
    EXPECT_EQ(firstPaint, std::string(compileLog.data()) + "\n" + linkLog.data() + "\n");
    EXPECT_FALSE(preview.reload()) << "a failed build is not retried at every paint";

    ::testing::internal::CaptureStdout();
    preview.grabFramebuffer();
    preview.grabFramebuffer();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

    ::testing::internal::CaptureStdout();
    preview.changeColorMaps(DefaultGradient.allColorMaps());
    preview.grabFramebuffer();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), firstPaint) << "new maps bring a new attempt";
}

TEST_F(PreviewTemplateTest, UnusedResolutionIsIgnored)
{
    writeTemplate("#version 120\nuniform vec2 iResolution;\n"
                  "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n");
    Preview preview;
    preview.resize(40, 30);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    ::testing::internal::CaptureStdout();
    const QImage image = preview.grabFramebuffer();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "a good shader logs nothing";
    EXPECT_EQ(preview.resolutionLocation(), -1);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(39, 29), QColor(255, 0, 0)) << "one rectangle covers the whole widget";
    preview.resize(50, 20);
    EXPECT_EQ(preview.grabFramebuffer().pixelColor(49, 19), QColor(255, 0, 0));
}

TEST_F(PreviewTemplateTest, TemplateIsReadOnce)
{
    QFile::remove(directory.filePath(QString::fromLatin1(GradientPreview::ShaderFile)));
    ASSERT_TRUE(QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(GradientPreview::ShaderFile)),
                            directory.filePath(QString::fromLatin1(GradientPreview::ShaderFile))));
    GradientPreview preview;
    writeTemplate("changed on disk {{#colorMaps}}");
    preview.changeColorMaps(DefaultGradient.allColorMaps());
    EXPECT_EQ(preview.renderSource(preview.colorMaps()).find("changed on disk"), std::string::npos);
}

// A shader compiler decides: the rendered preview shader of the default
// gradient and of random ones is valid GLSL.
TEST(PreviewShader, RenderedSourcesCompile)
{
    const GradientPreview preview;
    std::mt19937 random(2024);
    std::vector<ColorGradient> gradients{DefaultGradient};
    for (int i = 0; i < 4; ++i)
        gradients.push_back(randomGradient(random));
    for (const ColorGradient &gradient : gradients) {
        const std::string source = preview.renderSource(gradient.allColorMaps());
        EXPECT_NE(source.find("uniform vec2 iResolution;"), std::string::npos);
        expectValidFragmentShader(QByteArray::fromStdString(source));
    }
}

// The simulation's round trip through linear light is the one sRGB curve:
// its numbers come from the module that decodes everywhere else.
TEST(PreviewShader, TheSimulationUsesTheOneSrgbCurve)
{
    GradientPreview preview;
    preview.setSimulation(quillet::VisionDeficiency::Deuteranopia, 0.5);
    const QString source = QString::fromStdString(preview.renderSource(DefaultGradient.allColorMaps()));
    const auto number = [](double value) { return quillet::shortestNumberText(value); };
    using namespace quillet::SrgbCurve;
    const QString decode = QStringLiteral("vec3 light = mix(pow((shown + %1) / %2, vec3(%3)), shown / %4, step(shown, vec3(%5)));")
                               .arg(number(Offset), number(Scale), number(Exponent), number(Slope), number(DecodeEdge));
    const QString encode = QStringLiteral("shown = mix(%1 * pow(light, vec3(1.0 / %2)) - %3, %4 * light, step(light, vec3(%5)));")
                               .arg(number(Scale), number(Exponent), number(Offset), number(Slope), number(EncodeEdge));
    EXPECT_TRUE(source.contains(decode)) << source.toStdString();
    EXPECT_TRUE(source.contains(encode)) << source.toStdString();
    EXPECT_FALSE(source.contains(QLatin1String("{{")));
    expectValidFragmentShader(source.toUtf8());
}

// Where every stop is pinned the three spacings are one: the bands say so.
TEST(PreviewBands, SayWhenEveryStopIsPlacedByHand)
{
    GradientPreview preview;
    const std::vector<Color> stops{Color(1, 0, 0), Color(0, 1, 0), Color(0, 0, 1)};
    const ColorGradient pinned(stops, {}, {std::nullopt, 0.2, 0.9});
    preview.changeColorMaps(pinned.allColorMaps());
    preview.setGradient(pinned);
    EXPECT_TRUE(preview.bandSummary(0).contains(QStringLiteral("placed by hand"))) << preview.bandSummary(0).toStdString();
    EXPECT_EQ(preview.colorMaps()[0].coefficients, preview.colorMaps()[4].coefficients)
        << "the unweighted and Oklab-spaced RGB bands alike";
    preview.setGradient(ColorGradient(stops, {}, {std::nullopt, 0.2, std::nullopt}));
    EXPECT_FALSE(preview.bandSummary(0).contains(QStringLiteral("placed by hand")));
}

TEST(PreviewShader, CoefficientsAreTheCopiedFunctionsTextsInMapOrder)
{
    const GradientPreview preview;
    const std::vector<ColorMap> maps = DefaultGradient.allColorMaps();
    const std::string source = preview.renderSource(maps);
    // Each map's seven coefficient texts, as the copied function writes
    // them, after those of the map before.
    std::size_t position = 0;
    for (const ColorMap &map : maps) {
        const QStringList lines = DefaultGradient.buildColorMap(map.weight, map.mix).split(u'\n');
        for (int i = 1; i <= 7; ++i) {
            // "    vec3 c0 = vec3(...);" in the function, "c0 = vec3(...);" here.
            const std::string assignment = lines[i].trimmed().mid(5).toStdString();
            const std::size_t found = source.find(assignment, position);
            ASSERT_NE(found, std::string::npos) << assignment;
            position = found;
        }
    }
}

// Run with QT_SCALE_FACTOR=1.25 and 1.5. A 21 x 11 widget's framebuffer is
// the rounded product, 26 x 14 and 32 x 17 device pixels; the rectangle and
// iResolution cover all of it (the truncated product would leave the top row
// or the right column undrawn), before and after a resize.
TEST(ScaledPreview, EveryDevicePixelIsDrawn)
{
    Preview preview;
    preview.resize(21, 11);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const qreal ratio = preview.devicePixelRatio();
    ASSERT_TRUE(ratio == 1.25 || ratio == 1.5) << "run this test with QT_SCALE_FACTOR=1.25 or 1.5";
    ASSERT_EQ(preview.size(), QSize(21, 11));
    const QSize device(qRound(21 * ratio), qRound(11 * ratio));

    // One colour everywhere but the band separators.
    ColorMap flat{GradientWeight::Unweighted, GradientMix::RGB, {}};
    flat.coefficients[0] = glm::vec3(0.2f, 0.6f, 1.0f);
    const QColor colour = QColor::fromRgbF(0.2f, 0.6f, 1.0f);
    preview.changeColorMaps(std::vector<ColorMap>(6, flat));

    for (const char *when : {"first paint", "after a resize"}) {
        const QImage image = preview.grabFramebuffer();
        ASSERT_EQ(image.size(), device) << when;
        EXPECT_EQ(preview.resolution(), (std::array<GLfloat, 2>{GLfloat(device.width()), GLfloat(device.height())}))
            << when;
        for (int x = 0; x < device.width(); ++x)
            EXPECT_EQ(image.pixelColor(x, 0), colour) << when << ": top row, x " << x;
        for (int y = 0; y < device.height(); ++y)
            EXPECT_NE(image.pixelColor(device.width() - 1, y), QColor(Qt::black)) << when << ": right column, y " << y;
        preview.makeCurrent();
        preview.resizeGL(21, 11);
        preview.doneCurrent();
    }
}

} // namespace

namespace {

// What the tooltip says at a point of the preview.
QString toolTipAt(GradientPreview &preview, QPoint point)
{
    QHelpEvent help(QEvent::ToolTip, point, preview.mapToGlobal(point));
    QApplication::sendEvent(&preview, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// A map with its deltaE OK, as a tooltip states it.
ColorMap measured(const ColorGradient &gradient, ColorMap map)
{
    gradient.measureDeltaE(map);
    return map;
}

TEST_F(PreviewTest, ToolTipSummarisesTheMapUnderThePointer)
{
    for (const ColorGradient &gradient : {DefaultGradient, ColorGradient{Color(0, 0, 0), Color(1, 1, 1)}}) {
        const std::vector<ColorMap> maps = gradient.allColorMaps();
        ASSERT_FALSE(maps.front().report.deltaEMax) << "a stop change's refit measures no deltaE";
        preview.changeColorMaps(maps);
        preview.setGradient(gradient);
        for (int band = 0; band < 6; ++band) {
            // Measured for the tooltip, as a fit of its own would be.
            const ColorMap stated = measured(gradient, maps[std::size_t(band)]);
            EXPECT_EQ(stated.report.deltaEMax, gradient.fitColorMap(256, stated.weight, stated.mix).report.deltaEMax);
            for (const int y : {band * BandHeight, band * BandHeight + BandHeight / 2, band * BandHeight + BandHeight - 1})
                EXPECT_EQ(toolTipAt(preview, QPoint(Width / 3, y)), quillet::colorMapSummary(stated))
                    << "band " << band << " y " << y;
        }
    }
    // The last maps are of a hard black-white edge, which every map overshoots.
    const QString top = toolTipAt(preview, QPoint(5, 5));
    EXPECT_TRUE(top.startsWith(QStringLiteral("Unweighted stops, RGB mix\nLargest deviation "))) << top.toStdString();
    EXPECT_TRUE(top.contains(QStringLiteral(" for t in ["))) << top.toStdString();
}

// With the cyclic maps, each band's tooltip ends with the cyclic map's
// largest deviation, so that the user sees which form comes closer.
TEST_F(PreviewTest, ToolTipComparesTheCyclicMap)
{
    const ColorGradient gradient{Color(0.9f, 0.2f, 0.1f), Color(0.1f, 0.3f, 0.9f), Color(0.95f, 0.9f, 0.2f)};
    const std::vector<ColorMap> maps = gradient.allColorMaps();
    const std::vector<FittedMap> cyclic = gradient.allCyclicMaps();
    preview.changeColorMaps(maps);
    preview.setGradient(gradient);
    preview.changeCyclicMaps(cyclic);
    for (int band = 0; band < 6; ++band) {
        ASSERT_EQ(cyclic[std::size_t(band)].weight, maps[std::size_t(band)].weight);
        ASSERT_EQ(cyclic[std::size_t(band)].mix, maps[std::size_t(band)].mix);
        double worst = 0.0;
        for (const ChannelReport &channel : cyclic[std::size_t(band)].report.channels)
            worst = std::max(worst, channel.deviation);
        const QString line = QStringLiteral("Cyclic map: largest deviation %1/255").arg(worst * 255.0, 0, 'f', 2);
        EXPECT_EQ(toolTipAt(preview, QPoint(Width / 2, band * BandHeight + BandHeight / 2)),
                  quillet::colorMapSummary(measured(gradient, maps[std::size_t(band)])) + QLatin1Char('\n') + line)
            << band;
    }
    preview.changeColorMaps(DefaultGradient.allColorMaps());
    EXPECT_FALSE(toolTipAt(preview, QPoint(5, 5)).contains(QStringLiteral("Cyclic")))
        << "the cyclic maps of other maps are not shown";
}

TEST(PreviewBands, BandsFollowTheShadersRowRule)
{
    GradientPreview preview;
    // 100 / 6 = 16.67 rows a band: a row belongs to the band its centre is in.
    preview.resize(50, 100);
    const int expected[][2] = {{0, 0}, {16, 0}, {17, 1}, {49, 2}, {50, 3}, {82, 4}, {83, 5}, {99, 5}, {-3, 0}, {130, 5}};
    for (const auto &[y, band] : expected)
        EXPECT_EQ(preview.bandAt(y), band) << y;
}

} // namespace
