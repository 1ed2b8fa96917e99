// The GLSL of the forms that wrap, drawn by Mesa into a floating-point
// framebuffer of 1024 x 1 pixels over t in [-1.5, 2.5], against the core.
#include "core/colorgradient.h"
#include "core/colormath/srgbcurve.h"
#include "core/code/colormapcode.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using quillet::CodeLanguage;
using quillet::MapForm;

// One framebuffer pixel per sample. The first and last pixels sit exactly on the ends of the
// interval, so the step is 4 / 1023, about 0.0039: pixel 0 has t = -1.5 and pixel 1023 has t =
// -1.5 + 4 = 2.5.
constexpr int Width = 1024;
constexpr float Offset = -1.5f;
constexpr float Span = 4.0f;

// Gives each test its own current context and float target. When an assertion in SetUp fails,
// GoogleTest skips the test body but still runs TearDown, where resetting an empty framebuffer
// pointer does nothing.
class FloatFramebuffer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        QOpenGLFramebufferObjectFormat format;
        // Thirty-two bits per channel are needed for the 1e-5 tolerance: an 8-bit target would
        // round to steps of 1/255, about 0.004, and clamp values outside [0, 1].
        format.setInternalTextureFormat(0x8814 /* GL_RGBA32F */);
        framebuffer = std::make_unique<QOpenGLFramebufferObject>(Width, 1, format);
        ASSERT_TRUE(framebuffer->isValid());
    }

    void TearDown() override
    {
        // The framebuffer frees its GL objects on destruction, so it has to go while the context
        // is still current.
        framebuffer.reset();
        context.doneCurrent();
    }

    // Draws the function at every pixel; the t of pixel x, and the colours.
    std::vector<glm::vec4> draw(const QString &function, const QString &name, std::vector<float> &t)
    {
        // The checks here are EXPECT rather than ASSERT because ASSERT returns without a value,
        // which a function returning a vector can't do.
        QOpenGLShaderProgram program;
        EXPECT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Vertex, "#version 120\n"
                                                                           "attribute vec2 corner;\n"
                                                                           "void main() { gl_Position = vec4(corner, 0.0, 1.0); }\n"))
            << program.log().toStdString();
        // gl_FragCoord.x is at pixel centres, x + 0.5, so subtracting 0.5 gives the whole number
        // x, matching the t computed on the CPU below. The second argument turns "%2.0" into the
        // float literal 1023.0.
        const QString fragment = QStringLiteral("#version 120\n%1\n"
                                                "uniform float offset;\nuniform float span;\n"
                                                "void main() {\n"
                                                "    float t = offset + span * (gl_FragCoord.x - 0.5) / %2.0;\n"
                                                "    gl_FragColor = vec4(%3(t), 1.0);\n"
                                                "}\n")
                                     .arg(function)
                                     .arg(Width - 1)
                                     .arg(name);
        EXPECT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Fragment, fragment)) << program.log().toStdString();
        // An attribute location takes effect at link time, so this must come before link(); 0 is
        // the index the vertex array uses below.
        program.bindAttributeLocation("corner", 0);
        EXPECT_TRUE(program.link()) << program.log().toStdString();
        framebuffer->bind();
        program.bind();
        // setUniformValue acts on the current program, hence after bind().
        program.setUniformValue("offset", Offset);
        program.setUniformValue("span", Span);
        QOpenGLExtraFunctions *gl = context.extraFunctions();
        gl->glViewport(0, 0, Width, 1);
        // Two triangles as a strip covering all of clip space, so every pixel is shaded. No buffer
        // is bound, so GL reads this array directly and it must live until the draw call.
        const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        std::vector<glm::vec4> pixels(Width);
        // Reads from the framebuffer still bound here, so release() has to follow it.
        gl->glReadPixels(0, 0, Width, 1, GL_RGBA, GL_FLOAT, pixels.data());
        framebuffer->release();
        t.clear();
        for (int x = 0; x < Width; ++x)
            t.push_back(Offset + Span * float(x) / float(Width - 1));
        return pixels;
    }

    // Members are destroyed in reverse order, so the surface outlives the context made current on
    // it.
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
};

TEST_F(FloatFramebuffer, CyclicMapsAreTheFittedSeries)
{
    for (const GradientMix mix : {GradientMix::RGB, GradientMix::Oklab}) {
        // The name below goes both into the generated code and into draw(), whose main() calls the
        // function by that name.
        const FittedMap map = DefaultGradient.fitMap(quillet::MapBasis::fourier(), 256, GradientWeight::Oklab, mix);
        const QString name = quillet::mapFunctionName(MapForm::Cyclic, map.weight, mix, false, QStringLiteral("gl"));
        std::vector<float> t;
        const std::vector<glm::vec4> drawn = draw(quillet::fittedMapCode(map, name, CodeLanguage::GLSL), name, t);
        // Largest absolute error over all pixels and the three colour channels; alpha is the
        // constant 1.0 from main() and is not compared.
        double worst = 0.0;
        for (int x = 0; x < Width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                worst = std::max(worst, std::abs(double(drawn[std::size_t(x)][channel])
                                                 - map.basis().value(t[std::size_t(x)], map.coefficients, channel)));
        EXPECT_LE(worst, 1e-5) << name.toStdString();
    }
}

// Twelve combinations of weight, mix and linear output for each gradient, each compiled as its own
// program.
TEST_F(FloatFramebuffer, ExactGradientsAreTheGradient)
{
    // The second gradient repeats a stop, so two neighbours have no colour distance between them,
    // and it ends on the colour it starts with.
    const std::vector<ColorGradient> gradients{
        DefaultGradient, ColorGradient{Color(0.9f, 0.1f, 0.2f), Color(0.2f, 0.8f, 0.3f), Color(0.2f, 0.8f, 0.3f),
                                       Color(0.1f, 0.2f, 0.95f), Color(0.9f, 0.1f, 0.2f)}};
    for (const ColorGradient &gradient : gradients)
        for (const GradientWeight weight : {GradientWeight::Unweighted, GradientWeight::RGB, GradientWeight::Oklab})
            for (const GradientMix mix : {GradientMix::RGB, GradientMix::Oklab})
                for (const bool linear : {false, true}) {
                    const QString name = quillet::mapFunctionName(MapForm::Exact, weight, mix, linear, QStringLiteral("gl"));
                    std::vector<float> t;
                    const std::vector<glm::vec4> drawn = draw(
                        quillet::exactGradientCode(gradient.exactGradient(weight, mix), linear, name, CodeLanguage::GLSL),
                        name, t);
                    double worst = 0.0;
                    for (int x = 0; x < Width; ++x) {
                        const Color c = gradient.evaluate(t[std::size_t(x)], weight, mix);
                        for (int channel = 0; channel < 3; ++channel) {
                            // evaluate() is compared as it stands for the plain form; for the
                            // linear form its channels are first taken through the sRGB curve.
                            const double want = linear ? quillet::srgbToLinear(c._color[channel]) : double(c._color[channel]);
                            worst = std::max(worst, std::abs(double(drawn[std::size_t(x)][channel]) - want));
                        }
                    }
                    // The stop count is in the message because the function name is the same for
                    // both gradients.
                    EXPECT_LE(worst, 1e-5) << name.toStdString() << " of " << gradient._colors.size() << " stops";
                }
}

} // namespace
