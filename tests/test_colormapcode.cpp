// Every form of colour map in every language, checked by the language's own
// tool: glslangValidator for GLSL and HLSL, wgsl_reflect's parser for WGSL,
// gcc and Debian's Python with NumPy, which also run the functions; their
// values are compared with the core's.
#include "core/colorgradient.h"
#include "polynomialcode.h"
#include "externaltools.h"
#include "core/colormath/srgbcurve.h"
#include "core/code/colormapcode.h"

#include "blendreference.h"
#include "glslang.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using quillet::CodeLanguage;
using quillet::MapBasis;
using quillet::MapForm;


// One function of a file: its form, its map or gradient, and its name.
struct Entry {
    MapForm form;
    bool linear;
    GradientWeight weight;
    GradientMix mix;
    FittedMap fitted;
    QString name;
};

MapBasis basisOf(MapForm form)
{
    return form == MapForm::Cyclic ? MapBasis::fourier() : form == MapForm::Cosine ? MapBasis::cosine() : MapBasis::polynomial();
}

// Every form of the six maps, in sRGB and linear light: 48 functions; for a
// gradient of another blend, its exact form only, which implements the
// blend (the fitted forms only sample the gradient).
std::vector<Entry> everyForm(const ColorGradient &gradient)
{
    std::vector<Entry> entries;
    const std::vector<MapForm> forms = gradient.blend().isDefault()
                                           ? std::vector{MapForm::Polynomial, MapForm::Cyclic, MapForm::Exact, MapForm::Cosine}
                                           : std::vector{MapForm::Exact};
    for (const bool linear : {false, true})
        for (const auto &[weight, mix] : quillet::MapBands)
            for (const MapForm form : forms) {
                Entry e{form, linear, weight, mix, {}, quillet::mapFunctionName(form, weight, mix, linear, QStringLiteral("t1"))};
                if (form != MapForm::Exact)
                    e.fitted = gradient.fitMap(basisOf(form), 256, weight, mix, linear);
                entries.push_back(std::move(e));
            }
    return entries;
}

QString code(const ColorGradient &gradient, const std::vector<Entry> &entries, CodeLanguage language)
{
    QString text = quillet::codePreamble(language);
    for (const Entry &e : entries) {
        text += e.form == MapForm::Exact
                    ? quillet::exactGradientCode(gradient.exactGradient(e.weight, e.mix), e.linear, e.name, language)
                    : quillet::fittedMapCode(e.fitted, e.name, language);
        text += QLatin1Char('\n');
    }
    return text;
}

// What the core says the function gives at t; for a gradient of another
// blend, what the blend's definition gives over the core's weights.
glm::dvec3 expected(const ColorGradient &gradient, const Entry &e, double t)
{
    glm::dvec3 v;
    if (e.form == MapForm::Exact && !gradient.blend().isDefault()) {
        std::vector<glm::dvec3> stops;
        for (const Color &c : gradient._colors)
            stops.emplace_back(c._color.x, c._color.y, c._color.z);
        const reference::Gradient definition{stops, gradient.blend()};
        v = definition.evaluate(t, gradient.determineWeights(e.weight), e.mix);
        if (e.linear)
            v = {reference::decode(v.x), reference::decode(v.y), reference::decode(v.z)};
        return v;
    }
    if (e.form == MapForm::Exact) {
        const Color c = gradient.evaluate(t, e.weight, e.mix);
        for (int k = 0; k < 3; ++k)
            v[k] = e.linear ? quillet::srgbToLinear(c._color[k]) : double(c._color[k]);
        return v;
    }
    for (int k = 0; k < 3; ++k)
        v[k] = e.fitted.basis().value(t, e.fitted.coefficients, k);
    return v;
}

// 1001 positions over [0, 1], and for the forms that wrap two far outside.
std::vector<double> positions(MapForm form)
{
    std::vector<double> t;
    for (int i = 0; i <= 1000; ++i)
        t.push_back(i / 1000.0);
    if (form != MapForm::Polynomial) {
        t.push_back(-3.25);
        t.push_back(17.9);
    }
    return t;
}

