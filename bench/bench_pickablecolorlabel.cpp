// The picker over a 6000 x 4000 photo: a drag's pick and repaint at zoom 1
// (what every drag costs), a Ctrl+wheel zoom step with its repaint, and a
// drag at zoom 8. A zoom step redraws the picture through the new view, a
// drag only the cursor; both should stay close to the plain drag. The same
// drag with the loupe following the picker and repainted too should cost
// within 1.2 times the plain one: the loupe reads 225 pixels.
#include "gui/picker/loupe.h"
#include "gui/picker/loupefollow.h"
#include "gui/picker/pickablecolorlabel.h"
#include "qtbenchmarkmain.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

QImage photo()
{
    QImage image(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x * 7 + y) & 0xff, (y * 3) & 0xff, (x ^ y) & 0xff);
    }
    return image;
}

struct Picker {
    PickableColorLabel widget;
    QPixmap target{760, 740};

    Picker()
    {
        widget.resize(760, 740);
        static const QImage image = photo();
        widget.setImage(image);
        paint();
    }
    void paint() { widget.render(&target); }
    void drag(QPointF at)
    {
        QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &move);
    }
};

void dragLoop(benchmark::State &state, Picker &picker)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), picker.widget.mapToGlobal(QPointF(100, 100)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&picker.widget, &press);
    std::int64_t picks = 0;
    int step = 0;
    for (auto _ : state) {
        picker.drag(QPointF(100 + step % 500, 100 + (step * 7) % 500));
        picker.paint();
        ++step;
        picks += picker.widget.color().isValid();
    }
    if (picks != state.iterations())
        state.SkipWithError("a drag did not pick");
    state.counters["picks"] = double(picks);
}

void BM_DragRepaintAtZoom1(benchmark::State &state)
{
    Picker picker;
    dragLoop(state, picker);
}
BENCHMARK(BM_DragRepaintAtZoom1)->Unit(benchmark::kMillisecond);

void BM_DragRepaintWithLoupe(benchmark::State &state)
{
    Picker picker;
    quillet::Loupe loupe;
    loupe.resize(loupe.sizeHint());
    quillet::followPicker(loupe, picker.widget);
    QPixmap target(loupe.size());
    // The loupe's share of the work, counted: a repaint of it centred on a
    // pixel of the image.
    std::int64_t shown = 0;
    QObject::connect(&picker.widget, &PickableColorLabel::picked, &loupe, [&] {
        loupe.render(&target);
        shown += loupe.centre().has_value();
    });
    dragLoop(state, picker);
    if (shown != state.iterations() + 1)
        state.SkipWithError("the loupe did not follow every pick");
    state.counters["loupe repaints"] = double(shown);
}
BENCHMARK(BM_DragRepaintWithLoupe)->Unit(benchmark::kMillisecond);

// The loupe's repaint alone, centred on another pixel each time.
void BM_LoupeRepaint(benchmark::State &state)
{
    static const QImage image = photo();
    quillet::Loupe loupe;
    loupe.resize(loupe.sizeHint());
    loupe.setImage(image);
    QPixmap target(loupe.size());
    std::int64_t shown = 0;
    int step = 0;
    for (auto _ : state) {
        loupe.setPointerPixel(QPoint(300 + step % 500, 200 + (step * 7) % 500));
        loupe.render(&target);
        ++step;
        shown += loupe.centre().has_value();
    }
    if (shown != state.iterations())
        state.SkipWithError("the loupe showed nothing");
    state.counters["repaints"] = double(shown);
}
BENCHMARK(BM_LoupeRepaint)->Unit(benchmark::kMicrosecond);

void BM_DragRepaintAtZoom8(benchmark::State &state)
{
    Picker picker;
    picker.widget.setZoom(8, {380, 370});
    picker.paint();
    if (picker.widget.zoom() != 8.0) {
        state.SkipWithError("not zoomed");
        return;
    }
    dragLoop(state, picker);
}
BENCHMARK(BM_DragRepaintAtZoom8)->Unit(benchmark::kMillisecond);

void BM_WheelZoomStepRepaint(benchmark::State &state)
{
    Picker picker;
    std::int64_t zooms = 0;
    int step = 0;
    for (auto _ : state) {
        // In and out by turns, so that every step really changes the view.
        const QPoint angle(0, step++ % 2 ? -120 : 120);
        const double before = picker.widget.zoom();
        QWheelEvent wheel(QPointF(300, 200), picker.widget.mapToGlobal(QPointF(300, 200)), QPoint(), angle,
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&picker.widget, &wheel);
        picker.paint();
        zooms += picker.widget.zoom() != before;
    }
    if (zooms != state.iterations())
        state.SkipWithError("a wheel step did not zoom");
    state.counters["zooms"] = double(zooms);
}
BENCHMARK(BM_WheelZoomStepRepaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return runQtBenchmarks(argc, argv);
}
