#include <benchmark/benchmark.h>

#include <string>

#include "AppModel.h"
#include "hotkeys/executors/ShellOutputText.h"
#include "rules/Utf8Text.h"

namespace {

// 10 MB of command output: lines of mixed ASCII and Chinese text, a blank tail.
std::string tenMegabytes() {
    std::string output;
    output.reserve(10 * 1024 * 1024 + 200);
    std::size_t line = 0;
    while (output.size() < 10 * 1024 * 1024) {
        output +=
            "第 " + std::to_string(line++) + " 行：compiling module with some progress text\n";
    }
    output += "done\n\n   \n";
    return output;
}

const std::string& output() {
    static const std::string text = tenMegabytes();
    return text;
}

void BM_ShellFeedbackMessage10MB(benchmark::State& state) {
    const std::string& text = output();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuvek::AppModel::shellFeedbackMessage("脚本", 0, text, ""));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ShellFeedbackMessage10MB)->Unit(benchmark::kMillisecond);

// The worst case: nothing but blank lines, so every line is looked at.
void BM_ShellFeedbackMessage10MBBlank(benchmark::State& state) {
    std::string blank;
    while (blank.size() < 10 * 1024 * 1024) blank += "        \t   \n";
    for (auto _ : state) {
        benchmark::DoNotOptimize(nuvek::AppModel::shellFeedbackMessage("脚本", 1, blank, blank));
    }
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<std::int64_t>(blank.size()));
}
BENCHMARK(BM_ShellFeedbackMessage10MBBlank)->Unit(benchmark::kMillisecond);

// The check every finished run makes before the feedback is built.
void BM_Utf8Check10MB(benchmark::State& state) {
    const std::string& text = output();
    for (auto _ : state) benchmark::DoNotOptimize(nuvek::isValidUtf8(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Utf8Check10MB)->Unit(benchmark::kMillisecond);

}  // namespace