double tolerance(const ColorGradient &gradient, MapForm form)
{
    if (form == MapForm::Exact)
        return gradient.blend().isDefault() ? 1e-5 : 5e-5;
    return 1e-6;
}

QString writeFile(const QTemporaryDir &directory, const QString &name, const QString &text)
{
    const QString path = directory.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

// Runs a program to its end; its standard output, or a test failure.
QByteArray run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(program, arguments);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// Lines of "r g b", compared with the core at the same t.
void expectValues(const ColorGradient &gradient, const Entry &e, const std::vector<double> &t,
                  const QByteArray &output, const char *language)
{
    const QList<QByteArray> lines = output.trimmed().split('\n');
    ASSERT_EQ(std::size_t(lines.size()), t.size()) << language << " " << e.name.toStdString();
    double worst = 0.0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const QList<QByteArray> parts = lines[qsizetype(i)].simplified().split(' ');
        ASSERT_EQ(parts.size(), 3) << lines[qsizetype(i)].toStdString();
        const glm::dvec3 want = expected(gradient, e, t[i]);
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(parts[k].toDouble() - want[k]));
    }
    EXPECT_LE(worst, tolerance(gradient, e.form)) << language << " " << e.name.toStdString();
}

// The gradients: the built-in one, one whose last stop is its first (a
// closing segment of length 0) with two equal neighbours, and two stops; then
// every other blend space and hue path, on stops with hues on both sides of
// 0 degrees, a grey, and components beyond 0..1.
std::vector<ColorGradient> gradients()
{
    using quillet::BlendSpace;
    using quillet::HuePath;
    std::vector<ColorGradient> all{
        DefaultGradient,
        ColorGradient{Color(0.9f, 0.1f, 0.2f), Color(0.2f, 0.8f, 0.3f), Color(0.2f, 0.8f, 0.3f),
                      Color(0.1f, 0.2f, 0.95f), Color(0.9f, 0.1f, 0.2f)},
        ColorGradient{Color(0.4136f, 0.7993f, 0.1065f), Color(0.3871f, 0.0737f, 0.594f)}};
    const std::vector<Color> stops{Color(0.9f, 0.1f, 0.5f), Color(0.95f, 0.2f, 0.1f), Color(0.5f, 0.5f, 0.5f),
                                   Color(-0.05f, 0.6f, 1.1f), Color(0.3f, 0.9f, 0.2f), Color(0.6f, 0.1f, 0.9f)};
    for (const BlendSpace space : quillet::BlendSpaces)
        for (const HuePath hue : quillet::HuePaths)
            if (space != BlendSpace::Stored || hue != HuePath::None)
                all.emplace_back(stops, quillet::Blend{space, hue});
    return all;
}

class EveryLanguage : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        gradient = gradients()[std::size_t(GetParam())];
        entries = everyForm(gradient);
    }

    QTemporaryDir directory;
    ColorGradient gradient = DefaultGradient;
    std::vector<Entry> entries;
};

TEST_P(EveryLanguage, GlslAndHlslCompile)
{
    QString glsl = QStringLiteral("#version 120\n") + code(gradient, entries, CodeLanguage::GLSL);
    QString hlsl = code(gradient, entries, CodeLanguage::HLSL);
    QString glslSum = QStringLiteral("vec3(0.0)");
    QString hlslSum = QStringLiteral("float3(0.0, 0.0, 0.0)");
    for (const Entry &e : entries) {
        glslSum += QStringLiteral(" + %1(gl_FragCoord.x)").arg(e.name);
        hlslSum += QStringLiteral(" + %1(position.x)").arg(e.name);
    }
    glsl += QStringLiteral("void main() { gl_FragColor = vec4(%1, 1.0); }\n").arg(glslSum);
    hlsl += QStringLiteral("float4 main(float4 position : SV_Position) : SV_Target { return float4(%1, 1.0); }\n")
                .arg(hlslSum);
    if (externalToolsSkipped())
        GTEST_SKIP() << "the tools run in the main pass; the code was written";
    expectValidFragmentShader(glsl.toUtf8());
    expectValidHlslPixelShader(hlsl.toUtf8());
}

