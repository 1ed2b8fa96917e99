// The pick from the screen, from a picture of the screen to the frozen
// screen drawn: the overlay over the whole screen at its device pixels,
// with the loupe and the line of keys, against a bare frameless window over
// the whole screen drawing the same picture. The goal: at most 1.5 times
// the bare window, so the freeze feels as instant as any window showing.
// Also the whole road from the window system's own capture (X11 here). Run
// on a 1920 x 1080 screen:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/bin/bench_screenpick
#include "gui/screenpick/screenpick.h"
#include "gui/screenpick/screenpickoverlay.h"
#include "qtbenchmarkmain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int WaitLimit = 10000;

QImage screenPicture()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QImage image((QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize(), QImage::Format_RGB32);
    QRandomGenerator random(46);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

// Runs events until `done`, at most WaitLimit ms.
template <typename Done>
bool waitFor(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < WaitLimit)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    return done();
}

void label(benchmark::State &state)
{
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    state.SetLabel(QStringLiteral("%1 x %2 screen").arg(size.width()).arg(size.height()).toStdString());
}

void freeze(benchmark::State &state, const quillet::ScreenPick::Capturer &capturer)
{
    std::int64_t shown = 0;
    for (auto _ : state) {
        quillet::ScreenPick pick(capturer);
        bool drawn = false;
        QObject::connect(&pick, &quillet::ScreenPick::shown, [&drawn] { drawn = true; });
        if (!pick.start() || !waitFor([&drawn] { return drawn; })) {
            state.SkipWithError("the frozen screen was not drawn");
            return;
        }
        QCoreApplication::processEvents();
        state.PauseTiming();
        pick.cancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ++shown;
    }
    state.counters["frozen screens"] = benchmark::Counter(double(shown));
    label(state);
}

void BM_FreezeTheScreen(benchmark::State &state)
{
    static const QImage picture = screenPicture();
    QScreen *screen = QGuiApplication::primaryScreen();
    freeze(state, [screen] { return quillet::ScreenPick::Shots{{{screen, picture}}, {}}; });
}
BENCHMARK(BM_FreezeTheScreen)->Unit(benchmark::kMillisecond);

// The same with the capture itself: Qt's grab of the X server's screen.
void BM_CaptureAndFreezeTheScreen(benchmark::State &state)
{
    freeze(state, quillet::ScreenPick::captureEveryScreen);
}
BENCHMARK(BM_CaptureAndFreezeTheScreen)->Unit(benchmark::kMillisecond);

// What any program's window costs to show the same picture.
class BareWindow : public QWidget
{
public:
    explicit BareWindow(const QImage &picture)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
        , _picture(picture)
    {
        // As the overlay: the picture covers every pixel.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    bool drawn = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(rect(), _picture);
        drawn = true;
    }

private:
    QImage _picture;
};

void BM_BareFullScreenWindow(benchmark::State &state)
{
    static const QImage picture = screenPicture();
    QScreen *screen = QGuiApplication::primaryScreen();
    std::int64_t shown = 0;
    for (auto _ : state) {
        auto window = std::make_unique<BareWindow>(picture);
        window->setGeometry(screen->geometry());
        window->show();
        if (!waitFor([&window] { return window->drawn; })) {
            state.SkipWithError("the window was not drawn");
            return;
        }
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ++shown;
    }
    state.counters["windows"] = benchmark::Counter(double(shown));
    label(state);
}
BENCHMARK(BM_BareFullScreenWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    return runQtBenchmarks(argc, argv);
}
