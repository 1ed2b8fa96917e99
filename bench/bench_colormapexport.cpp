// quillet-colormap as a build script runs it: a new process for all six maps
// of an eight-stop gradient, start-up included.
#include <QCoreApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

void BM_ExportSixMaps(benchmark::State &state)
{
    const QStringList arguments{QStringLiteral("#262e42"), QStringLiteral("#828fa8"), QStringLiteral("#c7abad"),
                                QStringLiteral("#f5bf99"), QStringLiteral("#f7cf8c"), QStringLiteral("#f79c6b"),
                                QStringLiteral("#e86b57"), QStringLiteral("#943b38"),
                                QStringLiteral("--format"), state.range(0) ? QStringLiteral("json") : QStringLiteral("glsl")};
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(QUILLET_COLORMAP), arguments);
        if (!process.waitForFinished(10000) || process.exitCode() != 0) {
            state.SkipWithError("quillet-colormap failed");
            break;
        }
        benchmark::DoNotOptimize(process.readAllStandardOutput());
    }
}
BENCHMARK(BM_ExportSixMaps)->ArgName("json")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