TEST_P(EveryLanguage, WgslParses)
{
    const QString path = writeFile(directory, QStringLiteral("maps.wgsl"), code(gradient, entries, CodeLanguage::WGSL));
    if (externalToolsSkipped())
        GTEST_SKIP() << "the tools run in the main pass; the code was written";
    const QByteArray names = run(QStringLiteral("node"), {QStringLiteral(QUILLET_TEST_SOURCE_DIR "/wgsl_functions.mjs"),
                                                          QStringLiteral(QUILLET_WGSL_REFLECT), path});
    QStringList expectedNames;
    for (const Entry &e : entries)
        expectedNames << e.name;
    EXPECT_EQ(QString::fromUtf8(names).trimmed().split(QLatin1Char('\n')), expectedNames);
}

// All 36 functions in one C99 unit, run at every t of every form.
TEST_P(EveryLanguage, CCompilesAsOneUnitAndAgrees)
{
    QString main = QStringLiteral("#include <stdio.h>\n#include <string.h>\n\nint main(int argc, char **argv)\n{\n"
                                  "    (void)argc;\n    float t, rgb[3] = {0, 0, 0};\n    while (scanf(\"%f\", &t) == 1) {\n");
    for (const Entry &e : entries)
        main += QStringLiteral("        if (!strcmp(argv[1], \"%1\")) %1(t, rgb);\n").arg(e.name);
    main += QStringLiteral("        printf(\"%.9g %.9g %.9g\\n\", rgb[0], rgb[1], rgb[2]);\n    }\n    return 0;\n}\n");
    const QString source = writeFile(directory, QStringLiteral("maps.c"), code(gradient, entries, CodeLanguage::C) + main);
    if (externalToolsSkipped())
        GTEST_SKIP() << "the tools run in the main pass; the code was written";
    const QString program = directory.filePath(QStringLiteral("maps"));
    run(QStringLiteral("gcc"), {QStringLiteral("-std=c99"), QStringLiteral("-Wall"), QStringLiteral("-Wextra"),
                                QStringLiteral("-Werror"), QStringLiteral("-O2"), source, QStringLiteral("-o"), program,
                                QStringLiteral("-lm")});
    for (const Entry &e : entries) {
        // The function gets t in single precision; so does the core here.
        std::vector<double> t;
        QByteArray input;
        for (const double position : positions(e.form)) {
            t.push_back(double(float(position)));
            input += QByteArray::number(position, 'g', 17) + '\n';
        }
        expectValues(gradient, e, t, run(program, {e.name}, input), "C");
    }
}

