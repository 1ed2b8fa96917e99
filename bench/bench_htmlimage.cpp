// Finding the image in HTML built to make a full parser slow: deep nesting,
// formatting elements, one img with a great many attributes, deep svg. Each
// must answer in well under a tenth of a second, at 1 MiB and at 16 MiB.
#include "intake/htmlimage.h"

#include "../tests/hostilehtml.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using Shape = std::function<std::string(std::size_t)>;

void BM_FirstImageOfHostileHtml(benchmark::State &state, const Shape &shape)
{
    const std::string html = shape(std::size_t(state.range(0)) << 20);
    std::int64_t found = 0;
    for (auto _ : state) {
        const std::optional<std::string> source = quillet::firstImageSource(html);
        found += source == "found";
    }
    if (found != state.iterations())
        state.SkipWithError("the image behind the hostile HTML was not found");
    state.SetBytesProcessed(state.iterations() * std::int64_t(html.size()));
}
BENCHMARK_CAPTURE(BM_FirstImageOfHostileHtml, NestedDivs, hostilehtml::nestedDivs)
    ->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstImageOfHostileHtml, NestedFormatting, hostilehtml::nestedFormatting)
    ->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstImageOfHostileHtml, ManyAttributes, hostilehtml::manyAttributes)
    ->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FirstImageOfHostileHtml, NestedSvg, hostilehtml::nestedSvg)
    ->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// An inline src made of the prefix over and over: every copy is removed
// before the rest is decoded. Each size well under half a second.
void BM_InlineSourceOfRepeatedPrefixes(benchmark::State &state)
{
    const std::size_t bytes = std::size_t(state.range(0)) << 20;
    std::string source;
    source.reserve(bytes + 8);
    while (source.size() + quillet::InlineImagePrefix.size() <= bytes)
        source += quillet::InlineImagePrefix;
    source += "UXVp";
    const quillet::Download none = [](const std::string &) -> QByteArray { return {}; };
    std::int64_t decoded = 0;
    for (auto _ : state)
        decoded += quillet::imageSourceData(source, none) == "Qui";
    if (decoded != state.iterations())
        state.SkipWithError("the data after the prefixes was not decoded");
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.size()));
}
BENCHMARK(BM_InlineSourceOfRepeatedPrefixes)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
