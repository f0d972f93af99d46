// One real sample of the machine's counters through SystemMonitor (the status page's and the
// memory item's once-a-second work): its time, what it allocates and whether it keeps the
// process's descriptors as they were. Compare the median of 10,000 samples with 50 µs.
//
//   bench_SystemMonitorBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <dirent.h>

#include <memory>

#include "AllocationCounting.h"
#include "platform/linux/ProcSystemStatistics.h"
#include "platform/linux/SystemClock.h"
#include "status/SystemMonitor.h"

namespace {

using namespace nuvek;

double openDescriptors() {
    double count = 0;
    DIR* folder = ::opendir("/proc/self/fd");
    while (::readdir(folder) != nullptr) ++count;
    ::closedir(folder);
    return count;
}

void BM_SystemMonitorSample(benchmark::State& state) {
    SystemMonitor monitor(std::make_shared<ProcSystemStatistics>(),
                          std::make_shared<SystemClock>());
    monitor.sample();  // opens what it keeps
    const double descriptors = openDescriptors();
    measureAllocations(state, [&] { benchmark::DoNotOptimize(monitor.sample()); });
    state.counters["fd growth"] = openDescriptors() - descriptors;
}
BENCHMARK(BM_SystemMonitorSample)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
