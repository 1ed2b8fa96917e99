// The gradient editor in the real window, on the machine's OpenGL (llvmpipe
// under Xvfb): a stop change through to the repainted preview, the preview's
// rebuild alone, and start-up to the first painted preview. Needs a display.
//
// Mesa keeps compiled shaders in a disk cache; it is switched off here, or a
// rebuild would time the cache instead of the compiler.
#include "mainwindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// Waits until the preview's next frame has reached the window.
bool waitForFrame(GradientPreview &preview)
{
    QEventLoop loop;
    QObject::connect(&preview, &QOpenGLWidget::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

// Makes sure the GL has finished what the paint asked of it.
void finish(GradientPreview &preview)
{
    preview.makeCurrent();
    preview.context()->functions()->glFinish();
    preview.doneCurrent();
}

QColor nthColour(int step)
{
    return QColor::fromHsv((step * 37) % 360, 200, 100 + (step * 13) % 156);
}

void BM_StopChangeToRepaintedPreview(benchmark::State &state)
{
    MainWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("window not exposed");
        return;
    }
    GradientPreview &preview = *window.gradientEditor->gradientPreview;
    const GradientModel &model = *window.gradientEditor->_gradientModel;
    int step = 0;
    for (auto _ : state) {
        window.picker->_color = nthColour(step);
        window.updateGradientViewWithColor(model.index(step % 8, 0));
        preview.repaint();
        finish(preview);
        ++step;
    }
    // Every iteration must have built and drawn a new shader.
    state.counters["builds"] = preview._builds;
}
BENCHMARK(BM_StopChangeToRepaintedPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    // Two sets of maps in turn: every paint has new maps to build.
    const std::vector<ColorMap> maps[] = {DefaultGradient.allColorMaps(),
                                          ColorGradient{Color(0, 0, 0), Color(1, 0.5f, 0)}.allColorMaps()};
    int step = 0;
    for (auto _ : state) {
        preview->changeColorMaps(maps[step++ % 2]);
        // Renders into the widget's framebuffer and reads it back, whether
        // or not the window system is ready for the next frame.
        benchmark::DoNotOptimize(preview->grabFramebuffer());
    }
    state.counters["builds"] = preview->_builds;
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
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
