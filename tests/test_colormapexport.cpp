/*
 * Runs the exporter as a separate process, the way a shell would, and compares its exit status,
 * standard output and standard error with results computed here through the core library. A list
 * of stops goes two ways: as arguments to the program, and through a local parser into a gradient
 * whose fits, code text or JSON become the expected bytes. Exported GLSL and HLSL is also wrapped
 * in a small main function and handed to a shader checker. Where text is compared whole, a fixed
 * --name is passed or the function name is read back from the output, because an unnamed run
 * invents a new slug. The tests share only constant stop lists, and the files they write go into
 * temporary directories of their own.
 */
#include "core/colorgradient.h"
#include "polynomialcode.h"
#include "core/code/colormaptext.h"
#include "core/diagnostics.h"
#include "app/gradientdocument.h"

#include "glslang.h"

#include <QColor>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// What one run left behind. The two streams are kept apart because a refusal must leave the output
// empty and put its text on standard error, and because some successful exports also write a note
// there.
struct Outcome {
    int status = -1;
    QByteArray output;
    QByteArray error;
};

// The installed program as a user runs it.
Outcome colormap(const QStringList &arguments, const QByteArray &input = {})
{
    // Closing the write channel after the input gives the program its end of file. Without it a
    // run with --stops - would wait for more lines until the 30 second limit. It is done for empty
    // input too, which is how the case of standard input without a single stop is made.
    QProcess process;
    process.start(QStringLiteral(QUILLET_COLORMAP), arguments);
    EXPECT_TRUE(process.waitForStarted(10000));
    process.write(input);
    process.closeWriteChannel();
    // These are expectations, not assertions, since a function that returns a value cannot use the
    // fatal kind. A run that times out is therefore recorded as a failure and still returns an
    // Outcome to the caller.
    EXPECT_TRUE(process.waitForFinished(30000));
    // The exit code only means something after a normal exit, so a crash is caught here and not
    // left to look like an odd status.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// The diagnostics test relies on there being eight stops: it checks neighbouring pairs modulo 8.
// Change that number there if a stop is added or removed here.
const QStringList DefaultStops{QStringLiteral("#262e42"), QStringLiteral("#828fa8"), QStringLiteral("#c7abad"),
                               QStringLiteral("#f5bf99"), QStringLiteral("#f7cf8c"), QStringLiteral("#f79c6b"),
                               QStringLiteral("#e86b57"), QStringLiteral("#943b38")};
// Three spellings on purpose: short hex, a colour name and long hex. As bytes they are 255 136 0,
// 255 99 71 and 18 52 86, the numbers that the palette and gradient file tests repeat in their own
// notation.
const QStringList WarmStops{QStringLiteral("#f80"), QStringLiteral("tomato"), QStringLiteral("#123456")};

// Builds the reference gradient by reading the stops with QColor, independently of the program's
// own parser. It suits plain hex and colour names only; stops with positions or CSS functions are
// tested by comparing two runs of the program instead. For example #f80 becomes 1.0, 136/255 =
// 0.5333 and 0.0, each narrowed to float.
ColorGradient gradientOf(const QStringList &stops)
{
    std::vector<Color> colours;
    for (const QString &stop : stops) {
        const QColor c(stop);
        colours.emplace_back(float(c.redF()), float(c.greenF()), float(c.blueF()));
    }
    return ColorGradient(colours);
}

// One choice of spacing weight and mix space, which together pick one map. Three weights times two
// mixes give the six maps that a run without --weight and --mix writes.
struct MapKind {
    GradientWeight weight;
    GradientMix mix;
};

// The copy selector's order.
const std::vector<MapKind> AllSix{{GradientWeight::Unweighted, GradientMix::Oklab}, {GradientWeight::Unweighted, GradientMix::RGB},
                                  {GradientWeight::RGB, GradientMix::Oklab},        {GradientWeight::RGB, GradientMix::RGB},
                                  {GradientWeight::Oklab, GradientMix::Oklab},      {GradientWeight::Oklab, GradientMix::RGB}};

// Fits each kind with 256 samples, the count the program uses when --samples is not given, and
// joins the functions in the order of kinds. The join puts a newline between functions and none
// after the last, so the result can be compared with the program's output byte for byte. A change
// of the default sample count must be made here too.
QString expectedCode(const ColorGradient &gradient, const std::vector<MapKind> &kinds, const QString &name,
                     quillet::CodeLanguage language = quillet::CodeLanguage::GLSL)
{
    QStringList functions;
    for (const MapKind &kind : kinds)
        functions << polynomialCode(kind.weight, kind.mix, gradient.fit(256, kind.weight, kind.mix), name, language);
    return functions.join(QLatin1Char('\n'));
}

// Collects the polynomial, cyclic or cosine function names in the order they stand in the text.
// The multiline option lets the anchors match at every line, so a header counts only if it fills
// its line: vec3 cmap_RGBOklab_x(float t) { gives cmap_RGBOklab_x. Exact gradients, whose names
// begin with gradient_, are not found.
QStringList functionNames(const QString &code)
{
    QStringList names;
    static const QRegularExpression header(QStringLiteral("^(?:vec3|float3) (cmap_\\w+)\\(float t\\) \\{$"),
                                           QRegularExpression::MultilineOption);
    for (const auto &match : header.globalMatch(code))
        names << match.captured(1);
    return names;
}

// The parameter is a list of stops that serves twice: as command line arguments and, through
// gradientOf, as the source of the expected result.
class KnownGradients : public ::testing::TestWithParam<QStringList>
{
};

TEST_P(KnownGradients, GlslIsTheCopiedFunctionAndCompiles)
{
    // No --format, --weight or --mix is given, so this also fixes the defaults: GLSL, and all six
    // maps in the order of AllSix. The name is fixed because the text is compared whole.
    const Outcome run = colormap(GetParam() + QStringList{QStringLiteral("--name"), QStringLiteral("sunset")});
    ASSERT_EQ(run.status, 0) << run.error.toStdString();
    EXPECT_TRUE(run.error.isEmpty());
    const QString code = QString::fromUtf8(run.output);
    EXPECT_EQ(code, expectedCode(gradientOf(GetParam()), AllSix, QStringLiteral("sunset")));

    // GLSL wants #version ahead of any other code, and the exported text has none, so it is put in
    // front here. The main function then calls every function found, which makes the checker test
    // the calls as well as the definitions.
    QString shader = QStringLiteral("#version 120\n") + code + QStringLiteral("void main() {\n    vec3 sum = vec3(0.0);\n");
    for (const QString &name : functionNames(code))
        shader += QStringLiteral("    sum += %1(gl_FragCoord.x / 256.0);\n").arg(name);
    shader += QStringLiteral("    gl_FragColor = vec4(sum / 6.0, 1.0);\n}\n");
    // Guards the shader test itself: if the header pattern stopped matching, the loop above would
    // add no calls and the shader would still compile.
    EXPECT_EQ(functionNames(code).size(), 6);
    expectValidFragmentShader(shader.toUtf8());
}

TEST_P(KnownGradients, HlslIsTheSameFunctionInFloat3AndCompiles)
{
    const Outcome run = colormap(GetParam() + QStringList{QStringLiteral("--name"), QStringLiteral("sunset"),
                                                      QStringLiteral("--format"), QStringLiteral("hlsl")});
    ASSERT_EQ(run.status, 0) << run.error.toStdString();
    const QString code = QString::fromUtf8(run.output);
    // The expected text comes from the same fit as the GLSL test, with only the language changed,
    // so a difference here is one of writing and not of numbers.
    EXPECT_EQ(code, expectedCode(gradientOf(GetParam()), AllSix, QStringLiteral("sunset"), quillet::CodeLanguage::HLSL));

    // HLSL needs no version line, so the exported code comes first and main follows it. The
    // position semantic supplies a varying argument, as gl_FragCoord does in the GLSL test.
    QString shader = code + QStringLiteral("float4 main(float4 position : SV_Position) : SV_Target\n{\n"
                                           "    float3 sum = float3(0.0, 0.0, 0.0);\n");
    for (const QString &name : functionNames(code))
        shader += QStringLiteral("    sum += %1(position.x / 256.0);\n").arg(name);
    shader += QStringLiteral("    return float4(sum / 6.0, 1.0);\n}\n");
    expectValidHlslPixelShader(shader.toUtf8());
}

TEST_P(KnownGradients, JsonHoldsTheFitAndItsReport)
{
    const Outcome run = colormap(GetParam() + QStringList{QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(run.status, 0) << run.error.toStdString();
    QJsonParseError error{};
    // Parsing text that is not JSON gives an empty object here, not a crash, so the error is
    // asserted before a field is read. Otherwise the reader of a failure would see wrong sizes and
    // not the parse error.
    const QJsonObject document = QJsonDocument::fromJson(run.output, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(document[QStringLiteral("samples")].toInt(), 256);
    const QJsonArray stops = document[QStringLiteral("stops")].toArray();
    ASSERT_EQ(stops.size(), GetParam().size());
    // Compared as colours and not as text, since the document need not repeat the spelling of the
    // argument: tomato and #ff6347 are the same QColor.
    for (qsizetype k = 0; k < stops.size(); ++k)
        EXPECT_EQ(QColor(stops[k].toString()), QColor(GetParam()[k]));

    const ColorGradient gradient = gradientOf(GetParam());
    const QJsonArray maps = document[QStringLiteral("maps")].toArray();
    ASSERT_EQ(std::size_t(maps.size()), AllSix.size());
    for (std::size_t m = 0; m < AllSix.size(); ++m) {
        const FittedMap fitted =
            gradient.fitMap(quillet::MapBasis::polynomial(), 256, AllSix[m].weight, AllSix[m].mix);
        // A copy, because the diagnostics are taken out of it below. What remains must equal
        // fittedMapJson exactly, so a key added by the program alone makes the comparison fail.
        QJsonObject map = maps[qsizetype(m)].toObject();
        // This run has no --name, so the name ends in a slug that cannot be predicted. It is read
        // from the output, checked by its prefix, such as cmap_RGBOklab_, and then passed to
        // fittedMapJson so that the two objects can be equal.
        const QString name = map[QStringLiteral("function")].toString();
        EXPECT_TRUE(name.startsWith(QStringLiteral("cmap_%1%2_").arg(gradientWeightName(fitted.weight),
                                                                     gradientMixName(fitted.mix))));
        // The band's diagnostics beside the map's own report.
        EXPECT_EQ(map.take(QStringLiteral("diagnostics")).toObject(),
                  quillet::diagnosticsJson(quillet::diagnose(gradient, fitted.weight, fitted.mix)));
        EXPECT_EQ(map, quillet::fittedMapJson(fitted, name)) << m;
        EXPECT_EQ(map[QStringLiteral("deltaEMax")].toDouble(), *fitted.report.deltaEMax);
    }
}

// The three parameterised tests run once for each list, six runs in all: one list of eight long
// hex colours and one short list of mixed spellings.
INSTANTIATE_TEST_SUITE_P(Stops, KnownGradients, ::testing::Values(DefaultStops, WarmStops));

TEST(Choice, WeightAndMixPickMapsInTheCopySelectorsOrder)
{
    // Each case gives options and the maps they must leave, in order. A weight alone leaves both
    // mixes, Oklab first; a mix alone leaves the three weights; both together leave one map. The
    // values are given as rgb in one case and RGB in another, so letter case must not matter.
    const struct {
        QStringList options;
        std::vector<MapKind> kinds;
    } cases[] = {
        {{QStringLiteral("--weight"), QStringLiteral("rgb")},
         {{GradientWeight::RGB, GradientMix::Oklab}, {GradientWeight::RGB, GradientMix::RGB}}},
        {{QStringLiteral("--mix"), QStringLiteral("RGB")},
         {{GradientWeight::Unweighted, GradientMix::RGB}, {GradientWeight::RGB, GradientMix::RGB},
          {GradientWeight::Oklab, GradientMix::RGB}}},
        {{QStringLiteral("--weight"), QStringLiteral("unweighted"), QStringLiteral("--mix"), QStringLiteral("oklab")},
         {{GradientWeight::Unweighted, GradientMix::Oklab}}},
    };
    const ColorGradient gradient = gradientOf(WarmStops);
    for (const auto &c : cases) {
        const Outcome run = colormap(WarmStops + c.options + QStringList{QStringLiteral("--name"), QStringLiteral("x")});
        ASSERT_EQ(run.status, 0) << run.error.toStdString();
        EXPECT_EQ(QString::fromUtf8(run.output), expectedCode(gradient, c.kinds, QStringLiteral("x")))
            << c.options.join(u' ').toStdString();
    }
}

TEST(Naming, FixedNameIsByteIdenticalAndTheSlugIsNew)
{
    // The name holds a digit and a single underscore, both of which the program's rule for names
    // allows. The underscore matters further down, where names are split at underscores.
    const QStringList named = DefaultStops + QStringList{QStringLiteral("--name"), QStringLiteral("dusk_2")};
    const Outcome first = colormap(named);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(colormap(named).output, first.output);
    EXPECT_EQ(functionNames(QString::fromUtf8(first.output)).first(), QStringLiteral("cmap_UnweightedOklab_dusk_2"));

    // Two runs with the same arguments and no name must differ, and the slug is the one thing that
    // may make them do so; the comparison below proves that nothing else changed.
    const QString a = QString::fromUtf8(colormap(DefaultStops).output);
    const QString b = QString::fromUtf8(colormap(DefaultStops).output);
    EXPECT_NE(a, b);
    const QStringList names = functionNames(a);
    ASSERT_EQ(names.size(), 6);
    QString withSlugs = QString::fromUtf8(first.output);
    // Turns the named output into the unnamed one. The first two fields of a name, for example
    // cmap_UnweightedOklab, followed by _dusk_2 give the text to look for, and the whole slugged
    // name replaces it. Once the six names are replaced the text must equal the first unnamed run.
    for (const QString &name : names)
        withSlugs.replace(name.section(u'_', 0, 1) + QStringLiteral("_dusk_2"), name);
    EXPECT_EQ(withSlugs, a) << "only the names differ";
}

TEST(Stops, FromAFileOrStandardInputAsFromArguments)
{
    const QStringList options{QStringLiteral("--name"), QStringLiteral("n"), QStringLiteral("--mix"), QStringLiteral("oklab")};
    const QByteArray expected = colormap(WarmStops + options).output;
    ASSERT_FALSE(expected.isEmpty());
    // The same three stops as WarmStops, written with a Windows line ending, blank lines between
    // and after them, and spaces around a name. None of these may count as a stop or change a
    // colour.
    const QByteArray lines = "#f80\r\n\n  tomato  \n#123456\n\n";

    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("stops.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
    // Closing flushes the buffer. The program is another process and would otherwise find an empty
    // or partial file.
    file.close();
    const Outcome fromFile = colormap(options + QStringList{QStringLiteral("--stops"), path});
    EXPECT_EQ(fromFile.status, 0) << fromFile.error.toStdString();
    EXPECT_EQ(fromFile.output, expected);
    const Outcome fromInput = colormap(options + QStringList{QStringLiteral("--stops"), QStringLiteral("-")}, lines);
    EXPECT_EQ(fromInput.status, 0) << fromInput.error.toStdString();
    EXPECT_EQ(fromInput.output, expected);
}

// A gradient file saved by the window gives the maps of its stops, to the
// bit as the stops were saved.
TEST(Stops, FromAGradientFile)
{
    const QStringList options{QStringLiteral("--name"), QStringLiteral("n")};
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("warm.qgrad"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These floats are the bytes of WarmStops divided by 255, for example 136/255 = 0.53333336, so
    // the file and the arguments lead to the same single precision stops and the outputs can be
    // compared byte for byte.
    file.write(quillet::GradientFile::write({Color(1.0f, 0.53333336f, 0.0f), Color(1.0f, 0.3882353f, 0.2784314f),
                                        Color(0.07058824f, 0.20392157f, 0.3372549f)}));
    file.close();
    const Outcome fromFile = colormap(options + QStringList{QStringLiteral("--gradient"), path});
    EXPECT_EQ(fromFile.status, 0) << fromFile.error.toStdString();
    EXPECT_EQ(fromFile.output, colormap(WarmStops + options).output) << "#f80, tomato, #123456";

    // A GIMP palette of the same colours, told by its content.
    const QString palette = directory.filePath(QStringLiteral("warm.txt"));
    QFile gpl(palette);
    ASSERT_TRUE(gpl.open(QIODevice::WriteOnly));
    // The last row carries no colour name, which a palette may leave out. The rows are the bytes
    // of WarmStops, so the result must be the same as from the gradient file.
    gpl.write("GIMP Palette\nName: Warm\n255 136 0 orange\n255 99 71 tomato\n18 52 86\n");
    gpl.close();
    const Outcome fromPalette = colormap(options + QStringList{QStringLiteral("--gradient"), palette});
    EXPECT_EQ(fromPalette.status, 0) << fromPalette.error.toStdString();
    EXPECT_EQ(fromPalette.output, fromFile.output);
}

// --space and --hue blend as the window does; unless given, the gradient
// file's blend holds (a .qgrad's keys, a CSS gradient's "in" clause).
TEST(Blend, FromTheOptionsOrTheGradientFile)
{
    // JSON is used because it states the space and hue of each map, and the exact form because it
    // carries the blend itself. The fixed name lets whole documents be compared below.
    const QStringList json{QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--form"),
                           QStringLiteral("exact"), QStringLiteral("--name"), QStringLiteral("n")};
    // Reduces a run to one string per map, such as "linear longer", in the order of the document.
    // A map that lacks a key gives an empty word, and output that is not JSON gives an empty list,
    // so either shows up as a mismatch.
    const auto blendsOf = [](const Outcome &run) {
        QStringList seen;
        for (const QJsonValue map : QJsonDocument::fromJson(run.output).object().value(QStringLiteral("maps")).toArray())
            seen << map[QStringLiteral("space")].toString() + QLatin1Char(' ') + map[QStringLiteral("hue")].toString();
        return seen;
    };
    // The RGB mix has no hue; the lists give each weight's Oklab mix first.
    const QStringList linearLonger{QStringLiteral("linear longer"), QStringLiteral("linear none"),
                                   QStringLiteral("linear longer"), QStringLiteral("linear none"),
                                   QStringLiteral("linear longer"), QStringLiteral("linear none")};
    const Outcome given = colormap(WarmStops + json + QStringList{QStringLiteral("--space"), QStringLiteral("linear"),
                                                                    QStringLiteral("--hue"), QStringLiteral("longer")});
    ASSERT_EQ(given.status, 0) << given.error.toStdString();
    EXPECT_EQ(blendsOf(given), linearLonger);
    const QJsonObject first = QJsonDocument::fromJson(given.output).object()[QStringLiteral("maps")][0].toObject();
    EXPECT_EQ(first[QStringLiteral("ends")].toArray().size(), 3) << "a hue path's segment ends";

    QTemporaryDir directory;
    const QString qgrad = directory.filePath(QStringLiteral("warm.qgrad"));
    QFile file(qgrad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The same space and hue as the options above, this time stored in the file. The run that
    // reads it gets neither option, and its output must equal the earlier one byte for byte.
    file.write(quillet::GradientFile::write(gradientOf(WarmStops)._colors, {},
                                            {quillet::BlendSpace::Linear, quillet::HuePath::Longer}));
    file.close();
    const Outcome fromFile = colormap(json + QStringList{QStringLiteral("--gradient"), qgrad});
    ASSERT_EQ(fromFile.status, 0) << fromFile.error.toStdString();
    EXPECT_EQ(fromFile.output, given.output);
    // Only the hue is overridden. The space must still come from the file, so the six maps read
    // linear none and not the default space: each option replaces its own half of the blend.
    const Outcome overridden = colormap(json + QStringList{QStringLiteral("--gradient"), qgrad, QStringLiteral("--hue"),
                                                           QStringLiteral("none")});
    EXPECT_EQ(blendsOf(overridden), QStringList(6, QStringLiteral("linear none")));

    const QString css = directory.filePath(QStringLiteral("warm.css"));
    QFile cssFile(css);
    ASSERT_TRUE(cssFile.open(QIODevice::WriteOnly));
    cssFile.write("a { background: linear-gradient(in oklch decreasing hue, #f80, tomato, #123456); }\n");
    cssFile.close();
    const Outcome fromCss = colormap(json + QStringList{QStringLiteral("--gradient"), css});
    // In CSS the polar space oklch is what allows a hue path, and here it is read as the linear
    // space with that path. Only the first map is looked at, because it is an Oklab mix and the
    // RGB mixes have no hue.
    EXPECT_EQ(blendsOf(fromCss).first(), QStringLiteral("linear decreasing"));

    // The gradient file written in linear light says so exactly.
    const Outcome cssOut = colormap(WarmStops + QStringList{QStringLiteral("--format"), QStringLiteral("css"),
                                                             QStringLiteral("--space"), QStringLiteral("linear"),
                                                             QStringLiteral("--mix"), QStringLiteral("oklab"),
                                                             QStringLiteral("--hue"), QStringLiteral("increasing")});
    // The reverse of the reading above: linear space, Oklab mix and a hue path are written as an
    // oklch clause. Only the start is compared, since the positions are not the point here.
    EXPECT_TRUE(cssOut.output.startsWith("linear-gradient(to right in oklch increasing hue, #ff8800 0%, "))
        << cssOut.output.toStdString();

    const Outcome refused = colormap(WarmStops + QStringList{QStringLiteral("--hue"), QStringLiteral("specified")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.error, "quillet-colormap: --hue must be none, shorter, longer, increasing or decreasing, "
                             "not 'specified'\n");
}

// Every map of the JSON carries its deltaE OK and its band's diagnostics,
// with the keys named as the manual names them.
TEST(Diagnostics, JsonKeys)
{
    for (const char *form : {"polynomial", "exact"}) {
        const Outcome run = colormap(DefaultStops + QStringList{QStringLiteral("--format"), QStringLiteral("json"),
                                                                 QStringLiteral("--form"), QLatin1String(form)});
        ASSERT_EQ(run.status, 0) << run.error.toStdString();
        for (const QJsonValue value : QJsonDocument::fromJson(run.output).object()[QStringLiteral("maps")].toArray()) {
            const QJsonObject map = value.toObject();
            EXPECT_TRUE(map[QStringLiteral("deltaEMax")].isDouble()) << form;
            EXPECT_TRUE(map[QStringLiteral("deltaEMean")].isDouble()) << form;
            const QJsonObject d = map[QStringLiteral("diagnostics")].toObject();
            // QJsonObject returns its keys sorted, so the expected list must be alphabetical
            // whatever order the program wrote. Equality also rejects extra keys, so a new
            // diagnostic has to be added here.
            EXPECT_EQ(d.keys(), (QStringList{QStringLiteral("cvd"), QStringLiteral("lightnessMax"),
                                             QStringLiteral("lightnessMin"), QStringLiteral("lightnessTurns"),
                                             QStringLiteral("stepCV"), QStringLiteral("stepMax"),
                                             QStringLiteral("stepMean"), QStringLiteral("stepMin")}));
            const QJsonObject cvd = d[QStringLiteral("cvd")].toObject();
            EXPECT_EQ(cvd.keys(), (QStringList{QStringLiteral("deuteranopia"), QStringLiteral("protanopia"),
                                               QStringLiteral("tritanopia")}));
            for (const QJsonValue type : cvd) {
                EXPECT_EQ(type.toObject().keys(), (QStringList{QStringLiteral("allPairsMin"), QStringLiteral("allPairsPair"),
                                                               QStringLiteral("neighbourMin"), QStringLiteral("neighbourPair")}));
                const QJsonArray pair = type[QStringLiteral("neighbourPair")].toArray();
                // A neighbouring pair is a stop and the one after it, and the last stop is
                // followed by the first: 2 pairs with 3, and 7 pairs with (7 + 1) % 8 = 0. The 8
                // is the number of default stops.
                EXPECT_EQ((pair[0].toInt() + 1) % 8, pair[1].toInt());
            }
        }
    }
    // --report states the deltaE OK too.
    const Outcome report = colormap(DefaultStops + QStringList{QStringLiteral("--report")});
    EXPECT_EQ(report.output.count("// deltaE OK from the gradient: largest "), 6);
}

// --form cosine: the palette's coefficients under their names in the JSON,
// and its code with its error in a comment, in every language.
TEST(Cosine, JsonAndCode)
{
    const Outcome json = colormap(DefaultStops + QStringList{QStringLiteral("--form"), QStringLiteral("cosine"),
                                                              QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(json.status, 0) << json.error.toStdString();
    const QJsonArray maps = QJsonDocument::fromJson(json.output).object()[QStringLiteral("maps")].toArray();
    // Asserted before the loop, which would pass without testing anything if the array were empty.
    ASSERT_EQ(maps.size(), 6);
    for (const QJsonValue map : maps) {
        EXPECT_EQ(map[QStringLiteral("form")].toString(), QStringLiteral("cosine"));
        EXPECT_TRUE(map[QStringLiteral("function")].toString().startsWith(QStringLiteral("cmap_cosine_")));
        for (const char *name : {"a", "b", "c", "d"})
            EXPECT_EQ(map[QLatin1String(name)].toArray().size(), 3) << name;
        // The c values are the frequencies in cos(2π(ct + d)). A whole number makes the argument
        // advance by whole turns from t = 0 to t = 1, so the palette ends on the colour it began
        // with; a fraction would leave a seam.
        for (const QJsonValue c : map[QStringLiteral("c")].toArray())
            EXPECT_TRUE(c.toDouble() >= 1 && c.toDouble() <= 4 && c.toDouble() == std::floor(c.toDouble()));
        EXPECT_GT(map[QStringLiteral("report")][QStringLiteral("red")][QStringLiteral("mean")].toDouble(), 0.0);
    }
    const Outcome glsl = colormap(DefaultStops + QStringList{QStringLiteral("--form"), QStringLiteral("cosine")});
    EXPECT_EQ(glsl.output.count("return a + b * cos(6.28318530718 * (c * t + d));"), 6);
    EXPECT_EQ(glsl.output.count("// cosine palette: largest error "), 6);
    // Eight samples pass the general minimum of 7 but not the cosine form's own minimum of 9, so
    // this reaches the second check and its separate message.
    const Outcome few = colormap(DefaultStops + QStringList{QStringLiteral("--form"), QStringLiteral("cosine"),
                                                             QStringLiteral("--samples"), QStringLiteral("8")});
    EXPECT_EQ(few.status, 2);
    EXPECT_EQ(few.error, "quillet-colormap: a cosine palette needs at least 9 samples, not 8\n");
}

// The gradient files: the chosen spacing and mix (unweighted, RGB mix
// unless told), read back by --gradient to the same maps.
TEST(GradientFiles, WrittenForOneSpacingAndMixAndReadBack)
{
    const Outcome css = colormap(WarmStops + QStringList{QStringLiteral("--format"), QStringLiteral("css")});
    ASSERT_EQ(css.status, 0) << css.error.toStdString();
    // Three stops spaced evenly around a closed gradient stand at 0, 1/3 and 2/3, and the first
    // colour is repeated at 100% to close it. The command gives neither weight nor mix, so this
    // also fixes the defaults for gradient files, which differ from the six maps of the code
    // formats.
    EXPECT_EQ(css.output, "linear-gradient(to right, #ff8800 0%, #ff6347 33.3333%, #123456 66.6667%, #ff8800 100%)\n");
    const Outcome weighted = colormap(WarmStops + QStringList{QStringLiteral("--format"), QStringLiteral("css"),
                                                              QStringLiteral("--weight"), QStringLiteral("rgb")});
    EXPECT_NE(weighted.output, css.output);
    const Outcome oklab = colormap(WarmStops + QStringList{QStringLiteral("--format"), QStringLiteral("ggr"),
                                                           QStringLiteral("--mix"), QStringLiteral("oklab")});
    // A GIMP gradient has three header lines and one line per segment. Three plain segments would
    // make 6 lines, so more than 10 shows that the Oklab curve was split into shorter pieces.
    EXPECT_GT(oklab.output.count('\n'), 10) << "an Oklab mix is written as many RGB segments";

    QTemporaryDir directory;
    const QStringList options{QStringLiteral("--name"), QStringLiteral("n")};
    for (const char *format : {"ggr", "gpl", "css", "svg"}) {
        const Outcome written = colormap(WarmStops + QStringList{QStringLiteral("--format"), QString::fromLatin1(format)});
        ASSERT_EQ(written.status, 0) << format << ": " << written.error.toStdString();
        const QString path = directory.filePath(QStringLiteral("warm.") + QString::fromLatin1(format));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written.output);
        file.close();
        const Outcome read = colormap(options + QStringList{QStringLiteral("--gradient"), path});
        EXPECT_EQ(read.status, 0) << format << ": " << read.error.toStdString();
        if (QLatin1String(format) == QLatin1String("gpl")) {
            // No positions read: the same stops, placed by the same rules.
            EXPECT_EQ(read.output, colormap(WarmStops + options).output) << format;
            continue;
        }
        // GIMP gradients, CSS and SVG keep the positions written: the stops pinned where
        // the unweighted spacing put them (to the file's decimals).
        const QStringList json{QStringLiteral("--format"), QStringLiteral("json")};
        const QJsonObject again =
            QJsonDocument::fromJson(colormap(json + QStringList{QStringLiteral("--gradient"), path}).output).object();
        const QJsonObject original = QJsonDocument::fromJson(colormap(WarmStops + json).output).object();
        // The written CSS ends with a fourth stop that repeats the first. Equal stop lists mean
        // that the reader takes it as the closing of the gradient and not as a stop of its own.
        EXPECT_EQ(again.value(QStringLiteral("stops")), original.value(QStringLiteral("stops"))) << format;
        // The bands compared are different on purpose. Stops that were read with positions stay
        // there under every weight, so even the oklab band must show the even spacing; if the
        // positions were lost, the oklab rule would place them by colour.
        const QJsonArray placed = again.value(QStringLiteral("positions")).toObject().value(QStringLiteral("oklab")).toArray();
        const QJsonArray even = original.value(QStringLiteral("positions")).toObject().value(QStringLiteral("unweighted")).toArray();
        ASSERT_EQ(placed.size(), even.size()) << format;
        // The tolerance allows for the decimals in the file: 33.3333% reads as 0.333333, about
        // 3.3e-7 away from 1/3, which is within 1e-6.
        for (qsizetype k = 0; k < placed.size(); ++k)
            EXPECT_NEAR(placed[k].toDouble(), even[k].toDouble(), 1e-6) << format << " stop " << k;
    }
}

// A gradient file names the gradient as the file it came from does; a
// stop list, by the list's name.
TEST(GradientFiles, NamedAfterTheGradient)
{
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("warm.ggr"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line with 1 is the number of segments. The one segment runs from 0 to 1 with its middle
    // at 0.5, from opaque red to opaque blue. The name Embers differs from the file name warm, so
    // the test can tell which of the two was used.
    file.write("GIMP Gradient\nName: Embers\n1\n0 0.5 1 1 0 0 1 0 0 1 1 0 0\n");
    file.close();
    const Outcome palette = colormap({QStringLiteral("--gradient"), path, QStringLiteral("--format"), QStringLiteral("gpl")});
    ASSERT_EQ(palette.status, 0) << palette.error.toStdString();
    EXPECT_TRUE(palette.output.startsWith("GIMP Palette\nName: Embers\n")) << palette.output.left(60).toStdString();
    const QString list = directory.filePath(QStringLiteral("dusk.txt"));
    QFile stops(list);
    ASSERT_TRUE(stops.open(QIODevice::WriteOnly));
    // A list of stops has no place for a name, so the file's base name without its extension,
    // dusk, is what must appear in the output.
    stops.write("red\nblue\n");
    stops.close();
    const Outcome listed = colormap({QStringLiteral("--stops"), list, QStringLiteral("--format"), QStringLiteral("ggr")});
    EXPECT_TRUE(listed.output.startsWith("GIMP Gradient\nName: dusk\n")) << listed.output.left(60).toStdString();
}

// A file for another program is named as --name says, and the exporter
// says on standard error how closely that program draws it where it blends
// otherwise; a program that blends as the band does gets the stops, and
// nothing is said.
TEST(GradientFiles, OtherProgramsNamedAndTold)
{
    // The Oklab mix is asked for because this format's program blends otherwise, so the export is
    // an approximation. The pattern below is anchored at both ends: exactly one line is allowed on
    // standard error, although the status is 0.
    const Outcome godot3 = colormap({QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--format"),
                                     QStringLiteral("godot3"), QStringLiteral("--mix"), QStringLiteral("oklab")});
    ASSERT_EQ(godot3.status, 0) << godot3.error.toStdString();
    EXPECT_TRUE(godot3.output.startsWith("[gd_resource type=\"Gradient\" format=2]"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^quillet-colormap: --format godot3: \\d+ keys, largest difference "
                                                  "\\d\\.\\d\\d/255, deltaE OK \\d\\.\\d{4}\n$"))
                    .match(QString::fromUtf8(godot3.error))
                    .hasMatch())
        << godot3.error.toStdString();
    // Without --mix the gradient file defaults to the RGB mix, which needs no approximation here,
    // so standard error must stay empty. A script can thus treat any text there as worth reading.
    const Outcome exact = colormap({QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--format"), QStringLiteral("godot3")});
    ASSERT_EQ(exact.status, 0);
    EXPECT_TRUE(exact.error.isEmpty()) << exact.error.toStdString();
    const Outcome blender = colormap({QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--format"),
                                      QStringLiteral("blender"), QStringLiteral("--name"), QStringLiteral("Dusk")});
    ASSERT_EQ(blender.status, 0) << blender.error.toStdString();
    EXPECT_TRUE(blender.output.contains("bpy.data.materials.new(\"Dusk\")")) << blender.output.toStdString();
    const Outcome ggr = colormap({QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--format"), QStringLiteral("ggr"),
                                  QStringLiteral("--name"), QStringLiteral("Dusk")});
    // --name is accepted for the blender format just above but refused for this one, so whether it
    // applies depends on the format and not on its being a gradient file.
    EXPECT_EQ(ggr.status, 2) << "a GIMP gradient is named after its source, as before";
}

// Where 0 is meant, 0 is written: a constant channel's noise and a zero
// channel's sign are rounding, not coefficients. No line of spaces alone
// outside GLSL's own layout.
TEST(Numbers, ZeroIsWrittenAsZero)
{
    // The two stops differ only in blue, by one step of 255. Red is constant at 1 and green
    // constant at 0, which is where a least squares fit leaves tiny remainders or a negative zero
    // in the higher coefficients.
    const Outcome run = colormap({QStringLiteral("red"), QStringLiteral("#ff0001"), QStringLiteral("--format"), QStringLiteral("hlsl"),
                                  QStringLiteral("--name"), QStringLiteral("z")});
    ASSERT_EQ(run.status, 0) << run.error.toStdString();
    // The comma here and the bracket below end the number, so that a true small coefficient such
    // as -0.0039 is not taken for a negative zero.
    EXPECT_FALSE(run.output.contains("-0.0,")) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("-0.0)")) << run.output.toStdString();
    // Matches exponents from e-10 to e-19, the size of rounding noise in double precision. The
    // blue channel's own coefficients come from a difference of 1/255, about 0.004, and are far
    // larger.
    EXPECT_FALSE(run.output.contains("e-1")) << "noise of a constant channel: " << run.output.toStdString();
    // The linear term must be exactly zero for red and green. Blue is left open, since it does
    // vary and its digits are not the concern of this test.
    EXPECT_TRUE(run.output.contains("float3 c1 = float3(0.0, 0.0, ")) << run.output.toStdString();
    for (const QByteArray &line : run.output.split('\n'))
        EXPECT_TRUE(line.isEmpty() || !line.trimmed().isEmpty()) << "a line of spaces alone";
}

TEST(Report, CommentsAboveEachFunctionStillCompile)
{
    const Outcome run = colormap(WarmStops + QStringList{QStringLiteral("--weight"), QStringLiteral("oklab"),
                                                     QStringLiteral("--name"), QStringLiteral("r"),
                                                     QStringLiteral("--report")});
    ASSERT_EQ(run.status, 0);
    const ColorGradient gradient = gradientOf(WarmStops);
    QString expected;
    // Rebuilds the whole report: for each mix the title and the fit's lines as comments, then the
    // function. A blank line goes between the two blocks but not before the first, which is why
    // expected is tested for being empty. The order, Oklab before RGB, is the program's own.
    for (const GradientMix mix : {GradientMix::Oklab, GradientMix::RGB}) {
        const ColorMap map = gradient.fitColorMap(256, GradientWeight::Oklab, mix);
        if (!expected.isEmpty())
            expected += QLatin1Char('\n');
        for (const QString &line : QStringList{quillet::colorMapTitle(map.weight, mix)} + quillet::fitReportLines(map.report))
            expected += QStringLiteral("// ") + line + QLatin1Char('\n');
        expected += polynomialCode(map.weight, mix, map.coefficients, QStringLiteral("r"));
    }
    EXPECT_EQ(QString::fromUtf8(run.output), expected);
    // Only one of the two functions is called, but both are in the source, so the checker still
    // reads both and their comments.
    expectValidFragmentShader("#version 120\n" + run.output
                              + "void main() { gl_FragColor = vec4(cmap_OklabRGB_r(0.5), 1.0); }\n");
}

TEST(Samples, TheFitsSampleCount)
{
    // 64 is not the default, so a count that was reported but not used for the fit would show as
    // different coefficients. Weight and mix are both given to leave a single map, which is why
    // the first element is enough below.
    const Outcome run = colormap(WarmStops + QStringList{QStringLiteral("--samples"), QStringLiteral("64"),
                                                     QStringLiteral("--format"), QStringLiteral("json"),
                                                     QStringLiteral("--weight"), QStringLiteral("rgb"),
                                                     QStringLiteral("--mix"), QStringLiteral("rgb")});
    ASSERT_EQ(run.status, 0);
    const QJsonObject document = QJsonDocument::fromJson(run.output).object();
    EXPECT_EQ(document[QStringLiteral("samples")].toInt(), 64);
    QJsonObject map = document[QStringLiteral("maps")].toArray().first().toObject();
    const FittedMap fitted =
        gradientOf(WarmStops).fitMap(quillet::MapBasis::polynomial(), 64, GradientWeight::RGB, GradientMix::RGB);
    // The diagnostics are not part of what fittedMapJson returns, so they are dropped before the
    // comparison. Their content is tested with the known gradients.
    map.remove(QStringLiteral("diagnostics"));
    EXPECT_EQ(map, quillet::fittedMapJson(fitted, map[QStringLiteral("function")].toString()));
}

// Stops on the command line read as CSS colours, as a file's stops do:
// #rrggbbaa is red with an alpha (dropped), not #aarrggbb's navy, and the
// colour functions of CSS are stops too.
TEST(Stops, ReadAsCssColoursAsEverywhereElse)
{
    const QStringList options{QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--name"), QStringLiteral("s")};
    const Outcome withAlpha = colormap(QStringList{QStringLiteral("#ff000080"), QStringLiteral("blue")} + options);
    ASSERT_EQ(withAlpha.status, 0) << withAlpha.error.toStdString();
    EXPECT_EQ(withAlpha.output, colormap(QStringList{QStringLiteral("red"), QStringLiteral("blue")} + options).output);
    const Outcome functions = colormap(QStringList{QStringLiteral("rgb(255 0 0)"), QStringLiteral("color(srgb 0 0 1)")} + options);
    ASSERT_EQ(functions.status, 0) << functions.error.toStdString();
    EXPECT_EQ(functions.output, colormap(QStringList{QStringLiteral("red"), QStringLiteral("blue")} + options).output);
    const Outcome oklch = colormap(QStringList{QStringLiteral("red"), QStringLiteral("oklch(45.2% 0.313 264.05)")} + options);
    // This is blue rounded to a few digits. The conversion need not land on exactly 0 0 1, so only
    // its acceptance is tested and not equality with the run above.
    EXPECT_EQ(oklch.status, 0) << oklch.error.toStdString();
}

// A stop may carry its positions as CSS writes them, on the command line
// and in a stop file: they pin the stop, CSS's rules filling in the rest,
// and the JSON says where every band puts each stop and which are pinned.
TEST(Stops, CarryPositionsAsCssWritesThem)
{
    const QStringList json{QStringLiteral("--format"), QStringLiteral("json"), QStringLiteral("--weight"),
                           QStringLiteral("oklab"), QStringLiteral("--mix"), QStringLiteral("rgb"),
                           QStringLiteral("--name"), QStringLiteral("p")};
    const Outcome pinned =
        colormap(QStringList{QStringLiteral("#ff0000 0%"), QStringLiteral("#0000ff 30%"), QStringLiteral("lime 100%")} + json);
    ASSERT_EQ(pinned.status, 0) << pinned.error.toStdString();
    const QJsonObject document = QJsonDocument::fromJson(pinned.output).object();
    // The first stop was given 0%, yet it is expected as not pinned: that is where a first stop
    // stands anyway, as the plain export at the end of this test shows. The other two were moved
    // from where the spacing rule would put them.
    EXPECT_EQ(document.value(QStringLiteral("pinned")).toArray(), (QJsonArray{false, true, true}));
    const QJsonObject positions = document.value(QStringLiteral("positions")).toObject();
    // The positions of all three weights are listed even though --weight chose one map. They agree
    // because positions given by the user take the place of the spacing rule in every band.
    for (const char *weight : {"unweighted", "rgb", "oklab"})
        EXPECT_EQ(positions.value(QLatin1String(weight)).toArray(), (QJsonArray{0.0, 0.3, 1.0})) << weight;
    const Outcome listed = colormap(QStringList{QStringLiteral("--stops"), QStringLiteral("-")} + json,
                                    "#ff0000 0%\n#0000ff 30%\nlime 100%\n");
    EXPECT_EQ(listed.output, pinned.output) << "a stop file reads as the arguments";

    // Two positions are two stops; the colour holds flat before the first
    // and after the last; the written CSS has the stops where they are.
    const Outcome css = colormap({QStringLiteral("red 10%"), QStringLiteral("rgb(0 0 255) 40% 60%"),
                                  QStringLiteral("--format"), QStringLiteral("css")});
    ASSERT_EQ(css.status, 0) << css.error.toStdString();
    // Two arguments become five stops. Red at 10% gets a copy at 0%, blue with two positions
    // becomes stops at 40% and 60%, and blue is repeated at 100%. With positions given the
    // gradient does not return to red at its end.
    EXPECT_EQ(css.output, "linear-gradient(to right, #ff0000 0%, #ff0000 10%, #0000ff 40%, #0000ff 60%, #0000ff 100%)\n");
    // No position: the spacing rule, and the gradient wraps as it always has.
    const Outcome plain = colormap({QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--format"), QStringLiteral("css")});
    // Two stops without positions are spaced over a closed gradient, at 0% and 50%, and red
    // returns at 100%. Set against the result above, this shows that giving positions is what
    // turns the wrapping off.
    EXPECT_EQ(plain.output, "linear-gradient(to right, #ff0000 0%, #0000ff 50%, #ff0000 100%)\n");

    // The texts fail at different steps. 10px is seen as a position with the wrong unit and 120%
    // as one out of range, and the message quotes only that part. Three positions are more than a
    // stop can have, so the whole text is treated as a colour and quoted whole.
    const struct {
        const char *stop;
        const char *why;
    } refused[] = {{"red 10px", "quillet-colormap: a stop's position is a percentage, not '10px'\n"},
                   {"red 120%", "quillet-colormap: a stop's position is from 0% to 100%, not '120%'\n"},
                   {"red 10% 20% 30%", "quillet-colormap: not a colour: 'red 10% 20% 30%'\n"}};
    for (const auto &r : refused) {
        const Outcome run = colormap({QString::fromLatin1(r.stop), QStringLiteral("blue")});
        EXPECT_EQ(run.status, 2) << r.stop;
        EXPECT_EQ(run.error, QByteArray(r.why)) << r.stop;
    }
}

// Scripts can rely on this contract: status 2, nothing on standard output and a single prefixed
// line on standard error. Some cases use /dev/null, /dev/zero and the system's own wording for an
// absent file, so the table belongs to a Unix system with English messages.
TEST(Refusals, OneLineOnStandardErrorStatusTwoNothingWritten)
{
    const struct {
        QStringList arguments;
        const char *message;
        QByteArray input = {};
    } cases[] = {
        {{QStringLiteral("#f80"), QStringLiteral("bluish")}, "not a colour: 'bluish'"},
        {{QStringLiteral("#12345")}, "not a colour: '#12345'"},
        {{QStringLiteral("red"), QStringLiteral("color(srgb 2000000 0 0)")}, "a component is 2e+06, beyond ±1,000,000"},
        {{QStringLiteral("red"), QStringLiteral("currentcolor")},
         "\"currentcolor\" is the colour of the element it styles, which a gradient alone does not have"},
        {{}, "no stops: give colours as arguments or with --stops FILE"},
        {{QStringLiteral("red")}, "1 stop: a gradient needs 2 at least"},
        {{QStringLiteral("red"), QStringLiteral("--weight"), QStringLiteral("heavy")},
         "--weight must be unweighted, rgb or oklab, not 'heavy'"},
        {{QStringLiteral("red"), QStringLiteral("--mix"), QStringLiteral("lab")}, "--mix must be rgb or oklab, not 'lab'"},
        {{QStringLiteral("red"), QStringLiteral("--size"), QStringLiteral("64")}, "--size applies to --format png and exr only"},
        {{QStringLiteral("red"), QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--size"), QStringLiteral("1")},
         "--size must be a whole number from 2 to 16384, not '1'"},
        {{QStringLiteral("red"), QStringLiteral("--format"), QStringLiteral("exr"), QStringLiteral("--bits"), QStringLiteral("8")},
         "--bits must be 16 or 32 for --format exr, not '8'"},
        {{QStringLiteral("red"), QStringLiteral("--format"), QStringLiteral("spirv")},
         "--format must be glsl, hlsl, wgsl, c, python, json, ggr, gpl, css, svg, paraview, blender, godot, godot3, unity, "
         "unreal, matplotlib, cpt, ase, png or exr, not 'spirv'"},
        {{QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--format"), QStringLiteral("css"), QStringLiteral("--form"),
          QStringLiteral("exact")},
         "--form does not apply to --format css"},
        {{QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--format"), QStringLiteral("GGR"), QStringLiteral("--linear")},
         "--linear does not apply to --format ggr"},
        {{QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--format"), QStringLiteral("svg"), QStringLiteral("--name"),
          QStringLiteral("x")},
         "--name does not apply to --format svg"},
        {{QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--format"), QStringLiteral("gpl"), QStringLiteral("--report")},
         "--report does not apply to --format gpl"},
        {{QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--format"), QStringLiteral("gpl"), QStringLiteral("--harmonics"),
          QStringLiteral("3")},
         "--harmonics does not apply to --format gpl"},
        {{QStringLiteral("red"), QStringLiteral("--format"), QStringLiteral("css")}, "1 stop: a gradient needs 2 at least"},
        {{QStringLiteral("red"), QStringLiteral("--form"), QStringLiteral("spline")},
         "--form must be polynomial, cyclic, exact or cosine, not 'spline'"},
        {{QStringLiteral("red"), QStringLiteral("--form"), QStringLiteral("cyclic"), QStringLiteral("--harmonics"),
          QStringLiteral("0")},
         "--harmonics must be a whole number from 1 to 16, not '0'"},
        {{QStringLiteral("red"), QStringLiteral("--form"), QStringLiteral("cyclic"), QStringLiteral("--harmonics"),
          QStringLiteral("17")},
         "--harmonics must be a whole number from 1 to 16, not '17'"},
        {{QStringLiteral("red"), QStringLiteral("--harmonics"), QStringLiteral("4")},
         "--harmonics goes with --form cyclic only"},
        {{QStringLiteral("red"), QStringLiteral("--form"), QStringLiteral("exact"), QStringLiteral("--harmonics"),
          QStringLiteral("4")},
         "--harmonics goes with --form cyclic only"},
        {{QStringLiteral("red"), QStringLiteral("--form"), QStringLiteral("cyclic"), QStringLiteral("--harmonics"),
          QStringLiteral("16"), QStringLiteral("--samples"), QStringLiteral("32")},
         "16 harmonics need at least 33 samples, not 32"},
        {{QStringLiteral("red"), QStringLiteral("--form"), QStringLiteral("cyclic"), QStringLiteral("--samples"),
          QStringLiteral("6")},
         "--samples must be a whole number from 7 to 100000, not '6'"},
        {{QStringLiteral("red"), QStringLiteral("--samples"), QStringLiteral("6")},
         "--samples must be a whole number from 7 to 100000, not '6'"},
        {{QStringLiteral("red"), QStringLiteral("--samples"), QStringLiteral("many")},
         "--samples must be a whole number from 7 to 100000, not 'many'"},
        {{QStringLiteral("red"), QStringLiteral("--name"), QStringLiteral("a__b")},
         "--name must be letters and digits, with single underscores between them, not 'a__b'"},
        {{QStringLiteral("red"), QStringLiteral("--name"), QStringLiteral("x-1")},
         "--name must be letters and digits, with single underscores between them, not 'x-1'"},
        {{QStringLiteral("red"), QStringLiteral("--name"), QStringLiteral("abc\n")},
         "--name must be letters and digits, with single underscores between them, not 'abc\\x0a'"},
        {{QStringLiteral("red"), QStringLiteral("--name"), QString(65, u'n')}, "--name must be at most 64 characters, not 65"},
        {{QStringLiteral("blu\x1b]0;owned\x07")}, "not a colour: 'blu\\x1b]0;owned\\x07'"},
        {{QStringLiteral("--stops"), QStringLiteral("-")}, "standard input:2: not a colour: '\\x1b[2J'", "red\n\x1b[2J\n"},
        {{QStringLiteral("red"), QStringLiteral("--form"), QStringLiteral("cyclic"), QStringLiteral("--harmonics"),
          QStringLiteral("16"), QStringLiteral("--samples"), QStringLiteral("100000")},
         "--samples 100000 is too many for a fit of 33 coefficients: at most 21212"},
        {{QStringLiteral("--stops"), QStringLiteral("-")}, "standard input holds more than 4096 stops",
         QByteArray("#123456\n").repeated(4097)},
        {QStringList(4097, QStringLiteral("red")), "4097 stops are more than the 4096 allowed"},
        {{QStringLiteral("red"), QStringLiteral("--stops"), QStringLiteral("/nonexistent/stops.txt")},
         "give the stops as arguments, with --stops or with --gradient, only one of them"},
        {{QStringLiteral("--gradient"), QStringLiteral("/nonexistent/g.qgrad")},
         "cannot read /nonexistent/g.qgrad: No such file or directory"},
        {{QStringLiteral("--gradient"), QStringLiteral("/dev/null")},
         "cannot read gradient /dev/null: not a gradient this program reads (Quillet gradient, GIMP gradient, GIMP "
         "palette, CSS, SVG, ParaView colour map, GMT colour palette)"},
        {{QStringLiteral("--stops"), QStringLiteral("/nonexistent/stops.txt")},
         "cannot read /nonexistent/stops.txt: No such file or directory"},
        {{QStringLiteral("--stops"), QStringLiteral("-")}, "no stops: give colours as arguments or with --stops FILE"},
        {{QStringLiteral("red"), QStringLiteral("--colour")}, "Unknown option 'colour'."},
        {{QStringLiteral("red"), QStringLiteral("--weight")}, "Missing value after '--weight'."},
        {{QStringLiteral("--stops"), QStringLiteral("-")}, "standard input:3: not a colour: 'reddish'", "red\n\nreddish\n"},
        {{QStringLiteral("--stops"), QStringLiteral("/dev/zero")}, "/dev/zero is over 1048576 bytes: not a list of stops"},
        {{QStringLiteral("--stops"), QStringLiteral("-")}, "standard input is over 1048576 bytes: not a list of stops",
         QByteArray(2 << 20, '\n')},
    };
    // Expectations let the loop go on after a failure, so one run shows every message that
    // changed. The joined arguments tell which case failed, as the table has no names.
    for (const auto &c : cases) {
        const Outcome run = colormap(c.arguments, c.input);
        const std::string what = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.status, 2) << what;
        EXPECT_TRUE(run.output.isEmpty()) << what;
        EXPECT_EQ(run.error, QByteArray("quillet-colormap: ") + c.message + '\n') << what;
    }
}

// At the limits, everything is still taken.
TEST(Limits, TheLargestAcceptedCommandLinesRun)
{
    // The accepted side of three limits: 2 × 2048 = 4096 stops and a name of 64 characters, where
    // the refusals use 4097 and 65. The exact form is asked for because its code carries the stops
    // themselves, so the output grows with their number.
    const Outcome stops = colormap({QStringLiteral("--stops"), QStringLiteral("-"), QStringLiteral("--form"),
                                    QStringLiteral("exact"), QStringLiteral("--name"), QString(64, u'n')},
                                   QByteArray("#123456\n#abcdef\n").repeated(2048));
    EXPECT_EQ(stops.status, 0) << stops.error.toStdString();
    EXPECT_TRUE(stops.output.contains(QString(64, u'n').toUtf8()));
    // Sixteen harmonics make 2 × 16 + 1 = 33 coefficients, and 21212 is the largest sample count
    // that the refusal message names for that many. One weight and one mix are chosen so that this
    // largest fit runs once and not six times.
    const Outcome cyclic = colormap({QStringLiteral("red"), QStringLiteral("blue"), QStringLiteral("--form"),
                                     QStringLiteral("cyclic"), QStringLiteral("--harmonics"), QStringLiteral("16"),
                                     QStringLiteral("--samples"), QStringLiteral("21212"), QStringLiteral("--mix"),
                                     QStringLiteral("rgb"), QStringLiteral("--weight"), QStringLiteral("rgb")});
    EXPECT_EQ(cyclic.status, 0) << cyclic.error.toStdString();
}

TEST(Refusals, HelpAndVersionAreAnswers)
{
    // Help and version are answers to a question and not errors, so they go to standard output
    // with status 0 and need no stops.
    const Outcome help = colormap({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.output.contains("--weight <weight>"));
    EXPECT_TRUE(help.output.endsWith('\n'));
    const Outcome version = colormap({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^quillet-colormap \\d+\\.\\d+\\.\\d+\n$"))
                    .match(QString::fromUtf8(version.output))
                    .hasMatch());
}

} // namespace

namespace {

// The extremes a stop still takes (±1,000,000) give finite numbers in every
// language and file format, for every form; a stop beyond them is refused
// with the reason, not written as infinities.
TEST(Limits, ExtremeStopsWriteFiniteNumbersEverywhere)
{
    QTemporaryDir folder;
    const QString extreme = folder.filePath(QStringLiteral("extreme.qgrad"));
    {
        // The inner block ends the life of the file object, which closes and flushes it before the
        // first run of the program reads it.
        QFile file(extreme);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Besides the two limits, the stops hold a negative zero and a value near the bottom of
        // the float range, so that products, roots and printed numbers are tried at both ends.
        file.write(quillet::GradientFile::write({Color(1e6f, -1e6f, 0.0f), Color(-1e6f, 1e6f, 1e6f), Color(0.5f, -0.0f, 1e-30f)}));
    }
    // The word boundaries find inf in -inf but not inside a longer word, and letter case is
    // ignored because languages spell these differently. null is included because Qt writes a
    // number that is not finite as null in JSON.
    const QRegularExpression nonFinite(QStringLiteral(R"((?i)\b(inf|infinity|nan|null)\b)"));
    for (const char *format : {"glsl", "hlsl", "wgsl", "c", "python", "json", "ggr", "gpl", "css", "svg"}) {
        // True for the four gradient file formats, whose names are run together in the string
        // searched. The length test is needed for c, which is found inside css and would otherwise
        // be taken for a file format.
        const bool file = QByteArray(format).size() == 3 && QByteArray("ggrgplcsssvg").contains(format);
        for (const char *form : {"polynomial", "cyclic", "exact"}) {
            // Gradient file formats refuse --form and --name, so they run once for each mix under
            // the first form. That makes 6 × 3 × 2 + 4 × 2 = 44 runs.
            if (file && QByteArray(form) != "polynomial")
                continue;
            for (const char *mix : {"rgb", "oklab"}) {
                QStringList arguments{QStringLiteral("--gradient"), extreme, QStringLiteral("--format"), QString::fromLatin1(format),
                                      QStringLiteral("--mix"), QString::fromLatin1(mix)};
                if (!file)
                    arguments << QStringLiteral("--form") << QString::fromLatin1(form) << QStringLiteral("--name") << QStringLiteral("x");
                const Outcome outcome = colormap(arguments);
                // An assertion, so the test stops at the first run that fails. A refused run would
                // have empty output, in which the search below could find nothing wrong.
                ASSERT_EQ(outcome.status, 0) << format << " " << form << " " << mix << ": " << outcome.error.toStdString();
                const QRegularExpressionMatch found = nonFinite.match(QString::fromUtf8(outcome.output));
                EXPECT_FALSE(found.hasMatch()) << format << " " << form << " " << mix << " writes " << found.captured().toStdString();
            }
        }
    }
    const QString beyond = folder.filePath(QStringLiteral("beyond.qgrad"));
    QFile file(beyond);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1e37 still fits in a float, so it is the program's own limit of 1,000,000 that must refuse
    // it and not a failure to represent the number.
    file.write("{\"format\": \"quillet-gradient\", \"version\": 1, \"stops\": [[1e37, 0, 0], [0, 0, 0]]}");
    file.close();
    const Outcome refused = colormap({QStringLiteral("--gradient"), beyond});
    EXPECT_EQ(refused.status, 2);
    // The two escaped bytes are the plus-minus sign in UTF-8. The literal is split after them
    // because a hexadecimal escape takes in every hex digit that follows, and the 1 of 1,000,000
    // would become part of it.
    EXPECT_TRUE(refused.error.contains("within \xc2\xb1" "1,000,000")) << refused.error.toStdString();
    EXPECT_TRUE(refused.output.isEmpty());
}

} // namespace
