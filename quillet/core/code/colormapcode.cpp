/*
 * Writes colour maps as the source text of a function in GLSL, HLSL, WGSL, C or Python that takes
 * t and yields a colour. In writeMapCode an exact request becomes a segment search, a blend and
 * the way back to RGB, while the other forms fit coefficients first and become a closed formula.
 * Both paths then choose a writer by language, and the shader languages share theirs through the
 * Shader word table. Each function is appended piece by piece to one string, so later lines rely
 * on variables that earlier ones declared.
 */
#include "core/code/colormapcode.h"

#include "core/colormath/srgbcurve.h"

#include "core/limits.h"
#include "core/code/numberformat.h"
#include "core/colorgradient.h"

#include <QByteArray>
#include <QUuid>

#include <glm/mat3x3.hpp>

namespace {

// The sRGB curve's numbers, from the one place that has them, in a line of
// code: "{decodeEdge}", "{encodeEdge}", "{slope}", "{offset}", "{scale}",
// "{exponent}".
QString withCurveNumbers(QString text)
{
    // The braced names are separate from the %1 markers, so a template can hold both and have its
    // markers filled by arg() afterwards.
    for (const quillet::SrgbCurve::NamedNumber &number : quillet::SrgbCurve::Numbers)
        text.replace(QStringLiteral("{%1}").arg(QLatin1String(number.name)), quillet::shortestNumberText(number.value));
    return text;
}

using quillet::CodeLanguage;

// A number as a literal of the language: single precision in the shaders;
// C and Python compute in double and get the value exactly.
QString literal(double value, CodeLanguage language)
{
    // Components arrive as floats widened to double, so for 0.1f C and Python get the float's own
    // value, about 0.1000000015, and not 0.1.
    switch (language) {
    case CodeLanguage::Python:
    case CodeLanguage::C:
        return quillet::formatShortest(value);
    default:
        return quillet::formatGlslFloat(float(value));
    }
}

QString triple(const glm::vec3 &v, CodeLanguage language)
{
    return QStringLiteral("%1, %2, %3")
        .arg(literal(v.x, language), literal(v.y, language), literal(v.z, language));
}

// The words that differ between the three shader languages.
struct Shader {
    QString vec3;
    QString head;      // the function's first line, %1 its name
    QString constant;  // declares a vec3 named %1 with value %2
    QString scalar;    // declares a float named %1 with value %2
    QString fract;
    QString mix;

