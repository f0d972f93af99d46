// The launcher's catalogue inside the model.
//
// Rescan_MainQueueStall rescans 1,000 fixture bundles on the background queue while a 1 ms
// probe runs on the real main queue; "max_stall_ms" is the longest the main queue went without
// running the probe, the completion that swaps in the catalogue included (goal: under 16 ms,
// one frame at 60 Hz). FilteredRead_5000 is one read of the result list and the utility card,
// as a view does per refresh: 5,000 applications, empty query, 100 open-app rules.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppModel.h"
#include "LauncherBenchFixtures.h"
#include "platform/linux/LocalNotificationCenter.h"
#include "platform/linux/RunLoopMainQueue.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThreadSerialQueue.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "platform/sim/SequentialUuidSource.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimWorkspace.h"

namespace {

using namespace nuvek;
using namespace nuvek::bench;
using Steady = std::chrono::steady_clock;

// Builds a model environment from simulated services, except for the bundle reader, which reads
// real files, and the clock and main queue, which the caller chooses. The background queue is left
// for the caller to set.
AppModelEnvironment environment(const std::filesystem::path& root,
                                std::shared_ptr<const nuvek::Clock> clock,
                                std::shared_ptr<MainQueue> queue) {
    AppModelEnvironment env;
    env.paths = Paths::sandboxed(root);
    // Paths and system root must be derived from the root just as DiskApplications does it, or the
    // model would scan other folders than those holding the fixture bundles.
    env.systemRoot = root / "root";
    env.mainBundlePath = root / "Applications" / "云杉工坊.app";
    env.clock = std::move(clock);
    env.mainQueue = std::move(queue);
    env.defaults = std::make_shared<MemoryUserDefaults>();
    env.uuids = std::make_shared<SequentialUuidSource>();
    env.workspace = std::make_shared<SimWorkspace>();
    env.bundles = std::make_shared<ApplicationBundleFileReader>();
    env.accessibility = std::make_shared<SimAccessibility>(true);
    // Dereferences the main queue, so env.mainQueue has to be set before this line.
    env.hotKeyCenter = std::make_shared<SimHotKeyCenter>(*env.mainQueue);
    env.eventTapFactory = std::make_shared<SimEventTaps>();
    env.notificationCenter = std::make_shared<LocalNotificationCenter>();
    env.distributedNotificationCenter = std::make_shared<LocalNotificationCenter>();
    env.urlOpener = std::make_shared<SimUrlOpener>();
    env.pasteboard = std::make_shared<SimPasteboard>();
    return env;
}

void Rescan_MainQueueStall(benchmark::State& state) {
    const DiskApplications disk(1000);
    double worstStall = 0;
    for (auto _ : state) {
        // Clock, queue and model are new in each iteration, so every scan starts with an empty
        // list; only the bundles on disk are shared.
        auto clock = std::make_shared<SystemClock>();
        auto queue = std::make_shared<RunLoopMainQueue>(*clock);
        AppModelEnvironment env = environment(disk.root(), clock, queue);
        env.backgroundQueue = std::make_shared<ThreadSerialQueue>("cn.vorn.nuvek.bench.scan");
        std::unique_ptr<AppModel> model;
        std::optional<Steady::time_point> lastProbe;
        double longest = 0;
        WorkItemRef probe;
        // Queued now but run inside queue->run(), so the model is built and used on the main
        // queue. The captured locals outlive that call.
        queue->async([&] {
            model = std::make_unique<AppModel>(std::move(env));
            // Set after the model is built, so construction is not counted as a stall, while the
            // refreshLauncherApps call below falls into the first gap.
            lastProbe = Steady::now();
            probe = queue->every(0.001, [&] {
                const auto now = Steady::now();
                // The gap includes the 1 ms interval itself, so an idle queue shows about 1 ms and
                // a task blocking it for 12 ms shows at least 12.
                longest = std::max(
                    longest, std::chrono::duration<double, std::milli>(now - *lastProbe).count());
                lastProbe = now;
                // The first probe to see applications runs after the swap, and its gap was
                // recorded just above, so the swap is counted before the queue stops.
                if (!model->launcherApps->empty()) queue->quit();
            });
            model->refreshLauncherApps();
        });
        queue->run();
        // The probe's closure reads the model, so it is cancelled before the model is destroyed.
        if (probe) probe->cancel();
        // Fewer than the 1,000 bundles written would mean a smaller catalogue to swap in and a
        // flattering stall.
        if (model->launcherApps->size() < 1000) state.SkipWithError("the scan found too little");
        model.reset();
        // Keeps the worst gap of all iterations; an average would hide a single long one.
        worstStall = std::max(worstStall, longest);
    }
    state.counters["max_stall_ms"] = worstStall;
}
BENCHMARK(Rescan_MainQueueStall)->Unit(benchmark::kMillisecond)->Iterations(5);

void FilteredRead_5000(benchmark::State& state) {
    BenchFolder folder;
    Catalogue catalogue(5000);
    auto clock = std::make_shared<ManualClock>();
    ManualMainQueue queue(*clock);
    // The shared pointer is built from an empty owner, so it points at the local queue without
    // ever deleting it. The queue is declared before the model and therefore outlives it.
    AppModel model(environment(folder.path(), clock,
                               std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &queue)));
    // The records are assigned directly, so no scan takes part in this benchmark.
    model.launcherApps = catalogue.apps;
    std::vector<ShortcutItem> rules;
    for (std::size_t i = 0; i < 100; ++i) {
        ShortcutItem rule;
        rule.id = "rule" + std::to_string(i);
        // Steps of 37 spread the rules over 100 different applications, the last at index 3,663 of
        // 5,000.
        rule.name = "打开 " + catalogue.apps[i * 37].name;
        rule.key = std::string(1, static_cast<char>('A' + i % 26));
        // Odd rules use command and even ones control. As 26 is even, the letter fixes the
        // modifiers too: rules 0 and 26 both get option, control and A, so the 100 rules make 26
        // distinct combinations.
        rule.modifiers = {"option", i % 2 ? "command" : "control"};
        rule.action = ShortcutAction::openApp;
        rule.target = "bundle:" + catalogue.apps[i * 37].bundleIdentifier;
        rule.enabled = true;
        rules.push_back(std::move(rule));
    }
    model.items = std::move(rules);
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.filteredLauncherApps());
        benchmark::DoNotOptimize(model.launcherUtilityItem());
    }
}
BENCHMARK(FilteredRead_5000)->Unit(benchmark::kMillisecond);

}  // namespace
