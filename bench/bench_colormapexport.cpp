// quillet-colormap as a build script runs it: a new process for all six maps
// of an eight-stop gradient, start-up included. Every form and format should
// stay under 60 ms a run.
#include <QCoreApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void exportLoop(benchmark::State &state, const QStringList &options)
{
    const QStringList arguments = QStringList{QStringLiteral("#262e42"), QStringLiteral("#828fa8"), QStringLiteral("#c7abad"),
                                              QStringLiteral("#f5bf99"), QStringLiteral("#f7cf8c"), QStringLiteral("#f79c6b"),
                                              QStringLiteral("#e86b57"), QStringLiteral("#943b38")}
                                  + options;
    std::int64_t written = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(QUILLET_COLORMAP), arguments);
        if (!process.waitForFinished(10000) || process.exitCode() != 0) {
            state.SkipWithError("quillet-colormap failed");
            break;
        }
        written += !process.readAllStandardOutput().isEmpty();
    }
    if (written != state.iterations())
        state.SkipWithError("a run wrote nothing");
}

void BM_ExportSixMaps(benchmark::State &state)
{
    exportLoop(state, {QStringLiteral("--format"), state.range(0) ? QStringLiteral("json") : QStringLiteral("glsl")});
}
BENCHMARK(BM_ExportSixMaps)->ArgName("json")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportSixCyclicMapsAsC(benchmark::State &state)
{
    exportLoop(state, {QStringLiteral("--form"), QStringLiteral("cyclic"), QStringLiteral("--format"), QStringLiteral("c")});
}
BENCHMARK(BM_ExportSixCyclicMapsAsC)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportSixExactGradientsAsPython(benchmark::State &state)
{
    exportLoop(state, {QStringLiteral("--form"), QStringLiteral("exact"), QStringLiteral("--format"),
                       QStringLiteral("python"), QStringLiteral("--linear")});
}
BENCHMARK(BM_ExportSixExactGradientsAsPython)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
