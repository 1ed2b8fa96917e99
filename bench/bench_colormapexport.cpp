// quillet-colormap as a build script runs it: a new process for all six maps
// of an eight-stop gradient, start-up included. Every form and format should
// stay under 60 ms a run.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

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

// Gradients far beyond 0..1 once drove the fit to its evaluation limit
// (a stop of 1e6: 92 s for one band; an HDR pick of 46: 16.5 s): six maps
// of each over the most samples, in the polynomial and cosine forms, must
// end in the time the most stops take.
const char *const FarGradients[] = {
    R"({"format": "quillet-gradient", "version": 1, "stops": [[1000000, 0, 0], [0, 0, 1], [0, 1, 0]]})",
    R"({"format": "quillet-gradient", "version": 1, "stops": [[46.13, 34.42, 20.93], [0.1, 0.2, 0.3], [5, 1, 0.5]]})",
    R"({"format": "quillet-gradient", "version": 1, "space": "linear", "stops": [[1, 0, 0], [0, 1, 0], [0, 0, 1], [0, 0, 0]]})",
};

void BM_FarGradientExport(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("far.qgrad"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(FarGradients[state.range(0)]) < 0) {
        state.SkipWithError("the gradient file was not written");
        return;
    }
    file.close();
    const bool cosine = state.range(1) == 1;
    const QStringList arguments{QStringLiteral("--gradient"), path, QStringLiteral("--form"),
                                cosine ? QStringLiteral("cosine") : QStringLiteral("polynomial"), QStringLiteral("--samples"),
                                cosine ? QStringLiteral("58333") : QStringLiteral("100000")};
    std::int64_t maps = 0;
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(QUILLET_COLORMAP), arguments);
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            state.SkipWithError("quillet-colormap failed");
            return;
        }
        maps += process.readAllStandardOutput().count("vec3 cmap_");
    }
    if (maps != 6 * state.iterations())
        state.SkipWithError("a run did not write six maps");
    state.counters["maps"] = double(maps);
}
BENCHMARK(BM_FarGradientExport)
    ->ArgNames({"million_hdr_onehotlinear", "cosine"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
