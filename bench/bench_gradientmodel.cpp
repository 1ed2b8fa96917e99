// A stop change as the gradient table runs it: the stop replaced, six colour
// maps fitted, three weight lists computed, the table announced.
#include "app/gradientmodel.h"

#include <QColor>

#include <benchmark/benchmark.h>

namespace {

void BM_SetStop(benchmark::State &state)
{
    GradientModel model;
    model.load(DefaultGradient.allColorMaps(), DefaultGradient);
    int step = 0;
    for (auto _ : state) {
        // A different colour and row every time, as a user would set them.
        const QColor colour = QColor::fromHsv((step * 37) % 360, 200, 100 + (step * 13) % 156);
        benchmark::DoNotOptimize(model.setData(model.index(step % 8, 0), colour));
        ++step;
    }
}
BENCHMARK(BM_SetStop)->Unit(benchmark::kMillisecond);

} // namespace
