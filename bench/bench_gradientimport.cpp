// Reading a gradient of another program is bounded by the 1 MiB a file may
// hold: a CSS text of that size, all hints between two colours, must read
// in time that grows with its length, not its square.
#include "gradientimport.h"

#include <benchmark/benchmark.h>

namespace {

void BM_LongCssGradient(benchmark::State &state)
{
    QByteArray css = "linear-gradient(red";
    for (int k = 0; k < state.range(0); ++k)
        css += ",\n1%";
    css += ", blue)";
    std::int64_t read = 0;
    for (auto _ : state) {
        const quillet::ImportResult result = quillet::readCssGradient(css);
        const auto *gradient = std::get_if<quillet::ImportedGradient>(&result);
        if (!gradient || gradient->stops.size() != 2) {
            state.SkipWithError("the gradient did not read as two stops");
            return;
        }
        read += css.size();
    }
    state.SetBytesProcessed(read);
}
BENCHMARK(BM_LongCssGradient)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace
