// The position display formats two numbers on every pointer movement.
#include "core/code/numberformat.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FormatShortest(benchmark::State &state)
{
    double value = 0.123456789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(quillet::formatShortest(value));
        value += 0.0013;
    }
}
BENCHMARK(BM_FormatShortest);

} // namespace
