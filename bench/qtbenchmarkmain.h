#pragma once

#include <QApplication>

#include <benchmark/benchmark.h>

// The main() of a benchmark program that needs a QApplication: the
// application first, then Google Benchmark with the remaining arguments.
inline int runQtBenchmarks(int argc, char *argv[])
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
