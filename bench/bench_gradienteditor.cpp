// The gradient editor in the real window, on the machine's OpenGL (llvmpipe
// under Xvfb): a stop change through to the repainted preview, the preview's
// rebuild alone, and start-up to the first painted preview. Needs a display.
//
// Mesa keeps compiled shaders in a disk cache; it is switched off here, or a
// rebuild would time the cache instead of the compiler.
#include "gui/window/mainwindow.h"
#include "intake/imagesample.h"
#include "qtbenchmarkmain.h"

#include <QEventLoop>
#include <QOpenGLFunctions_2_0>
#include <QOpenGLVersionFunctionsFactory>
#include <QOpenGLWidget>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Waits until the widget's next frame has reached the window.
bool waitForFrame(QOpenGLWidget &widget)
{
    QEventLoop loop;
    QObject::connect(&widget, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

// Past the first frames of a new window: one more frame asked for and shown.
bool settled(QOpenGLWidget &widget)
{
    widget.update();
    return waitForFrame(widget);
}

QColor nthColour(int step)
{
    return QColor::fromHsv((step * 37) % 360, 200, 100 + (step * 13) % 156);
}

// Two sets of maps to give the preview in turn: every paint has new maps to
// build.
std::array<std::vector<ColorMap>, 2> twoSetsOfMaps()
{
    return {DefaultGradient.allColorMaps(), ColorGradient{Color(0, 0, 0), Color(1, 0.5f, 0)}.allColorMaps()};
}

// Waits for frames until the preview has built one more shader than
// `builds`; false when a frame comes without one or none comes at all.
bool waitForRebuiltFrame(GradientPreview &preview, int builds)
{
    return waitForFrame(preview) && preview.builds() == builds + 1;
}

// With the built-in 8 stops and with 32, the most a gradient holds.
void BM_StopChangeToRepaintedPreview(benchmark::State &state)
{
    MainWindow window;
    const int stops = int(state.range(0));
    std::vector<Color> colors;
    for (int k = 0; k < stops; ++k) {
        const QColor c = nthColour(100 + k);
        colors.emplace_back(float(c.redF()), float(c.greenF()), float(c.blueF()));
    }
    window.gradientDocument()->reset(colors);
    window.show();
    GradientPreview &preview = *window.gradientEditor->gradientPreview;
    if (!QTest::qWaitForWindowExposed(&window) || !settled(preview)) {
        state.SkipWithError("window not exposed");
        return;
    }
    const GradientModel &model = *window.gradientEditor->gradientModel();
    if (model.rowCount() != stops) {
        state.SkipWithError("the gradient has not the stops asked for");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const int builds = preview.builds();
        // What a double-click does with the current colour.
        window.gradientDocument()->replaceStop(step % stops, quillet::stopColorOf(nthColour(step)));
        // The frame on screen, as start-up waits for it: a repaint() of the
        // widget alone does not always reach the GL paint.
        if (!waitForRebuiltFrame(preview, builds)) {
            state.SkipWithError("a stop change reached the screen without exactly one new shader");
            return;
        }
        ++step;
    }
    state.counters["builds"] = preview.builds();
}
BENCHMARK(BM_StopChangeToRepaintedPreview)->ArgName("stops")->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preview's rebuild alone, in the real window and to the frame on
// screen: what a stop change costs beyond its own work.
void BM_PreviewRebuildInWindow(benchmark::State &state)
{
    MainWindow window;
    window.show();
    GradientPreview &preview = *window.gradientEditor->gradientPreview;
    if (!QTest::qWaitForWindowExposed(&window) || !settled(preview)) {
        state.SkipWithError("window not exposed");
        return;
    }
    const auto maps = twoSetsOfMaps();
    int step = 0;
    for (auto _ : state) {
        const int builds = preview.builds();
        preview.changeColorMaps(maps[step++ % 2]);
        if (!waitForRebuiltFrame(preview, builds)) {
            state.SkipWithError("a frame without exactly one new shader");
            return;
        }
    }
    state.counters["builds"] = preview.builds();
}
BENCHMARK(BM_PreviewRebuildInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// A stop change's own work, without any frame: the model's six fits and
// weights, the six cyclic fits, the table's columns.
void BM_StopChangeWithoutFrame(benchmark::State &state)
{
    MainWindow window;
    const GradientModel &model = *window.gradientEditor->gradientModel();
    int step = 0;
    std::int64_t changed = 0;
    for (auto _ : state) {
        const QColor colour = nthColour(step);
        window.gradientDocument()->replaceStop(step % 8, quillet::stopColorOf(colour));
        changed += model.data(model.index(step % 8, 0), Qt::DisplayRole).toString() == colour.name();
        ++step;
    }
    if (changed != state.iterations())
        state.SkipWithError("a stop did not change");
}
BENCHMARK(BM_StopChangeWithoutFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor on this machine: a bare OpenGL widget of the preview's size that
// builds a one-line fragment shader and draws it, from update() to the frame
// on screen.
class OneLineShaderWidget : public QOpenGLWidget
{
public:
    int builds = 0;

protected:
    void paintGL() override
    {
        auto *gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_0>(context());
        if (_program != 0) {
            gl->glUseProgram(0);
            gl->glDeleteProgram(_program);
            gl->glDeleteShader(_shader);
        }
        // A different constant each time, so that no cache can answer.
        const std::string source = "void main() { gl_FragColor = vec4(" + std::to_string((builds % 100) / 100.0)
                                   + ", 0.5, 0.25, 1.0); }";
        const char *text = source.c_str();
        _shader = gl->glCreateShader(GL_FRAGMENT_SHADER);
        gl->glShaderSource(_shader, 1, &text, nullptr);
        gl->glCompileShader(_shader);
        _program = gl->glCreateProgram();
        gl->glAttachShader(_program, _shader);
        gl->glLinkProgram(_program);
        gl->glUseProgram(_program);
        gl->glRecti(-1, -1, 1, 1);
        ++builds;
    }

private:
    GLuint _shader = 0;
    GLuint _program = 0;
};

void BM_BareWidgetOneLineShader(benchmark::State &state)
{
    OneLineShaderWidget widget;
    widget.resize(420, 200);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget) || !settled(widget)) {
        state.SkipWithError("window not exposed");
        return;
    }
    for (auto _ : state) {
        const int builds = widget.builds;
        widget.update();
        if (!waitForFrame(widget) || widget.builds != builds + 1) {
            state.SkipWithError("a frame without exactly one new shader");
            return;
        }
    }
    state.counters["builds"] = widget.builds;
}
BENCHMARK(BM_BareWidgetOneLineShader)->Unit(benchmark::kMillisecond)->UseRealTime();

// The preview's share: a new shader rendered, compiled, linked and drawn.
void BM_PreviewRebuild(benchmark::State &state)
{
    // Inside a window, as in the editor.
    QWidget window;
    auto *preview = new GradientPreview(&window);
    preview->resize(420, 200);
    window.resize(420, 200);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("window not exposed");
        return;
    }
    const auto maps = twoSetsOfMaps();
    int step = 0;
    for (auto _ : state) {
        preview->changeColorMaps(maps[step++ % 2]);
        // Renders into the widget's framebuffer and reads it back, whether
        // or not the window system is ready for the next frame.
        benchmark::DoNotOptimize(preview->grabFramebuffer());
    }
    state.counters["builds"] = preview->builds();
}
BENCHMARK(BM_PreviewRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

// From constructing the window to its preview's first frame on screen: the
// forms, the start image, twelve fits, the window mapped, the first shader.
void BM_StartUpToFirstFrame(benchmark::State &state)
{
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>();
        window->show();
        if (!waitForFrame(*window->gradientEditor->gradientPreview)) {
            state.SkipWithError("no frame");
            return;
        }
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The share of start-up before the window is shown: forms, start image, fits.
void BM_ConstructWindow(benchmark::State &state)
{
    for (auto _ : state)
        MainWindow window;
}
BENCHMARK(BM_ConstructWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    // Unless the caller says otherwise: MESA_SHADER_CACHE_DISABLE=false
    // measures with the cache, as a second start of the program would run.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    return runQtBenchmarks(argc, argv);
}