    static Shader of(CodeLanguage language)
    {
        switch (language) {
        case CodeLanguage::HLSL:
            return {QStringLiteral("float3"), QStringLiteral("float3 %1(float t) {\n"),
                    QStringLiteral("    float3 %1 = float3(%2);\n"), QStringLiteral("    float %1 = %2;\n"),
                    QStringLiteral("frac"), QStringLiteral("lerp")};
        case CodeLanguage::WGSL:
            return {QStringLiteral("vec3<f32>"), QStringLiteral("fn %1(t: f32) -> vec3<f32> {\n"),
                    QStringLiteral("    let %1 = vec3<f32>(%2);\n"), QStringLiteral("    let %1 = %2;\n"),
                    QStringLiteral("fract"), QStringLiteral("mix")};
        // C and Python would get the GLSL words here, so callers must send those two to their own
        // writers first.
        default:
            return {QStringLiteral("vec3"), QStringLiteral("vec3 %1(float t) {\n"),
                    QStringLiteral("    vec3 %1 = vec3(%2);\n"), QStringLiteral("    float %1 = %2;\n"),
                    QStringLiteral("fract"), QStringLiteral("mix")};
        }
    }
};

// Writes the polynomial for GLSL and HLSL. The return line is fixed at degree six, so c must hold
// exactly seven coefficients: with fewer the text would use undeclared names, with more the rest
// would be declared and ignored. GLSL literals serve both, since literal() treats the shader
// languages alike.
QString polynomialShader(const QString &vec3, const QString &name, std::span<const glm::vec3> c)
{
    QString text = QStringLiteral("%1 %2(float t) {\n").arg(vec3, name);
    for (std::size_t i = 0; i < c.size(); ++i)
        text += QStringLiteral("    %1 c%2 = %1(%3);\n").arg(vec3).arg(i).arg(triple(c[i], CodeLanguage::GLSL));
    // GLSL's function keeps the layout it has always had, a line of ten
    // spaces before the return; elsewhere that line is empty.
    text += vec3 == QLatin1String("vec3") ? QStringLiteral("          \n") : QStringLiteral("\n");
    // Horner's form takes six multiplications and six additions per channel and needs no powers of
    // t.
    text += QStringLiteral("    return c0+t*(c1+t*(c2+t*(c3+t*(c4+t*(c5+t*c6)))));\n"
                           "}\n");
    return text;
}

// a0 + a1 * cos(x) + b1 * sin(x) + a2 * cos(2.0 * x) + ..., in a language's
// words for the cosine, the sine and a whole number.
QString fourierSum(const QStringList &names, const QString &cos, const QString &sin, CodeLanguage language,
                   const QString &index = {})
{
    // index follows each coefficient name: C passes "[i]" to pick a channel from its arrays, while
    // the other languages leave it empty and work on whole vectors.
    QString sum = names[0] + index;
    // After the constant, harmonic k has its cosine coefficient at 2k - 1 and its sine coefficient
    // at 2k. Five names therefore give two harmonics, and a lone trailing name would not start a
    // pair.
    for (int k = 1; 2 * k < int(names.size()); ++k) {
        const QString angle = k == 1 ? QStringLiteral("x") : QStringLiteral("%1 * x").arg(literal(k, language));
        sum += QStringLiteral(" + %1%5 * %2(%4) + %3%5 * %6(%4)")
                   .arg(names[2 * k - 1], cos, names[2 * k], angle, index, sin);
    }
    return sum;
}

// 2 pi as the shaders write it.
const QString TwoPi = QStringLiteral("6.28318530718");

// The first line of a cosine palette's body: how far it is from the
// gradient, in the language's comment.
QString cosineReport(const FittedMap &map, const QString &marker)
{
    const FitReport &report = map.report;
    const int worst = report.worstChannel();
    // Errors are held on the 0..1 scale and shown in units of 1/255, so 0.004 reads 1.02/255.
    QString line = QStringLiteral("    %1cosine palette: largest error %2/255 (%3 at t = %4), mean %5/255")
                       .arg(marker, QString::number(report.largestError() * 255.0, 'f', 2), channelName(worst),
                            QString::number(report.channels[std::size_t(worst)].at, 'f', 3),
                            QString::number(report.meanError() * 255.0, 'f', 2));
    if (report.deltaEMax && report.deltaEMean)
        line += QStringLiteral("; deltaE OK largest %1, mean %2")
                    .arg(QString::number(*report.deltaEMax, 'f', 4), QString::number(*report.deltaEMean, 'f', 4));
    return line + QLatin1Char('\n');
}

// Writes the head, one constant per coefficient, then the formula. The polynomial and cosine
// formulas spell out c0 to c6 and a to d themselves, so they work only while the basis gives its
// coefficients those names. fittedMapCode sends GLSL and HLSL polynomials to polynomialShader,
// which leaves the polynomial branch here to WGSL.
QString fittedShader(const FittedMap &map, const QString &name, CodeLanguage language)
{
    const Shader words = Shader::of(language);
    const QStringList names = map.basis().coefficientNames();
    QString text = words.head.arg(name);
    if (map.form == quillet::MapForm::Cosine)
        text += cosineReport(map, QStringLiteral("// "));
    for (std::size_t i = 0; i < map.coefficients.size(); ++i)
        text += words.constant.arg(names[qsizetype(i)], triple(map.coefficients[i], language));
    if (map.form == quillet::MapForm::Polynomial) {
        text += QStringLiteral("    return c0+t*(c1+t*(c2+t*(c3+t*(c4+t*(c5+t*c6)))));\n}\n");
        return text;
    }
    // Nothing here wraps t: taking its fraction first would change the value outside 0..1 wherever
    // c is not whole.
    if (map.form == quillet::MapForm::Cosine) {
        text += QStringLiteral("    return a + b * cos(%1 * (c * t + d));\n}\n").arg(TwoPi);
        return text;
    }
    // Taking the fraction before multiplying keeps the angle within one turn, which saves
    // single-precision digits for large t: 100.25 gives the same x as 0.25, pi / 2.
    text += words.scalar.arg(QStringLiteral("x"), QStringLiteral("%1 * %2(t)").arg(TwoPi, words.fract));
    text += QStringLiteral("    return %1;\n}\n")
                .arg(fourierSum(names, QStringLiteral("cos"), QStringLiteral("sin"), language));
    return text;
}

// Has the same three branches as fittedShader, but writes the result through rgb[3], one channel
// per pass of a loop, because C has no vector arithmetic. The coefficients are double, so the sums
// run in double and are narrowed to float at the end.
QString fittedC(const FittedMap &map, const QString &name)
{
    const QStringList names = map.basis().coefficientNames();
    QString text = QStringLiteral("static inline void %1(float t, float rgb[3])\n{\n").arg(name);
    if (map.form == quillet::MapForm::Cosine)
        text += cosineReport(map, QStringLiteral("// "));
    for (std::size_t i = 0; i < map.coefficients.size(); ++i)
        text += QStringLiteral("    static const double %1[3] = {%2};\n")
                    .arg(names[qsizetype(i)], triple(map.coefficients[i], CodeLanguage::C));
    if (map.form == quillet::MapForm::Polynomial) {
        text += QStringLiteral("    for (int i = 0; i < 3; ++i)\n"
                               "        rgb[i] = (float)(c0[i]+t*(c1[i]+t*(c2[i]+t*(c3[i]+t*(c4[i]+t*(c5[i]+t*c6[i]))))));\n"
                               "}\n");
        return text;
    }
    if (map.form == quillet::MapForm::Cosine) {
        text += QStringLiteral("    for (int i = 0; i < 3; ++i)\n"
                               "        rgb[i] = (float)(a[i] + b[i] * cos(6.283185307179586 * (c[i] * t + d[i])));\n"
                               "}\n");
        return text;
    }
    // floor rounds towards minus infinity, so t = -0.25 gives 0.75 of a turn. Should rounding
    // bring the fraction to 1, cosine and sine repeat there, so no guard is needed.
    text += QStringLiteral("    const double x = 6.283185307179586 * (t - floor(t));\n");
    text += QStringLiteral("    for (int i = 0; i < 3; ++i)\n        rgb[i] = (float)(%1);\n}\n")
                .arg(fourierSum(names, QStringLiteral("cos"), QStringLiteral("sin"), CodeLanguage::C,
                                QStringLiteral("[i]")));
    return text;
}

QString fittedPython(const FittedMap &map, const QString &name)
{
    const QStringList names = map.basis().coefficientNames();
    QString text = QStringLiteral("def %1(t):\n").arg(name);
    if (map.form == quillet::MapForm::Cosine)
        text += cosineReport(map, QStringLiteral("# "));
    for (std::size_t i = 0; i < map.coefficients.size(); ++i)
        text += QStringLiteral("    %1 = numpy.array([%2])\n")
                    .arg(names[qsizetype(i)], triple(map.coefficients[i], CodeLanguage::Python));
    if (map.form == quillet::MapForm::Polynomial) {
        // The added last axis lets t broadcast against the three channels: t of shape (256,)
        // becomes (256, 1) and the result (256, 3), while a plain number gives shape (3,).
        text += QStringLiteral("    t = numpy.asarray(t, dtype=numpy.float64)[..., None]\n"
                               "    return c0+t*(c1+t*(c2+t*(c3+t*(c4+t*(c5+t*c6)))))\n");
        return text;
    }
    if (map.form == quillet::MapForm::Cosine) {
        text += QStringLiteral("    t = numpy.asarray(t, dtype=numpy.float64)[..., None]\n"
                               "    return a + b * numpy.cos(2.0 * numpy.pi * (c * t + d))\n");
        return text;
    }
    text += QStringLiteral("    x = 2.0 * numpy.pi * numpy.mod(numpy.asarray(t, dtype=numpy.float64), 1.0)[..., None]\n");
    text += QStringLiteral("    return %1\n")
                .arg(fourierSum(names, QStringLiteral("numpy.cos"), QStringLiteral("numpy.sin"),
                                CodeLanguage::Python));
    return text;
}

// The rows of a glm matrix (glm keeps columns: m[column][row]).
glm::vec3 matrixRow(const glm::mat3 &m, int row)
{
    return {m[0][row], m[1][row], m[2][row]};
}

// A matrix as a constructor of the language: by columns in GLSL and WGSL,
// by rows in HLSL.
QString shaderMatrix(const glm::mat3 &m, CodeLanguage language)
{
    QStringList parts;
    // Passing the same triples to every language would hand HLSL the transposed matrix.
    for (int k = 0; k < 3; ++k)
        parts << triple(language == CodeLanguage::HLSL ? matrixRow(m, k) : m[k], language);
    const QString type = language == CodeLanguage::HLSL  ? QStringLiteral("float3x3")
                         : language == CodeLanguage::WGSL ? QStringLiteral("mat3x3<f32>")
                                                          : QStringLiteral("mat3");
    return QStringLiteral("%1(%2)").arg(type, parts.join(QStringLiteral(", ")));
}

// Multiplies a matrix by a column vector, whose text must be a single operand. Without its own
// brackets, "lms * lms * lms" would bind from the left in GLSL and WGSL as ((M * lms) * lms) *
// lms, a different value.
QString product(const glm::mat3 &m, const QString &v, CodeLanguage language)
{
    if (language == CodeLanguage::HLSL)
        return QStringLiteral("mul(%1, %2)").arg(shaderMatrix(m, language), v);
    return QStringLiteral("%1 * %2").arg(shaderMatrix(m, language), v);
}

// The transfer after the blend: encoding where the blend was in linear
// light and the caller wants sRGB values, decoding where it was not and the
// caller wants linear ones; nothing where they agree.
enum class Transfer { None, Encode, Decode };

Transfer transferOf(const ExactGradient &g, bool linear)
{
    const bool blendedLinear = g.blend.space == quillet::BlendSpace::Linear;
    if (blendedLinear == linear)
        return Transfer::None;
    return linear ? Transfer::Decode : Transfer::Encode;
}

// Writes the gradient itself as code: arrays of stops and weights, a search for the segment k that
// holds x, the blend at fraction u, and the way back to RGB. The later steps all rewrite the one
// variable c, so they must stay in the order of the conversion: OKLCH to Oklab, Oklab to RGB, then
// the transfer curve.
QString exactShader(const ExactGradient &g, bool linear, const QString &name, CodeLanguage language)
{
    const Shader words = Shader::of(language);
    const int n = int(g.stops.size());
    const bool wgsl = language == CodeLanguage::WGSL;
    // A non-empty ends means that stops and ends are OKLCH triples, and it must then be as long as
    // stops. Each segment needs an end of its own, since a stop's hue may be raised by a full turn
    // for one neighbour and not for the other.
    const bool hue = !g.ends.empty();
    // k is reassigned inside the search loop, and a WGSL let could not be.
    const QString integer = wgsl ? QStringLiteral("var") : QStringLiteral("int");
    QString text = words.head.arg(name);
    // Stops and weights; the closing segment ends at 1.
    QStringList stops;
    QStringList ends;
    QStringList weights;
    for (int k = 0; k < n; ++k) {
        stops << QStringLiteral("%1(%2)").arg(words.vec3, triple(g.stops[std::size_t(k)], language));
        if (hue)
            ends << QStringLiteral("%1(%2)").arg(words.vec3, triple(g.ends[std::size_t(k)], language));
        weights << literal(g.weights[std::size_t(k)], language);
    }
    // n stops make n segments, as the last stop's segment runs on to 1, so n + 1 weights bound
    // them. Stops at 0, 0.25 and 0.5 get the weights 0, 0.25, 0.5, 1.
    weights << literal(1.0, language);
    if (wgsl) {
        text += QStringLiteral("    var stops = array<vec3<f32>, %1>(%2);\n").arg(n).arg(stops.join(QStringLiteral(", ")));
        if (hue)
            text += QStringLiteral("    var ends = array<vec3<f32>, %1>(%2);\n").arg(n).arg(ends.join(QStringLiteral(", ")));
        text += QStringLiteral("    var weights = array<f32, %1>(%2);\n").arg(n + 1).arg(weights.join(QStringLiteral(", ")));
        // The fraction of a tiny negative t, such as -1e-9, can round to exactly 1.0 in single
        // precision. The guard turns that into 0, the start of the cycle, and keeps x below 1 for
        // the search.
        text += QStringLiteral("    var x = fract(t);\n"
                               "    if (x >= 1.0) { x = 0.0; }\n");
    } else {
        // Assigning element by element reads the same in GLSL and HLSL, whose array initialisers
        // differ.
        text += QStringLiteral("    %1 stops[%2];\n").arg(words.vec3).arg(n);
        for (int k = 0; k < n; ++k)
            text += QStringLiteral("    stops[%1] = %2;\n").arg(k).arg(stops[k]);
        if (hue) {
            text += QStringLiteral("    %1 ends[%2];\n").arg(words.vec3).arg(n);
            for (int k = 0; k < n; ++k)
                text += QStringLiteral("    ends[%1] = %2;\n").arg(k).arg(ends[k]);
        }
        text += QStringLiteral("    float weights[%1];\n").arg(n + 1);
        for (int k = 0; k <= n; ++k)
            text += QStringLiteral("    weights[%1] = %2;\n").arg(k).arg(weights[k]);
        text += QStringLiteral("    float x = %1(t);\n"
                               "    if (x >= 1.0) x = 0.0;\n")
                    .arg(words.fract);
    }
    // The first segment whose upper weight lies above x, else the closing one.
    text += QStringLiteral("    %1 k = %2;\n").arg(integer).arg(n - 1);
    text += wgsl ? QStringLiteral("    for (var i = 0; i < %1; i++) {\n").arg(n - 1)
                 : QStringLiteral("    for (int i = 0; i < %1; ++i) {\n").arg(n - 1);
    // The test is strict, so x on a weight belongs to the segment that starts there and, with
    // ascending weights, a segment of no width is passed over. With weights 0, 0.5, 0.5, 1 and x =
    // 0.5 both tests fail, k stays 2 and u is 0 / 0.5 instead of 0 / 0.
    text += QStringLiteral("        if (x < weights[i + 1]) { k = i; break; }\n"
                           "    }\n");
    const QString end = hue ? QStringLiteral("ends[k]") : QStringLiteral("stops[next]");
    if (wgsl) {
        // select takes the value for false first, so next is 0 when k + 1 equals n and the closing
        // segment blends back to the first stop.
        if (!hue)
            text += QStringLiteral("    let next = select(k + 1, 0, k + 1 == %1);\n").arg(n);
        text += QStringLiteral("    let u = (x - weights[k]) / abs(weights[k + 1] - weights[k]);\n"
                               "    var c = mix(stops[k], %1, vec3<f32>(u));\n")
                    .arg(end);
    } else {
        // With a single stop, k and next are both 0, so the colour is constant.
        if (!hue)
            text += QStringLiteral("    int next = k + 1 < %1 ? k + 1 : 0;\n").arg(n);
        text += QStringLiteral("    float u = (x - weights[k]) / abs(weights[k + 1] - weights[k]);\n"
                               "    %1 c = %2(stops[k], %3, u);\n")
                    .arg(words.vec3, words.mix, end);
    }
    if (hue)
        // OKLCH back to Oklab.
        text += QStringLiteral("    c = %1(c.x, c.y * cos(c.z), c.y * sin(c.z));\n").arg(words.vec3);
    if (g.mix == GradientMix::Oklab && g.blend.space == quillet::BlendSpace::Linear) {
        // True Oklab, straight back to linear sRGB.
        const quillet::OklabMatrices &m = quillet::trueOklab();
        // The product gives the cube roots that rgbToOklab took, and multiplying lms by itself
        // twice undoes them with the sign kept, where pow() could not take a negative base.
        const QString lms = product(m.labToLms, QStringLiteral("c"), language);
        text += wgsl ? QStringLiteral("    let lms = %1;\n").arg(lms)
                     : QStringLiteral("    %1 lms = %2;\n").arg(words.vec3, lms);
        text += QStringLiteral("    c = %1;\n").arg(product(m.lmsToRgb, QStringLiteral("(lms * lms * lms)"), language));
    } else if (g.mix == GradientMix::Oklab) {
        const ColorMatrices &m = Color::matrices();
        // Undoes the stored chain from its end: M2Inv, the cube, M1Inv to XYZ, then MsrgbInv to
        // RGB. The inner product is bracketed below so that each matrix meets a vector and not
        // another matrix.
        const QString lms = product(m.M2Inv, QStringLiteral("c"), language);
        text += wgsl ? QStringLiteral("    let lms = %1;\n").arg(lms)
                     : QStringLiteral("    %1 lms = %2;\n").arg(words.vec3, lms);
        text += QStringLiteral("    c = %1;\n")
                    .arg(product(m.MsrgbInv, QStringLiteral("(%1)").arg(product(m.M1Inv, QStringLiteral("(lms * lms * lms)"), language)), language));
    }
    const Transfer transfer = transferOf(g, linear);
    if (transfer != Transfer::None) {
        // The curve is odd: its size by |c|, its sign from c. pow() takes a
        // clamped base, since pow() of a negative number or of 0 with a
        // negative exponent is undefined, and mix() would carry a NaN even
        // at weight 0. HLSL's sign() is an integer vector.
        const QString sign = language == CodeLanguage::HLSL ? QStringLiteral("float3(sign(c))") : QStringLiteral("sign(c)");
        text += wgsl ? QStringLiteral("    let a = abs(c);\n") : QStringLiteral("    %1 a = abs(c);\n").arg(words.vec3);
        if (transfer == Transfer::Decode) {
            const QString edge = withCurveNumbers(QStringLiteral("%1({decodeEdge})")).arg(words.vec3);
            // step(a, edge) is 1 where a is at or below the edge, so the mix picks the straight
            // part a / slope there and the power above it. Both are computed for each channel,
            // whichever is picked.
            text += withCurveNumbers(QStringLiteral("    c = %4 * %1(pow((max(a, %2) + {offset}) / {scale}, %3({exponent})), a / {slope}, step(a, %2));\n"))
                        .arg(words.mix, edge, words.vec3, sign);
        } else {
            const QString edge = withCurveNumbers(QStringLiteral("%1({encodeEdge})")).arg(words.vec3);
            // The edge is compared with the input, so encoding uses the edge on the linear side
            // and decoding the one on the encoded side.
            text += withCurveNumbers(QStringLiteral("    c = %4 * %1({scale} * pow(max(a, %2), %3(1.0 / {exponent})) - {offset}, {slope} * a, step(a, %2));\n"))
                        .arg(words.mix, edge, words.vec3, sign);
        }
    }
    text += QStringLiteral("    return c;\n}\n");
    return text;
}

QString cRows(const glm::mat3 &m)
{
    // Rows suit the generated C loops, which index a matrix as [row][column].
    QStringList rows;
    for (int k = 0; k < 3; ++k)
        rows << QStringLiteral("{%1}").arg(triple(matrixRow(m, k), CodeLanguage::C));
    return rows.join(QStringLiteral(", "));
}

// Takes the same steps as exactShader, in double and with the matrices multiplied out in loops. A
// change to the method in exactShader, exactC or exactPython has to be made in all three for the
// languages to agree.
QString exactC(const ExactGradient &g, bool linear, const QString &name)
{
    const int n = int(g.stops.size());
    const bool hue = !g.ends.empty();
    QStringList stops;
    QStringList ends;
    QStringList weights;
    for (int k = 0; k < n; ++k) {
        stops << QStringLiteral("{%1}").arg(triple(g.stops[std::size_t(k)], CodeLanguage::C));
        if (hue)
            ends << QStringLiteral("{%1}").arg(triple(g.ends[std::size_t(k)], CodeLanguage::C));
        weights << literal(g.weights[std::size_t(k)], CodeLanguage::C);
    }
    weights << literal(1.0, CodeLanguage::C);
    QString text = QStringLiteral("static inline void %1(float t, float rgb[3])\n{\n").arg(name);
    text += QStringLiteral("    static const double stops[%1][3] = {%2};\n").arg(n).arg(stops.join(QStringLiteral(", ")));
    if (hue)
        text += QStringLiteral("    static const double ends[%1][3] = {%2};\n").arg(n).arg(ends.join(QStringLiteral(", ")));
    text += QStringLiteral("    static const double weights[%1] = {%2};\n").arg(n + 1).arg(weights.join(QStringLiteral(", ")));
    // For t = -1e-20 the fraction rounds to exactly 1.0 even in double, so the guard is needed
    // here as well. The marker for n - 1 stands twice, as the closing segment's number and as the
    // loop's limit, and one arg() fills both.
    text += QStringLiteral("    double x = t - floor(t);\n"
                           "    if (x >= 1.0)\n"
                           "        x = 0.0;\n"
                           "    int k = %1;\n"
                           "    for (int i = 0; i < %1; ++i)\n"
                           "        if (x < weights[i + 1]) {\n"
                           "            k = i;\n"
                           "            break;\n"
                           "        }\n"
                           "    const double u = (x - weights[k]) / fabs(weights[k + 1] - weights[k]);\n")
                .arg(n - 1);
    if (hue)
        text += QStringLiteral("    const double *end = ends[k];\n");
    else
        text += QStringLiteral("    const double *end = stops[k + 1 < %1 ? k + 1 : 0];\n").arg(n);
    text += QStringLiteral("    double c[3];\n"
                           "    for (int i = 0; i < 3; ++i)\n"
                           "        c[i] = stops[k][i] * (1.0 - u) + end[i] * u;\n");
    // The chroma is copied out first, since c[1] is overwritten before c[2] is computed from it.
    if (hue)
        text += QStringLiteral("    const double chroma = c[1], h = c[2];\n"
                               "    c[1] = chroma * cos(h);\n"
                               "    c[2] = chroma * sin(h);\n");
    if (g.mix == GradientMix::Oklab && g.blend.space == quillet::BlendSpace::Linear) {
        const quillet::OklabMatrices &m = quillet::trueOklab();
        // lms is complete before the second loop writes c, because each lms value needs all three
        // old components.
        text += QStringLiteral("    static const double labtolms[3][3] = {%1};\n"
                               "    static const double lmstorgb[3][3] = {%2};\n"
                               "    double lms[3];\n"
                               "    for (int i = 0; i < 3; ++i) {\n"
                               "        const double v = labtolms[i][0] * c[0] + labtolms[i][1] * c[1] + labtolms[i][2] * c[2];\n"
                               "        lms[i] = v * v * v;\n"
                               "    }\n"
                               "    for (int i = 0; i < 3; ++i)\n"
                               "        c[i] = lmstorgb[i][0] * lms[0] + lmstorgb[i][1] * lms[1] + lmstorgb[i][2] * lms[2];\n")
                    .arg(cRows(m.labToLms), cRows(m.lmsToRgb));
    } else if (g.mix == GradientMix::Oklab) {
        const ColorMatrices &m = Color::matrices();
        text += QStringLiteral("    static const double m2inv[3][3] = {%1};\n"
                               "    static const double m1inv[3][3] = {%2};\n"
                               "    static const double msrgbinv[3][3] = {%3};\n"
                               "    double lms[3], xyz[3];\n"
                               "    for (int i = 0; i < 3; ++i) {\n"
                               "        const double v = m2inv[i][0] * c[0] + m2inv[i][1] * c[1] + m2inv[i][2] * c[2];\n"
                               "        lms[i] = v * v * v;\n"
                               "    }\n"
                               "    for (int i = 0; i < 3; ++i)\n"
                               "        xyz[i] = m1inv[i][0] * lms[0] + m1inv[i][1] * lms[1] + m1inv[i][2] * lms[2];\n"
                               "    for (int i = 0; i < 3; ++i)\n"
                               "        c[i] = msrgbinv[i][0] * xyz[0] + msrgbinv[i][1] * xyz[1] + msrgbinv[i][2] * xyz[2];\n")
                    .arg(cRows(m.M2Inv), cRows(m.M1Inv), cRows(m.MsrgbInv));
    }
    switch (transferOf(g, linear)) {
    case Transfer::None:
        break;
    case Transfer::Decode:
        // The conditional evaluates only one side, so pow needs no clamp as it does in the
        // shaders. fabs and copysign carry the sign around the curve: -0.5 decodes to about
        // -0.214.
        text += withCurveNumbers(QStringLiteral("    for (int i = 0; i < 3; ++i) {\n"
                                                "        const double a = fabs(c[i]);\n"
                                                "        c[i] = copysign(a <= {decodeEdge} ? a / {slope} : pow((a + {offset}) / {scale}, {exponent}), c[i]);\n"
                                                "    }\n"));
        break;
    case Transfer::Encode:
        text += withCurveNumbers(QStringLiteral("    for (int i = 0; i < 3; ++i) {\n"
                                                "        const double a = fabs(c[i]);\n"
                                                "        c[i] = copysign(a <= {encodeEdge} ? {slope} * a : {scale} * pow(a, 1.0 / {exponent}) - {offset}, c[i]);\n"
                                                "    }\n"));
        break;
    }
    // Nothing is clamped, so components outside 0..1 reach the caller as they are.
    text += QStringLiteral("    for (int i = 0; i < 3; ++i)\n"
                           "        rgb[i] = (float)c[i];\n"
                           "}\n");
    return text;
}

QString pythonRows(const glm::mat3 &m)
{
    QStringList rows;
    for (int k = 0; k < 3; ++k)
        rows << QStringLiteral("[%1]").arg(triple(matrixRow(m, k), CodeLanguage::Python));
    return QStringLiteral("numpy.array([%1])").arg(rows.join(QStringLiteral(", ")));
}

QString exactPython(const ExactGradient &g, bool linear, const QString &name)
{
    const bool hue = !g.ends.empty();
    QStringList stops;
    QStringList ends;
    QStringList weights;
    for (std::size_t k = 0; k < g.stops.size(); ++k) {
        stops << QStringLiteral("[%1]").arg(triple(g.stops[k], CodeLanguage::Python));
        if (hue)
            ends << QStringLiteral("[%1]").arg(triple(g.ends[k], CodeLanguage::Python));
        weights << literal(g.weights[k], CodeLanguage::Python);
    }
    weights << literal(1.0, CodeLanguage::Python);
    QString text = QStringLiteral("def %1(t):\n").arg(name);
    text += QStringLiteral("    stops = numpy.array([%1])\n").arg(stops.join(QStringLiteral(", ")));
    if (hue)
        text += QStringLiteral("    ends = numpy.array([%1])\n").arg(ends.join(QStringLiteral(", ")));
    text += QStringLiteral("    weights = numpy.array([%1])\n").arg(weights.join(QStringLiteral(", ")));
    // Only the inner weights are searched, and side='right' counts those at or below x. With
    // weights 0, 0.25, 0.5, 1 the inner ones are 0.25 and 0.5: x = 0.25 gives k = 1 and x = 0.7
    // gives k = 2, as the loop in the other languages does. A single stop leaves nothing to
    // search, so k is 0.
    text += QStringLiteral(
        "    x = numpy.mod(numpy.asarray(t, dtype=numpy.float64), 1.0)\n"
        "    x = numpy.where(x >= 1.0, 0.0, x)\n"
        "    # The first segment whose upper weight lies above x, else the closing one.\n"
        "    k = numpy.searchsorted(weights[1:-1], x, side='right')\n"
        "    u = ((x - weights[k]) / numpy.abs(weights[k + 1] - weights[k]))[..., None]\n");
    if (hue)
        text += QStringLiteral("    c = stops[k] * (1.0 - u) + ends[k] * u\n"
                               "    c = numpy.stack([c[..., 0], c[..., 1] * numpy.cos(c[..., 2]), c[..., 1] * numpy.sin(c[..., 2])], axis=-1)\n");
    else
        text += QStringLiteral("    c = stops[k] * (1.0 - u) + stops[(k + 1) % len(stops)] * u\n");
    if (g.mix == GradientMix::Oklab && g.blend.space == quillet::BlendSpace::Linear) {
        const quillet::OklabMatrices &m = quillet::trueOklab();
        // Colours lie along the last axis here, so the matrix multiplies from the right and
        // transposed: c @ M.T is M times each colour.
        text += QStringLiteral("    lms = c @ %1.T\n"
                               "    c = (lms * lms * lms) @ %2.T\n")
                    .arg(pythonRows(m.labToLms), pythonRows(m.lmsToRgb));
    } else if (g.mix == GradientMix::Oklab) {
        const ColorMatrices &m = Color::matrices();
        text += QStringLiteral("    lms = c @ %1.T\n"
                               "    c = (lms * lms * lms) @ %2.T @ %3.T\n")
                    .arg(pythonRows(m.M2Inv), pythonRows(m.M1Inv), pythonRows(m.MsrgbInv));
    }
    switch (transferOf(g, linear)) {
    case Transfer::None:
        break;
    case Transfer::Decode:
        // numpy.where is given both branches computed for every element, so maximum holds the
        // unused power at the edge.
        text += withCurveNumbers(QStringLiteral("    a = numpy.abs(c)\n"
                                                "    c = numpy.sign(c) * numpy.where(a <= {decodeEdge}, a / {slope}, ((numpy.maximum(a, {decodeEdge}) + {offset}) / {scale}) ** {exponent})\n"));
        break;
    case Transfer::Encode:
        text += withCurveNumbers(QStringLiteral("    a = numpy.abs(c)\n"
                                                "    c = numpy.sign(c) * numpy.where(a <= {encodeEdge}, {slope} * a, {scale} * numpy.maximum(a, {encodeEdge}) ** (1.0 / {exponent}) - {offset})\n"));
        break;
    }
    text += QStringLiteral("    return c\n");
    return text;
}

} // namespace

