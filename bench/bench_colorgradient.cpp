// Gradient evaluation is the inner loop of every colour-map fit: 256 positions
// per map, six maps per refit.
#include "colorgradient.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Evaluate256(benchmark::State &state)
{
    const auto weight = static_cast<GradientWeight>(state.range(0));
    const auto mix = static_cast<GradientMix>(state.range(1));
    for (auto _ : state) {
        for (int i = 0; i < 256; ++i)
            benchmark::DoNotOptimize(DefaultGradient.evaluate(i / 255.0, weight, mix));
    }
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_Evaluate256)
    ->ArgNames({"weight", "mix"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}});

} // namespace

namespace {

// The whole refit after a stop change: six maps, 1536 evaluations, 18 robust fits.
void BM_AllColorMaps(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DefaultGradient.allColorMaps());
}
BENCHMARK(BM_AllColorMaps)->Unit(benchmark::kMillisecond);

void BM_Fit(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DefaultGradient.fit(256, GradientWeight::Oklab, GradientMix::Oklab));
}
BENCHMARK(BM_Fit)->Unit(benchmark::kMicrosecond);

// A colour-map copy: one fit and the text around it.
void BM_BuildColorMap(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DefaultGradient.buildColorMap(GradientWeight::Oklab, GradientMix::Oklab));
}
BENCHMARK(BM_BuildColorMap)->Unit(benchmark::kMicrosecond);

} // namespace
