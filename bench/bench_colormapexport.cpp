// quillet-colormap as a build script runs it: a new process for all six maps
// of an eight-stop gradient, start-up included. Every form and format should
// stay under 60 ms a run.
#include <QCoreApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

void exportLoop(benchmark::State &state, const QStringList &options, const QByteArray &input = {})
{
    const QStringList arguments = QStringList{QStringLiteral("#262e42"), QStringLiteral("#828fa8"), QStringLiteral("#c7abad"),
                                              QStringLiteral("#f5bf99"), QStringLiteral("#f7cf8c"), QStringLiteral("#f79c6b"),
                                              QStringLiteral("#e86b57"), QStringLiteral("#943b38")}
                                  + options;
    std::int64_t written = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(QUILLET_COLORMAP), input.isEmpty() ? arguments : options);
        if (!input.isEmpty()) {
            process.write(input);
            process.closeWriteChannel();
        }
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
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

// The most that a command line within the limits can ask: each of these
// should finish within a few seconds.
QByteArray mostStops()
{
    QByteArray stops;
    for (int i = 0; i < 4096; ++i)
        stops += QByteArray::number(0x100000 + i * 3001 % 0xefffff, 16).prepend('#') + '\n';
    return stops;
}

void BM_WorstAcceptedExport(benchmark::State &state)
{
    const QStringList stdinStops{QStringLiteral("--stops"), QStringLiteral("-")};
    switch (state.range(0)) {
    case 0: // six polynomial fits of the most samples, over the most stops
        exportLoop(state, stdinStops + QStringList{QStringLiteral("--samples"), QStringLiteral("100000")}, mostStops());
        break;
    case 1: // six series of the most harmonics over the most samples they allow
        exportLoop(state, stdinStops + QStringList{QStringLiteral("--form"), QStringLiteral("cyclic"),
                                                   QStringLiteral("--harmonics"), QStringLiteral("16"),
                                                   QStringLiteral("--samples"), QStringLiteral("21212")},
                   mostStops());
        break;
    default: // six exact gradients of the most stops, as Python
        exportLoop(state, stdinStops + QStringList{QStringLiteral("--form"), QStringLiteral("exact"),
                                                   QStringLiteral("--format"), QStringLiteral("python")},
                   mostStops());
    }
}
BENCHMARK(BM_WorstAcceptedExport)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
