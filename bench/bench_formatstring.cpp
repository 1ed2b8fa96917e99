// Reading a typed code form back: one pass over the text, whatever its size.
#include "core/code/formatstring.h"

#include <benchmark/benchmark.h>

namespace {

const quillet::FormatString Vec3(QStringLiteral("vec3({redf:.2f}, {greenf:.2f}, {bluef:.2f})"));

void BM_MatchTyped(benchmark::State &state)
{
    const QString text = QStringLiteral("vec3( 1.0 , .5 , 0 )");
    for (auto _ : state)
        benchmark::DoNotOptimize(Vec3.match(text));
}
BENCHMARK(BM_MatchTyped);

// About a megabyte: a form padded with white space between every token, and
// one that fails only at its very end.
void BM_MatchMegabyte(benchmark::State &state)
{
    const QString pad(87000, u' ');
    QString text = QStringLiteral("vec3");
    for (const char *token : {"(", "1.0", ",", ".5", ",", "0", ")"})
        text += pad + QString::fromLatin1(token);
    const QString broken = text.chopped(1) + QStringLiteral("]");
    for (auto _ : state) {
        benchmark::DoNotOptimize(Vec3.match(text));
        benchmark::DoNotOptimize(Vec3.match(broken));
    }
    state.SetBytesProcessed(state.iterations() * 2 * text.size() * qsizetype(sizeof(QChar)));
}
BENCHMARK(BM_MatchMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
