// What loading and reloading cost when open-app rules name their applications by hand: the
// repair and the hot-key reload over 500 rules, 100 of them with a name-form target, against
// 300 installed application bundles on disk. Both look bundles up by name and read their
// information dictionaries; "bundle_reads" counts those reads per iteration.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include "BenchFolder.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppModel.h"
#include "platform/PlistCodec.h"
#include "platform/linux/LocalNotificationCenter.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "platform/sim/SequentialUuidSource.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimWorkspace.h"
#include "rules/HotkeyText.h"

namespace {

using namespace nuvek;

// The first 100 rules are name rules, the next 100 bundle rules and the remaining 300 neither, so
// the last two counts together must not exceed kRules.
constexpr int kBundles = 300;
constexpr int kRules = 500;
constexpr int kNameRules = 100;
constexpr int kBundleRules = 100;

// Does the real read from disk and counts it. The count goes up before the read, so a bundle that
// cannot be read counts as well. It is mutable because read() is const, and relaxed because only
// the total matters, not its order against other memory.
class CountingBundleReader final : public ApplicationBundleReader {
  public:
    std::optional<ApplicationBundle> read(const std::filesystem::path& url) const override {
        reads.fetch_add(1, std::memory_order_relaxed);
        return readApplicationBundle(url);
    }
    mutable std::atomic<std::int64_t> reads{0};
};

// Zero-padded to three digits (7 gives "007"), so that names sort in number order up to 999.
std::string number(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

// 300 bundles over the three searched folders, a model with its hot-key engine, and 500 rules.
class Desktop {
  public:
    // Order matters: the bundles are on disk before the model exists, and the engine is created
    // before a benchmark reloads it. The rules are only prepared here; each benchmark decides when
    // the model gets them.
    Desktop() {
        const Paths paths = Paths::sandboxed(root_);
        const std::filesystem::path folders[] = {paths.applications, paths.home / "Applications",
                                                 root_ / "System" / "Applications"};
        // Dealt out in turn, 100 to a folder: app000 goes to the first, app001 to the second,
        // app002 to the third, app003 to the first again.
        for (int i = 0; i < kBundles; ++i) {
            const auto bundle = folders[i % 3] / ("app" + number(i) + ".app");
            std::filesystem::create_directories(bundle / "Contents");
            const std::string id = "com.example.app" + number(i);
            PlistValue::Dictionary info{{"CFBundleIdentifier", id},
                                        {"CFBundleDisplayName", "应用 " + number(i)},
                                        {"CFBundleName", "app" + number(i)},
                                        {"CFBundleShortVersionString", "1.0"},
                                        {"LSMinimumSystemVersion", "12.0"}};
            std::FILE* file = std::fopen((bundle / "Contents" / "Info.plist").c_str(), "w");
            const std::string text = xmlPropertyList(PlistValue(info));
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
            // The workspace gets the same path and identifier as the files on disk, so both
            // sources agree about each application.
            workspace_->installApplication(bundle, id);
        }

        AppModelEnvironment env;
        env.clock = clock_;
        // A shared pointer that owns nothing: it points at the queue_ member and never deletes it.
        // The queue must therefore outlive the model, which the order of the members ensures.
        env.mainQueue = std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &queue_);
        env.paths = paths;
        env.systemRoot = root_;
        env.mainBundlePath = paths.applications / "云杉工坊.app";
        env.defaults = std::make_shared<MemoryUserDefaults>();
        env.defaults->set("shortcutDefaultBaselineVersionV1", 2);
        env.uuids = std::make_shared<SequentialUuidSource>();
        env.workspace = workspace_;
        // The desktop keeps its own pointer to this reader, so that reads() sees what the model
        // reads.
        env.bundles = reader_;
        env.accessibility = std::make_shared<SimAccessibility>(true);
        env.hotKeyCenter = std::make_shared<SimHotKeyCenter>(queue_);
        env.eventTapFactory = std::make_shared<SimEventTaps>();
        env.notificationCenter = std::make_shared<LocalNotificationCenter>();
        env.distributedNotificationCenter = std::make_shared<LocalNotificationCenter>();
        env.threads = std::make_shared<SystemThreadFactory>();
        env.urlOpener = std::make_shared<SimUrlOpener>();
        env.pasteboard = std::make_shared<SimPasteboard>();
        model_ = std::make_unique<AppModel>(std::move(env));
        model_->createHotkeyManager();
        rules_ = makeRules();
    }

    AppModel& model() { return *model_; }
    const std::vector<ShortcutItem>& rules() const { return rules_; }
    std::int64_t reads() const { return reader_->reads.load(); }

  private:
    // Names: 60 file names (from the end of the listing, the costliest), 20 display names and
    // 20 that nothing resolves; then 100 bundle targets and 300 rules of other actions.
    std::vector<ShortcutItem> makeRules() const {
        // Rule i depends on i alone, so every desktop gets the same 500 rules.
        std::vector<ShortcutItem> rules;
        const auto& keys = keyTable();
        static const std::vector<std::vector<std::string>> modifierSets = {
            {"control", "option"}, {"control", "command"},
            {"option", "command"}, {"control", "option", "command"},
            {"control", "shift"},  {"option", "shift"},
            {"command", "shift"},  {"control", "option", "shift"}};
        for (int i = 0; i < kRules; ++i) {
            ShortcutItem rule;
            rule.id = "rule-" + std::to_string(i);
            rule.name = "规则 " + std::to_string(i);
            rule.scope = "App";
            rule.key = std::string(keys[i % keys.size()].first);
            // The modifiers change once the key table is used up, so a pair of key and modifiers
            // comes back only after eight times the table's size. With a table of 50 keys, rule
            // 120 would take key 20 and the third set, option and command.
            rule.modifiers = modifierSets[(i / keys.size()) % modifierSets.size()];
            rule.enabled = true;
            if (i < kNameRules) {
                rule.action = ShortcutAction::openApp;
                // Counts down from the last bundle: rules 0 to 59 name app299 to app240 by file,
                // with a capital A that the files lack, and rules 60 to 79 name 239 to 220 by
                // display name. Rules 80 to 99 use their own index, as in "Missing 080".
                const int app = kBundles - 1 - i;
                rule.target = i < 60   ? "App" + number(app) + ".app"
                              : i < 80 ? "应用 " + number(app)
                                       : "Missing " + number(i);
            } else if (i < kNameRules + kBundleRules) {
                rule.action = ShortcutAction::openApp;
                // Rules 100 to 199 point at app000 to app099, none of which a name rule uses.
                rule.target = "bundle:com.example.app" + number(i - kNameRules);
            } else {
                rule.action = ShortcutAction::runShell;
                rule.target = "true";
            }
            rules.push_back(std::move(rule));
        }
        return rules;
    }

    // Members are destroyed in reverse order, so the folder, declared first, goes after the model.
    // root_ refers into it and the queue is built on the clock, so these must stay in this order
    // too.
    bench::BenchFolder folder_;
    const std::filesystem::path& root_ = folder_.path();
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    ManualMainQueue queue_{*clock_};
    std::shared_ptr<SimWorkspace> workspace_ = std::make_shared<SimWorkspace>();
    std::shared_ptr<CountingBundleReader> reader_ = std::make_shared<CountingBundleReader>();
    std::unique_ptr<AppModel> model_;
    std::vector<ShortcutItem> rules_;
};

// To be called after the loop, when the iteration count is final. The earlier count is subtracted
// to leave out reads made during set-up.
void reportReads(benchmark::State& state, const Desktop& desktop, std::int64_t before) {
    state.counters["bundle_reads"] =
        static_cast<double>(desktop.reads() - before) / static_cast<double>(state.iterations());
}

// What a load does after reading the file: repair, then start-up's reload.
void BM_RepairAndReload(benchmark::State& state) {
    Desktop desktop;
    const std::int64_t before = desktop.reads();
    for (auto _ : state) {
        // The repair changes the model's rules, so each iteration starts again from the untouched
        // list; otherwise only the first would have names to repair. The copy is part of the
        // measured time.
        desktop.model().items = desktop.rules();
        benchmark::DoNotOptimize(desktop.model().repairCoreDefaultsAndMergeCommonRules());
        desktop.model().reloadHotkeys();
    }
    reportReads(state, desktop, before);
}
BENCHMARK(BM_RepairAndReload)->Unit(benchmark::kMillisecond);

// A reload of rules already repaired: the 20 unresolvable names are looked up again.
void BM_ReloadAfterRepair(benchmark::State& state) {
    Desktop desktop;
    desktop.model().items = desktop.rules();
    // Only the repaired rules matter here; nothing is saved.
    static_cast<void>(desktop.model().repairCoreDefaultsAndMergeCommonRules());
    // Taken after the repair, so that its reads are not charged to the reloads.
    const std::int64_t before = desktop.reads();
    for (auto _ : state) desktop.model().reloadHotkeys();
    reportReads(state, desktop, before);
}
BENCHMARK(BM_ReloadAfterRepair)->Unit(benchmark::kMillisecond);

// The same 100 name lookups one by one, outside a batch: every lookup reads the bundles again.
void BM_NameLookupsOneByOne(benchmark::State& state) {
    Desktop desktop;
    const std::int64_t before = desktop.reads();
    for (auto _ : state) {
        // The name rules are the first 100 of the list. They are read from the desktop's own copy,
        // which no repair touches, so each iteration looks up the same names. "bundle_reads" is
        // thus the sum over 100 lookups, not the cost of one.
        for (int i = 0; i < kNameRules; ++i) {
            benchmark::DoNotOptimize(
                desktop.model().normalizedOpenAppTarget(desktop.rules()[i].target));
        }
    }
    reportReads(state, desktop, before);
}
BENCHMARK(BM_NameLookupsOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace
