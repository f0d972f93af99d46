// What the shortcut table costs with 500 rules: building the table (header, scroll area and the
// rows in view) and one refresh after a single rule's name changed. "rows_built" counts the row
// widgets a refresh builds: none, since rows are kept by rule id.

// The model's headers before any Qt header (see ModelHeaders.h).
#include "ui/ModelHeaders.h"

#include <benchmark/benchmark.h>

#include "BenchFolder.h"
#include <stdlib.h>

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "platform/sim/SequentialUuidSource.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimWorkspace.h"
#include "ui/ModelRefresh.h"
#include "ui/ShortcutTableView.h"

namespace {

using namespace nuvek;

constexpr int kRules = 500;

// A model in a temporary home holding 500 window-placement rules.
class Desktop {
  public:
    Desktop() {
        const Paths paths = Paths::sandboxed(root_);
        AppModelEnvironment env;
        env.clock = clock_;
        env.mainQueue = std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &queue_);
        env.paths = paths;
        env.systemRoot = root_;
        env.mainBundlePath = paths.applications / "云杉工坊.app";
        env.defaults = std::make_shared<MemoryUserDefaults>();
        env.uuids = std::make_shared<SequentialUuidSource>();
        env.workspace = std::make_shared<SimWorkspace>();
        env.bundles = std::make_shared<ApplicationBundleFileReader>();
        env.accessibility = std::make_shared<SimAccessibility>(true);
        env.hotKeyCenter = std::make_shared<SimHotKeyCenter>(queue_);
        env.eventTapFactory = std::make_shared<SimEventTaps>();
        env.urlOpener = std::make_shared<SimUrlOpener>();
        model_ = std::make_unique<AppModel>(std::move(env));
        std::vector<ShortcutItem> rules;
        for (int i = 0; i < kRules; ++i) {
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
        model_->items = std::move(rules);
    }

    AppModel& model() { return *model_; }

  private:
    bench::BenchFolder folder_;
    const std::filesystem::path& root_ = folder_.path();
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    ManualMainQueue queue_{*clock_};
    std::unique_ptr<AppModel> model_;
};

std::unique_ptr<ShortcutTableView> showTable(AppModel& model, ModelRefresh& refresh) {
    auto table = std::make_unique<ShortcutTableView>(model, refresh, "功能快捷键");
    table->resize(1084, 480);
    table->show();
    return table;
}

void BM_BuildTable(benchmark::State& state) {
    Desktop desktop;
    ModelRefresh refresh(desktop.model().objectWillChange);
    for (auto _ : state) {
        auto table = showTable(desktop.model(), refresh);
        benchmark::DoNotOptimize(table->rowsBuilt());
    }
}
BENCHMARK(BM_BuildTable)->Unit(benchmark::kMillisecond);

void BM_RefreshAfterRename(benchmark::State& state) {
    Desktop desktop;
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
}
BENCHMARK(BM_RefreshAfterRename)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Views are measured without a display.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
