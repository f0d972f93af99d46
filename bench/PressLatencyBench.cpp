// Key press to the start of the rule's action, end to end as the program runs it: the model on a
// real main queue turning on a thread of its own, the events log switched off or on (then with
// its real writer thread and file). Two paths: a Carbon hot key (the registry hands the press to
// the main queue) and a combination the registry refuses, served by the event tap on its own
// thread (the tap hands the trigger to the main queue). Presses come one at a time, a
// millisecond apart, so that every press finds the queues idle as a hand would; p50 and p99 of
// the latencies are reported in microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppModel.h"
#include "BenchFolder.h"
#include "linux/ApplicationBundleFileReader.h"
#include "linux/LocalNotificationCenter.h"
#include "linux/PlistUserDefaults.h"
#include "linux/RunLoopMainQueue.h"
#include "linux/SystemClock.h"
#include "rules/HotkeyText.h"
#include "shell/AppDiagnostics.h"
#include "sim/SequentialUuidSource.h"
#include "sim/SimAccessibility.h"
#include "sim/SimEventTaps.h"
#include "sim/SimHotKeyCenter.h"
#include "sim/SimPasteboard.h"
#include "sim/SimUrlOpener.h"
#include "sim/SimWorkspace.h"

namespace nuvek {
namespace {

using Steady = std::chrono::steady_clock;

// The machine's clock, which the bench may move on by whole seconds: a second passes between two
// presses of the same rule, so that none is debounced, without waiting for it.
class SkippingClock final : public Clock {
  public:
    std::int64_t uptimeNanos() const override {
        return system_.uptimeNanos() + skipped_.load(std::memory_order_relaxed);
    }
    WallTime now() const override {
        return system_.now() + std::chrono::duration_cast<WallTime::duration>(
                                   std::chrono::nanoseconds(skipped_.load()));
    }
    void skipSecond() { skipped_.fetch_add(1'000'000'000, std::memory_order_relaxed); }

  private:
    SystemClock system_;
    std::atomic<std::int64_t> skipped_{0};
};

constexpr std::string_view kHotKeyRule = "hot";
constexpr std::string_view kTapRule = "tap";

ShortcutItem panelRule(std::string_view id, std::string key) {
    ShortcutItem item;
    item.id = std::string(id);
    item.name = "面板 " + item.id;
    item.key = std::move(key);
    item.modifiers = {"option", "command"};
    item.action = ShortcutAction::showPanel;
    item.enabled = true;
    return item;
}

// The model as the program builds it on the simulated desktop, its main queue running on a
// thread of its own, with two panel rules: one a Carbon hot key, one served by the tap.
class PressDesk {
  public:
    explicit PressDesk(bool logOn) {
        const Paths paths = Paths::sandboxed(folder_.path());
        defaults_ = PlistUserDefaults::open(paths, PlistUserDefaults::standardDomain);
        defaults_->set(AppDiagnostics::enabledDefaultsKey, PlistValue(logOn));
        // As the program: the facility's own writer queue.
        AppDiagnostics::configure(
            {.defaults = defaults_,
             .clock = clock_,
             .paths = paths,
             .environment = [](const std::string&) { return std::optional<std::string>(); },
             .queue = nullptr});

        hotKeys_->refuse(*keyCode("R"), carbonModifiers({"option", "command"}), -1);
        AppModelEnvironment env;
        env.clock = clock_;
        env.mainQueue = queue_;
        env.paths = paths;
        env.systemRoot = folder_.path() / "root";
        env.mainBundlePath = folder_.path() / "Applications" / "云杉工坊.app";
        env.defaults = defaults_;
        env.uuids = std::make_shared<SequentialUuidSource>();
        env.workspace = std::make_shared<SimWorkspace>();
        env.bundles = std::make_shared<ApplicationBundleFileReader>();
        env.accessibility = std::make_shared<SimAccessibility>(true);
        env.hotKeyCenter = hotKeys_;
        env.eventTapFactory = taps_;
        env.notificationCenter = std::make_shared<LocalNotificationCenter>();
        env.distributedNotificationCenter = std::make_shared<LocalNotificationCenter>();
        env.urlOpener = std::make_shared<SimUrlOpener>();
        env.pasteboard = std::make_shared<SimPasteboard>();
        model_ = std::make_unique<AppModel>(std::move(env));
        model_->items =
            std::vector<ShortcutItem>{panelRule(kHotKeyRule, "E"), panelRule(kTapRule, "R")};
        model_->showWindowHandler = [this] {
            performedAt_.store(Steady::now().time_since_epoch().count());
            performedAt_.notify_one();
        };
        model_->createHotkeyManager();
        model_->reloadHotkeys();
        mainThread_ = std::thread([this] { queue_->run(); });
    }
    ~PressDesk() {
        queue_->quit();
        mainThread_.join();
        model_.reset();
        AppDiagnostics::reset();  // the log's lines are written before the folder goes
    }

    // Presses the rule's combination from this thread, as the keyboard would, and gives the
    // time until its action started.
    Steady::duration press(std::string_view rule) {
        clock_->skipSecond();
        performedAt_.store(0);
        const auto pressedAt = Steady::now();
        if (rule == kHotKeyRule) {
            hotKeys_->press(*keyCode("E"), carbonModifiers({"option", "command"}));
        } else {
            InputEvent event;
            event.type = EventType::keyDown;
            event.keyCode = *keyCode("R");
            event.flags = cgModifiers({"option", "command"});
            taps_->post(event);
        }
        performedAt_.wait(0);
        return Steady::duration(performedAt_.load()) - pressedAt.time_since_epoch();
    }

  private:
    bench::BenchFolder folder_;
    std::shared_ptr<SkippingClock> clock_ = std::make_shared<SkippingClock>();
    std::shared_ptr<RunLoopMainQueue> queue_ = std::make_shared<RunLoopMainQueue>(*clock_);
    std::shared_ptr<PlistUserDefaults> defaults_;
    std::shared_ptr<SimHotKeyCenter> hotKeys_ = std::make_shared<SimHotKeyCenter>(*queue_);
    std::shared_ptr<SimEventTaps> taps_ = std::make_shared<SimEventTaps>(/*keepHistory=*/false);
    std::unique_ptr<AppModel> model_;
    std::atomic<Steady::rep> performedAt_{0};
    std::thread mainThread_;
};

double percentile(std::vector<double>& values, double fraction) {
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                     values.end());
    return values[index];
}

void pressLatency(benchmark::State& state, std::string_view rule, bool logOn) {
    PressDesk desk(logOn);
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const double seconds = std::chrono::duration<double>(desk.press(rule)).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    state.counters["p50_us"] = percentile(micros, 0.50);
    state.counters["p99_us"] = percentile(micros, 0.99);
}

void BM_HotKeyPressLogOff(benchmark::State& state) {
    pressLatency(state, kHotKeyRule, false);
}
void BM_HotKeyPressLogOn(benchmark::State& state) {
    pressLatency(state, kHotKeyRule, true);
}
void BM_TapPressLogOff(benchmark::State& state) {
    pressLatency(state, kTapRule, false);
}
void BM_TapPressLogOn(benchmark::State& state) {
    pressLatency(state, kTapRule, true);
}
BENCHMARK(BM_HotKeyPressLogOff)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HotKeyPressLogOn)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapPressLogOff)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TapPressLogOn)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nuvek
