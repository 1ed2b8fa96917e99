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
