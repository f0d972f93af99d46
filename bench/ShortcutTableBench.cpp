// What the shortcut table costs: building it with 500 rules (header, scroll area and the rows in
// view), and one refresh after a single rule's name changed, at 50, 500 and 5,000 rules (the
// report fits the growth). "rows_built" counts the row widgets a refresh builds: none, since rows
// are kept by rule id.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "BenchDesktop.h"
#include "OffscreenBenchmarkMain.h"
#include "shell/ModuleNames.h"
#include "ui/ModelRefresh.h"
#include "ui/ShortcutTableView.h"

namespace {

using namespace nuvek;

// A model holding `count` window-placement rules.
void addRules(AppModel& model, int count) {
    std::vector<ShortcutItem> rules;
    for (int i = 0; i < count; ++i) {
        ShortcutItem rule;
        rule.id = "rule-" + std::to_string(i);
        rule.name = "规则 " + std::to_string(i);
        rule.scope = "窗口";
        rule.key = "L";
        rule.modifiers = {"control", "option"};
        rule.action = ShortcutAction::windowPreset;
        rule.target = "leftHalf";
        rule.enabled = true;
        rules.push_back(std::move(rule));
    }
    model.items = std::move(rules);
}

std::unique_ptr<ShortcutTableView> showTable(AppModel& model, ModelRefresh& refresh) {
    auto table =
        std::make_unique<ShortcutTableView>(model, refresh, std::string(ModuleNames::shortcuts));
    table->resize(1084, 480);
    table->show();
    return table;
}

void BM_BuildTable(benchmark::State& state) {
    bench::BenchDesktop desktop;
    addRules(desktop.model(), 500);
    ModelRefresh refresh(desktop.model().objectWillChange);
    for (auto _ : state) {
        auto table = showTable(desktop.model(), refresh);
        benchmark::DoNotOptimize(table->rowsBuilt());
    }
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond);

void BM_RefreshAfterRename(benchmark::State& state) {
    bench::BenchDesktop desktop;
    addRules(desktop.model(), int(state.range(0)));
    ModelRefresh refresh(desktop.model().objectWillChange);
    auto table = showTable(desktop.model(), refresh);
    const std::size_t built = table->rowsBuilt();
    int n = 0;
    for (auto _ : state) {
        desktop.model().items.mutate([&n](std::vector<ShortcutItem>& items) {
            items[3].name = "改名 " + std::to_string(n++);
        });
        refresh.refreshNow();
    }
    state.counters["rows_built"] = static_cast<double>(table->rowsBuilt() - built);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RefreshAfterRename)
    ->Arg(50)
    ->Arg(500)
    ->Arg(5000)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return nuvek::bench::runOffscreenBenchmarks(argc, argv);
}
