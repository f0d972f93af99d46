// The launcher's catalogue: filtering per keystroke, the index file, and the scan.
//
// Filter_Keystrokes runs the keystrokes of a user typing over 5,000 applications (Latin names
// letter by letter, and single Chinese characters) and reports the p95 of one keystroke beside
// the whole-process time of `fzy -e` (Debian's fzy) on the same names and queries, run side by
// side in the same benchmark: the launcher must stay under 2 ms at p95 and at most half fzy's
// time ("vs_fzy" below 0.5). Scan_Warm scans 1,000 fixture bundles on disk (warm cache; its
// budget is 300 ms). The ones named _N report how the costs grow with 500, 5,000 and 50,000
// applications.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LauncherBenchFixtures.h"
#include "launcher/AppLauncherScanner.h"
#include "launcher/LauncherIndexFile.h"
#include "launcher/LauncherMatching.h"
#include "platform/FileIO.h"
#include "platform/PlistCodec.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/SimUsageMetadata.h"

// POSIX leaves this variable for the program to declare; fzyMilliseconds passes it on so that the
// child runs with the same environment.
extern char** environ;

namespace {

using namespace nuvek;
using namespace nuvek::bench;
using Clock = std::chrono::steady_clock;

// What a user types: ten names letter by letter (up to eight letters), then single Chinese
// characters.
std::vector<std::string> keystrokes(const std::vector<std::string>& names) {
    std::vector<std::string> queries;
    int typed = 0;
    for (const auto& name : names) {
        if (typed == 10) break;
        // A first byte of 0x80 or more means a UTF-8 name that is not ASCII; cutting it by bytes
        // below would split a character. Such names are skipped without counting towards the ten.
        if (static_cast<unsigned char>(name[0]) >= 0x80) continue;
        // "Blue Note" gives "B", "Bl" and so on up to "Blue Not": spaces count as letters, and a
        // name shorter than eight stops at its full length.
        for (std::size_t length = 1; length <= std::min<std::size_t>(8, name.size()); ++length) {
            queries.push_back(name.substr(0, length));
        }
        ++typed;
    }
    // Every third entry of the 60 characters, from index 0 to 57. With at most 80 Latin prefixes
    // before them, a round has at most 100 queries.
    for (std::size_t i = 0; i < 20; ++i) queries.push_back(hanCharacters[i * 3]);
    return queries;
}

// Takes a copy, so sorting leaves the caller's samples in order. The index is the fraction of the
// size rounded down: of 100 values, 0.95 picks index 95, and 1.0 gives 100, which is capped to 99,
// the maximum. The values must not be empty, because size() - 1 would wrap around.
double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()))];
}

// The whole process of `fzy -e query` with the names on its standard input.
double fzyMilliseconds(const std::filesystem::path& namesFile, const std::string& query) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads the names as descriptor 0 and writes its matches to /dev/null, so no
    // terminal or pipe slows it down.
    posix_spawn_file_actions_addopen(&actions, 0, namesFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // argv needs writable char pointers, hence the named strings, which must live until the spawn.
    // No shell is involved, so a query with a space stays one argument.
    std::string program = "fzy", flag = "-e", argument = query;
    char* argv[] = {program.data(), flag.data(), argument.data(), nullptr};
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "fzy", &actions, nullptr, argv, environ);
    int status = 0;
    // Waiting for the exit makes the time cover start, reading, matching and output, and also
    // reaps the child. Without a successful spawn there is no pid to wait for, and the function
    // returns -1.
    if (spawned == 0) waitpid(pid, &status, 0);
    const auto elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? elapsed : -1;
}

// Each keystroke is timed by hand into a list, because percentiles need the single samples and the
// framework only keeps totals. The samples of all iterations are pooled before the percentiles are
// taken.
void Filter_Keystrokes(benchmark::State& state) {
    const Catalogue source(5000);
    const TextFolding folding;
    const TextCollation collation = TextCollation::forLocale("zh_CN");
    const auto catalogue = makeLauncherCatalogue(source.apps, folding, collation);
    const auto queries = keystrokes(source.names);
    bench::BenchFolder folder;
    const auto namesFile = folder.path() / "names.txt";
    {
        // The inner scope closes the stream, so every name is flushed to the file before the first
        // fzy opens it. One name per line is the form in which fzy reads its candidates.
        std::ofstream out(namesFile);
        for (const auto& name : source.names) out << name << '\n';
    }
    std::vector<double> ours;
    std::vector<double> copying;
    std::vector<double> fzy;
    std::size_t matches = 0;
    const auto milliseconds = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        for (const auto& query : queries) {
            // What a keystroke costs the launcher: every match ranked, as positions.
            const auto start = Clock::now();
            auto found = filterPositions(catalogue, query, source.services, folding);
            ours.push_back(milliseconds(start));
            matches += found.size();
            benchmark::DoNotOptimize(found);
            // With this variable set, each keystroke prints its query, match count and
            // milliseconds, separated by tabs. The sample is already stored by then, so printing
            // does not change the percentiles.
            if (std::getenv("LAUNCHER_BENCH_DUMP")) {
                std::fprintf(stderr, "%s\t%zu\t%.3f\n", query.c_str(), found.size(), ours.back());
            }
            // The copying filter and the fzy process run with the framework's timer stopped, so
            // its own time per iteration leaves them out. They keep their own clock readings.
            state.PauseTiming();
            // The same with every match copied out, for comparison.
            const auto copyStart = Clock::now();
            benchmark::DoNotOptimize(filter(catalogue, query, source.services, folding));
            copying.push_back(milliseconds(copyStart));
            fzy.push_back(fzyMilliseconds(namesFile, query));
            state.ResumeTiming();
        }
    }
    double oursTotal = 0, fzyTotal = 0;
    for (double v : ours) oursTotal += v;
    for (double v : fzy) fzyTotal += v;
    state.counters["keystrokes"] = static_cast<double>(ours.size());
    state.counters["p50_ms"] = percentile(ours, 0.50);
    state.counters["p95_ms"] = percentile(ours, 0.95);
    state.counters["max_ms"] = percentile(ours, 1.0);
    state.counters["copying_p95_ms"] = percentile(copying, 0.95);
    state.counters["fzy_p50_ms"] = percentile(fzy, 0.50);
    state.counters["fzy_mean_ms"] = fzyTotal / static_cast<double>(fzy.size());
    // Both lists hold one sample per keystroke, so the ratio of the totals equals the ratio of the
    // means: 50 ms against 200 ms gives 0.25.
    state.counters["vs_fzy"] = oursTotal / fzyTotal;
    state.counters["matches_per_key"] =
        static_cast<double>(matches) / static_cast<double>(ours.size());
}
// The fixed count bounds the number of child processes, since every iteration starts one fzy for
// each query.
BENCHMARK(Filter_Keystrokes)->Unit(benchmark::kMillisecond)->Iterations(5);

void Filter_N(benchmark::State& state) {
    const Catalogue source(static_cast<std::size_t>(state.range(0)));
    const TextFolding folding;
    const TextCollation collation = TextCollation::forLocale("zh_CN");
    const auto catalogue = makeLauncherCatalogue(source.apps, folding, collation);
    const auto queries = keystrokes(source.names);
    std::size_t keys = 0;
    std::size_t matches = 0;
    for (auto _ : state) {
        for (const auto& query : queries) {
            auto found = filterPositions(catalogue, query, source.services, folding);
            matches += found.size();
            benchmark::DoNotOptimize(found);
        }
        keys += queries.size();
    }
    // The rate divides the keys by the measured time and kInvert turns that over into seconds per
    // key: 1,000 keys in 2 s report 0.002 s, whatever the number of iterations.
    state.counters["keys"] = benchmark::Counter(
        static_cast<double>(keys), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["matches_per_key"] = static_cast<double>(matches) / static_cast<double>(keys);
}
BENCHMARK(Filter_N)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void Catalogue_Make_N(benchmark::State& state) {
    const Catalogue source(static_cast<std::size_t>(state.range(0)));
    const TextFolding folding;
    const TextCollation collation = TextCollation::forLocale("zh_CN");
    for (auto _ : state) {
        // The temporary dies at the end of the statement, so the time includes freeing the
        // catalogue as well as building it.
        benchmark::DoNotOptimize(makeLauncherCatalogue(source.apps, folding, collation));
    }
}
BENCHMARK(Catalogue_Make_N)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void Index_Save_N(benchmark::State& state) {
    const Catalogue source(static_cast<std::size_t>(state.range(0)));
    bench::BenchFolder folder;
    const auto file = folder.path() / "data" / std::string(launcherIndexFileName);
    // Every iteration saves to the same path, so all but the first replace an existing file.
    for (auto _ : state) saveIndex(source.apps, file, source.services);
    // Read after the loop, this is the size left by the last save; file_size throws if no file is
    // there.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BENCHMARK(Index_Save_N)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void Index_Load_N(benchmark::State& state) {
    const Catalogue source(static_cast<std::size_t>(state.range(0)));
    bench::BenchFolder folder;
    const auto file = folder.path() / std::string(launcherIndexFileName);
    // Saved once before the loop, so only reading is timed.
    saveIndex(source.apps, file, source.services);
    for (auto _ : state) {
        auto index = loadIndex(file);
        // A missing or shortened index would load faster and look like a gain, so the count is
        // compared with what was saved.
        if (!index || index->apps.size() != source.apps.size()) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(Index_Load_N)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void Scan_Warm(benchmark::State& state) {
    // The bundles are written once per call, before the timed loop, and removed from the
    // measurement that way.
    measureWarmScan<DiskApplications>(state, 1000);
}
BENCHMARK(Scan_Warm)->Unit(benchmark::kMillisecond);

void Scan_N(benchmark::State& state) {
    measureScanAtRange<DiskApplications>(state);
}
// With a fixed count the framework does not call the function again with growing iteration counts,
// each of which would write up to 50,000 bundles to disk anew.
BENCHMARK(Scan_N)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