// The Python file defines exactly its functions; each takes a float and an
// array.
TEST_P(EveryLanguage, PythonDefinesTheFunctionsAndAgrees)
{
    const QString module = writeFile(directory, QStringLiteral("maps.py"), code(gradient, entries, CodeLanguage::Python));
    if (externalToolsSkipped())
        GTEST_SKIP() << "the tools run in the main pass; the code was written";
    // One interpreter for all the functions: each reads its positions from a
    // line of standard input and answers with its rows and a blank line.
    const QString script = QStringLiteral(
        "import sys, numpy\n"
        "namespace = {}\n"
        "exec(open(sys.argv[1]).read(), namespace)\n"
        "print(' '.join(sorted(k for k, v in namespace.items() if callable(v) and k != 'numpy' and not k.startswith('__'))))\n"
        "for name, line in zip(sys.argv[2:], sys.stdin):\n"
        "    t = numpy.array([float(x) for x in line.split()])\n"
        "    f = namespace[name]\n"
        "    values = f(t)\n"
        "    assert values.shape == t.shape + (3,), values.shape\n"
        "    single = f(float(t[0]))\n"
        "    assert single.shape == (3,) and numpy.allclose(single, values[0], rtol=0, atol=1e-12), single\n"
        "    for row in values: print('%.17g %.17g %.17g' % tuple(row))\n"
        "    print()\n");
    const QString path = writeFile(directory, QStringLiteral("check.py"), script);
    QStringList names;
    QStringList arguments{path, module};
    QByteArray input;
    for (const Entry &e : entries) {
        names << e.name;
        arguments << e.name;
        for (const double position : positions(e.form))
            input += QByteArray::number(position, 'g', 17) + ' ';
        input += '\n';
    }
    names.sort();
    const QByteArray output = run(QStringLiteral("/usr/bin/python3"), arguments, input);
    const qsizetype firstLine = output.indexOf('\n');
    EXPECT_EQ(QString::fromUtf8(output.left(firstLine)), names.join(QLatin1Char(' ')));
    // Blocks of rows, one per function, each ended by a blank line.
    QList<QByteArray> rows = output.mid(firstLine + 1).split('\n');
    qsizetype at = 0;
    for (const Entry &e : entries) {
        QByteArray block;
        while (at < rows.size() && !rows[at].isEmpty())
            block += rows[at++] + '\n';
        ++at;
        expectValues(gradient, e, positions(e.form), block, "Python");
    }
}

INSTANTIATE_TEST_SUITE_P(Gradients, EveryLanguage, ::testing::Range(0, 12));

TEST(FunctionNames, ByFormAndLight)
{
    EXPECT_EQ(quillet::mapFunctionName(MapForm::Polynomial, GradientWeight::RGB, GradientMix::Oklab, false,
                                       QStringLiteral("x")),
              QStringLiteral("cmap_RGBOklab_x"));
    EXPECT_EQ(quillet::mapFunctionName(MapForm::Cyclic, GradientWeight::Unweighted, GradientMix::RGB, false,
                                       QStringLiteral("x")),
              QStringLiteral("cmap_cyclic_UnweightedRGB_x"));
    EXPECT_EQ(quillet::mapFunctionName(MapForm::Exact, GradientWeight::Oklab, GradientMix::Oklab, true,
                                       QStringLiteral("x")),
              QStringLiteral("gradient_OklabOklab_linear_x"));
}

// In GLSL and HLSL the polynomial is the text Edit -> Copy has always written.
TEST(PolynomialText, IsTheCopiedFunction)
{
    const FittedMap map = DefaultGradient.fitMap(MapBasis::polynomial(), 256, GradientWeight::RGB, GradientMix::Oklab);
    const ColorMap copied = DefaultGradient.fitColorMap(256, GradientWeight::RGB, GradientMix::Oklab);
    ASSERT_TRUE(std::equal(map.coefficients.begin(), map.coefficients.end(), copied.coefficients.begin()));
    EXPECT_EQ(map.report, copied.report);
    const QString name = quillet::mapFunctionName(MapForm::Polynomial, GradientWeight::RGB, GradientMix::Oklab, false,
                                                  QStringLiteral("s"));
    EXPECT_EQ(quillet::fittedMapCode(map, name, CodeLanguage::GLSL),
              polynomialCode(GradientWeight::RGB, GradientMix::Oklab, copied.coefficients, QStringLiteral("s")));
    // Copy's own text, its random slug aside.
    QString built = DefaultGradient.buildColorMap(GradientWeight::RGB, GradientMix::Oklab);
    const qsizetype at = built.indexOf(QStringLiteral("cmap_RGBOklab_"));
    ASSERT_GE(at, 0) << built.toStdString();
    built.replace(at, 14 + 22, name);
    EXPECT_EQ(quillet::fittedMapCode(map, name, CodeLanguage::GLSL), built);
    EXPECT_EQ(quillet::fittedMapCode(map, name, CodeLanguage::HLSL),
              QString(built).replace(QStringLiteral("vec3"), QStringLiteral("float3")).replace(QStringLiteral("\n          \n"), QStringLiteral("\n\n")));
}

} // namespace
