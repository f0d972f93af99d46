#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

namespace nuvek::bench {

// The main() of a views benchmark: the views are measured without a display.
inline int runOffscreenBenchmarks(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace nuvek::bench