// Makes a random suffix of 22 characters for function names: the 16 bytes of a UUID in URL-safe
// Base64, without the two padding signs.
QString colorMapSlug()
{
    QByteArray bytes = QUuid::createUuid().toRfc4122();
    // Clearing the top bit limits the first character to A-Z and a-f. A first byte of 0xF3 would
    // give the digit "8"; cleared to 0x73 it gives "c". It also keeps "_" off the front, where
    // mapFunctionName has just written one.
    bytes[0] = char(bytes[0] & 0x7f);
    QByteArray slug = bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    // "-" cannot stand in an identifier. Every identifier character already
    // stands for another value, so some character has to do double duty;
    // "x" does, rather than "_", which would make "__" (reserved in GLSL)
    // more likely.
    slug.replace('-', 'x');
    return QString::fromLatin1(slug);
}

namespace quillet {

// Joins the form's prefix, the names of weight and mix, "linear_" where asked for, and the suffix
// into one identifier. The suffix goes in unchecked, so it must hold identifier characters only.
QString mapFunctionName(MapForm form, GradientWeight weight, GradientMix mix, bool linear, const QString &suffix)
{
    const QString prefix = form == MapForm::Polynomial ? QStringLiteral("cmap_")
                           : form == MapForm::Cyclic    ? QStringLiteral("cmap_cyclic_")
                           : form == MapForm::Cosine    ? QStringLiteral("cmap_cosine_")
                                                        : QStringLiteral("gradient_");
    return QStringLiteral("%1%2%3_%4%5")
        .arg(prefix, gradientWeightName(weight), gradientMixName(mix),
             linear ? QStringLiteral("linear_") : QString(), suffix);
}

// The map writers do not include this text themselves, so it has to stand before the first C or
// Python function: the C code calls floor, fabs, pow and others from math.h, and the Python code
// refers to numpy by that name.
QString codePreamble(CodeLanguage language)
{
    switch (language) {
    case CodeLanguage::C:
        return QStringLiteral("#include <math.h>\n\n");
    case CodeLanguage::Python:
        return QStringLiteral("import numpy\n\n\n");
    default:
        return {};
    }
}

QString fittedMapCode(const FittedMap &map, const QString &name, CodeLanguage language)
{
    switch (language) {
    case CodeLanguage::C:
        return fittedC(map, name);
    case CodeLanguage::Python:
        return fittedPython(map, name);
    case CodeLanguage::GLSL:
    case CodeLanguage::HLSL:
        // polynomialShader writes the same formula as fittedShader but adds a line before the
        // return, so the WGSL polynomial is laid out differently from these two.
        if (map.form == MapForm::Polynomial)
            return polynomialShader(Shader::of(language).vec3, name, map.coefficients);
        return fittedShader(map, name, language);
    case CodeLanguage::WGSL:
        return fittedShader(map, name, language);
    }
    return {};
}

QString exactGradientCode(const ExactGradient &gradient, bool linear, const QString &name, CodeLanguage language)
{
    switch (language) {
    case CodeLanguage::C:
        return exactC(gradient, linear, name);
    case CodeLanguage::Python:
        return exactPython(gradient, linear, name);
    default:
        return exactShader(gradient, linear, name, language);
    }
}

MapCode writeMapCode(const ColorGradient &gradient, const MapCodeRequest &request, const QString &name,
                     CodeLanguage language)
{
    // An exact gradient is not fitted, so harmonics and samples go unused and no fit is returned.
    // Here linear may add a transfer step to the text; below it goes to the fit instead, and the
    // fitted writers emit no transfer.
    if (request.form == MapForm::Exact)
        return {exactGradientCode(gradient.exactGradient(request.weight, request.mix), request.linear, name, language),
                std::nullopt};
    const MapBasis basis = request.form == MapForm::Cyclic   ? MapBasis::fourier(request.harmonics)
                           : request.form == MapForm::Cosine ? MapBasis::cosine()
                                                             : MapBasis::polynomial();
    FittedMap fitted = gradient.fitMap(basis, request.samples, request.weight, request.mix, request.linear);
    QString text = fittedMapCode(fitted, name, language);
    // fitted is moved only now, after the text has been written from it.
    return {std::move(text), std::move(fitted)};
}

} // namespace quillet

// The gradient's own operation, written here so that the gradient need not
// know the code writers.
QString ColorGradient::buildColorMap(GradientWeight weight, GradientMix mix) const
{
    using namespace quillet;
    // Each call draws a new slug, so the same gradient gets another function name each time and
    // several maps can stand in one shader.
    return fittedMapCode(fitMap(MapBasis::polynomial(), MapSamples, weight, mix),
                         mapFunctionName(MapForm::Polynomial, weight, mix, false, colorMapSlug()), CodeLanguage::GLSL);
}
