// Gradient evaluation is the inner loop of every colour-map fit: 256 positions
// per map, six maps per refit.
#include "core/colorgradient.h"
#include "core/diagnostics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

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

// The whole refit after a stop change: six maps, 1536 evaluations, 18 robust
// fits, their deltaE OK left for a tooltip to measure.
void BM_AllColorMaps(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DefaultGradient.allColorMaps());
}
BENCHMARK(BM_AllColorMaps)->Unit(benchmark::kMillisecond);

// The same six fits with every report's deltaE OK measured, as a fit of its
// own gives it: what the refit cost when every fit measured it.
void BM_AllColorMapsMeasured(benchmark::State &state)
{
    std::int64_t measured = 0;
    for (auto _ : state) {
        std::vector<ColorMap> maps = DefaultGradient.allColorMaps();
        for (ColorMap &map : maps) {
            DefaultGradient.measureDeltaE(map);
            measured += map.report.deltaEMax.has_value();
        }
        benchmark::DoNotOptimize(maps);
    }
    if (measured != 6 * state.iterations())
        state.SkipWithError("not six measured maps a run");
    state.counters["measured"] = double(measured);
}
BENCHMARK(BM_AllColorMapsMeasured)->Unit(benchmark::kMillisecond);

// Six cyclic fits should cost within 1.5 times six polynomial fits.
void BM_SixPolynomialFits(benchmark::State &state)
{
    std::int64_t fitted = 0;
    for (auto _ : state)
        fitted += std::int64_t(DefaultGradient.allColorMaps().size());
    if (fitted != 6 * state.iterations())
        state.SkipWithError("not six maps a run");
    state.counters["maps"] = double(fitted);
}
BENCHMARK(BM_SixPolynomialFits)->Unit(benchmark::kMillisecond);

// The same six fits for gradients of 8 and of 32 stops (the most a gradient
// document holds): the fits sample 256 positions either way, so the stop
// count should cost little.
ColorGradient gradientOf(int stops)
{
    std::vector<Color> colors;
    for (int k = 0; k < stops; ++k)
        colors.emplace_back(0.5f + 0.45f * std::sin(k * 1.7f), 0.5f + 0.45f * std::sin(k * 2.3f + 1.0f),
                            0.5f + 0.45f * std::sin(k * 0.9f + 2.0f));
    return ColorGradient(std::move(colors));
}

void BM_SixFitsOfStops(benchmark::State &state)
{
    const ColorGradient gradient = gradientOf(int(state.range(0)));
    std::int64_t fitted = 0;
    for (auto _ : state)
        fitted += std::int64_t(gradient.allColorMaps().size());
    if (fitted != 6 * state.iterations() || gradient._colors.size() != std::size_t(state.range(0)))
        state.SkipWithError("not six maps of the stops asked for a run");
    state.counters["maps"] = double(fitted);
}
BENCHMARK(BM_SixFitsOfStops)->ArgName("stops")->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// The six maps of a 32-stop gradient in each blend space (0 stored, 1
// linear) and hue path (0 none ... 4 decreasing): each should cost within
// 1.5 times BM_SixFitsOfStops/stops:32 (stored, none).
void BM_SixFitsOfBlend(benchmark::State &state)
{
    const quillet::Blend blend{quillet::BlendSpaces[std::size_t(state.range(0))],
                               quillet::HuePaths[std::size_t(state.range(1))]};
    const ColorGradient gradient(gradientOf(32)._colors, blend);
    std::int64_t fitted = 0;
    for (auto _ : state)
        for (const ColorMap &map : gradient.allColorMaps())
            fitted += gradient.blend() == blend && map.coefficients.size() == 7;
    if (fitted != 6 * state.iterations())
        state.SkipWithError("not six maps of the blend asked for a run");
    state.counters["maps"] = double(fitted);
}
BENCHMARK(BM_SixFitsOfBlend)
    ->ArgNames({"space", "hue"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

// The six cosine palettes of a 32-stop gradient: four single-harmonic fits
// each, so within 1.5 times six polynomial fits.
void BM_SixCosineFits(benchmark::State &state)
{
    const ColorGradient gradient = gradientOf(32);
    std::int64_t fitted = 0;
    for (auto _ : state)
        for (const quillet::MapBand &band : quillet::MapBands)
            fitted += gradient.fitMap(quillet::MapBasis::cosine(), 256, band.weight, band.mix).coefficients.size() == 4;
    if (fitted != 6 * state.iterations())
        state.SkipWithError("not six cosine palettes a run");
    state.counters["maps"] = double(fitted);
}
BENCHMARK(BM_SixCosineFits)->Unit(benchmark::kMillisecond);

// The diagnostics panel's and the exporter's measures of all six bands of a
// 32-stop gradient: 1,024 samples each in true Oklab, lightness, steps, and
// the three simulations of the stops. The goal: under 5 ms.
void BM_DiagnoseSixBands(benchmark::State &state)
{
    const ColorGradient stops = gradientOf(32);
    std::int64_t measured = 0;
    for (auto _ : state) {
        // A new gradient, as after a change: nothing sampled yet.
        const ColorGradient gradient(stops._colors, stops.blend());
        for (const quillet::MapBand &band : quillet::MapBands)
            measured += quillet::diagnose(gradient, band.weight, band.mix).steps.size() == 1024;
    }
    if (measured != 6 * state.iterations())
        state.SkipWithError("not six bands of 1,024 samples a run");
    state.counters["bands"] = double(measured);
}
BENCHMARK(BM_DiagnoseSixBands)->Unit(benchmark::kMillisecond);

void BM_SixCyclicFits(benchmark::State &state)
{
    std::int64_t fitted = 0;
    for (auto _ : state)
        for (const FittedMap &map : DefaultGradient.allCyclicMaps())
            fitted += map.coefficients.size() == 7;
    if (fitted != 6 * state.iterations())
        state.SkipWithError("not six cyclic maps a run");
    state.counters["maps"] = double(fitted);
}
BENCHMARK(BM_SixCyclicFits)->Unit(benchmark::kMillisecond);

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

namespace {

// The part of allColorMaps that the fit reports add: for six maps, each
// polynomial at its 256 samples, compared with the samples, and the ends of
// every run outside [0, 1] found by bisection. The samples are the fit's own,
// so they are ready here as they are there.
void BM_SixFitReports(benchmark::State &state)
{
    // A hard edge, so that every map leaves [0, 1] and bisects its runs' ends.
    const ColorGradient gradient = state.range(0) ? ColorGradient{Color(0, 0, 0), Color(1, 1, 1)} : DefaultGradient;
    const std::vector<ColorMap> maps = gradient.allColorMaps();
    std::vector<double> t;
    for (int i = 0; i < 256; ++i)
        t.push_back(i / 255.0);
    std::vector<std::vector<Color>> samples;
    for (const ColorMap &map : maps) {
        samples.emplace_back();
        for (const double x : t)
            samples.back().push_back(gradient.evaluate(x, map.weight, map.mix));
    }
    for (auto _ : state)
        for (std::size_t m = 0; m < maps.size(); ++m)
            benchmark::DoNotOptimize(reportFit(quillet::MapBasis::polynomial(), maps[m].coefficients, t, samples[m]));
}
BENCHMARK(BM_SixFitReports)->ArgName("hardEdge")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AllColorMapsOfAHardEdge(benchmark::State &state)
{
    const ColorGradient edge{Color(0, 0, 0), Color(1, 1, 1)};
    for (auto _ : state)
        benchmark::DoNotOptimize(edge.allColorMaps());
}
BENCHMARK(BM_AllColorMapsOfAHardEdge)->Unit(benchmark::kMillisecond);

} // namespace
