// Key press to the start of the rule's action, end to end as the program runs it: the model on a
// real main queue turning on a thread of its own, the events log switched off or on (then with
// its real writer thread and file). Two paths: a Carbon hot key (the registry hands the press to
// the main queue) and a combination the registry refuses, served by the event tap on its own
// thread (the tap hands the trigger to the main queue). Presses come one at a time, 5 ms
// apart, so that every press finds the queues idle as a hand would; p50 and p99 of the latencies
// are reported in microseconds. Then the same paths run on one thread, to show what the log adds
// to the threads a press runs on without the noise of thread wake-ups.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppModel.h"
#include "BenchFolder.h"
#include "PressLatencySupport.h"
#include "platform/linux/LocalNotificationCenter.h"
#include "platform/linux/PlistUserDefaults.h"
#include "platform/linux/RunLoopMainQueue.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/SequentialUuidSource.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimWorkspace.h"
#include "rules/HotkeyText.h"
#include "shell/AppDiagnostics.h"

namespace nuvek {
namespace {

using bench::percentile;
using bench::SkippingClock;

using Steady = std::chrono::steady_clock;

constexpr std::string_view kHotKeyRule = "hot";
// Far closer than a hand presses, yet the queues and the log's writer settle in between.
constexpr std::chrono::milliseconds kPressSpacing{5};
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

InputEvent tapKeyDown() {
    InputEvent event;
    event.type = EventType::keyDown;
    event.keyCode = *keyCode("R");
    event.flags = cgModifiers({"option", "command"});
    return event;
}

// The model as the program builds it on the simulated desktop, with two panel rules: one a
// Carbon hot key, one served by the tap. The events log is configured as in the program (the
// facility's own writer) into a sandboxed home, switched on or off.
class PanelModel {
  public:
    PanelModel(std::shared_ptr<const Clock> clock, std::shared_ptr<MainQueue> queue, bool logOn,
               std::function<void()> onPanel)
        : hotKeys_(std::make_shared<SimHotKeyCenter>(*queue)) {
        const Paths paths = Paths::sandboxed(folder_.path());
        auto defaults = bench::configureProgramEventsLog(paths, clock, logOn);

        hotKeys_->refuse(*keyCode("R"), carbonModifiers({"option", "command"}), -1);
        AppModelEnvironment env;
        env.clock = std::move(clock);
        env.mainQueue = std::move(queue);
        env.paths = paths;
        env.systemRoot = folder_.path() / "root";
        env.mainBundlePath = folder_.path() / "Applications" / "云杉工坊.app";
        env.defaults = defaults;
        env.uuids = std::make_shared<SequentialUuidSource>();
        env.workspace = std::make_shared<SimWorkspace>();
        env.bundles = std::make_shared<ApplicationBundleFileReader>();
        env.accessibility = std::make_shared<SimAccessibility>(true);
        env.hotKeyCenter = hotKeys_;
        env.eventTapFactory = taps_;
        env.threads = std::make_shared<SystemThreadFactory>();
        env.notificationCenter = std::make_shared<LocalNotificationCenter>();
        env.distributedNotificationCenter = std::make_shared<LocalNotificationCenter>();
        env.urlOpener = std::make_shared<SimUrlOpener>();
        env.pasteboard = std::make_shared<SimPasteboard>();
        model_ = std::make_unique<AppModel>(std::move(env));
        model_->items =
            std::vector<ShortcutItem>{panelRule(kHotKeyRule, "E"), panelRule(kTapRule, "R")};
        model_->showWindowHandler = std::move(onPanel);
        model_->createHotkeyManager();
        model_->reloadHotkeys();
    }
    ~PanelModel() {
        model_.reset();
        AppDiagnostics::reset();  // the log's lines are written before the folder goes
    }

    // From the calling thread, as the keyboard would.
    void press(std::string_view rule) {
        if (rule == kHotKeyRule) {
            hotKeys_->press(*keyCode("E"), carbonModifiers({"option", "command"}));
        } else {
            taps_->post(tapKeyDown());
        }
    }
    // The tap-served key-down handed to the engine's tap on this thread.
    void tapOnThisThread() {
        InputEvent event = tapKeyDown();
        (void)taps_->liveTaps().front()->callNow(event);
    }

  private:
    bench::BenchFolder folder_;
    std::shared_ptr<SimHotKeyCenter> hotKeys_;
    std::shared_ptr<SimEventTaps> taps_ = std::make_shared<SimEventTaps>(/*keepHistory=*/false);
    std::unique_ptr<AppModel> model_;
};

// The model with its main queue turning on a thread of its own.
class ThreadedDesk {
  public:
    explicit ThreadedDesk(bool logOn)
        : model_(clock_, queue_, logOn, [this] {
              performedAt_.store(Steady::now().time_since_epoch().count());
              performedAt_.notify_one();
          }) {
        mainThread_ = std::thread([this] { queue_->run(); });
    }
    ~ThreadedDesk() {
        queue_->quit();
        mainThread_.join();
    }

    // Presses the rule's combination and gives the time until its action started.
    Steady::duration press(std::string_view rule) {
        clock_->skipSecond();
        performedAt_.store(0);
        const auto pressedAt = Steady::now();
        model_.press(rule);
        performedAt_.wait(0);
        return Steady::duration(performedAt_.load()) - pressedAt.time_since_epoch();
    }

  private:
    std::shared_ptr<SkippingClock> clock_ = std::make_shared<SkippingClock>();
    std::shared_ptr<RunLoopMainQueue> queue_ = std::make_shared<RunLoopMainQueue>(*clock_);
    std::atomic<Steady::rep> performedAt_{0};
    PanelModel model_;
    std::thread mainThread_;
};

void pressLatency(benchmark::State& state, std::string_view rule, bool logOn) {
    ThreadedDesk desk(logOn);
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const double seconds = std::chrono::duration<double>(desk.press(rule)).count();
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        std::this_thread::sleep_for(kPressSpacing);
    }
    state.counters["p50_us"] = percentile(micros, 0.50);
    state.counters["p99_us"] = percentile(micros, 0.99);
}

// The same press path with every step on this thread (a manual main queue, the tap called
// directly): no thread hand-offs, so the difference between log off and on is what the log adds
// to the threads a press runs on. The log's writer runs meanwhile on its own thread.
void pressPath(benchmark::State& state, std::string_view rule, bool logOn) {
    auto clock = std::make_shared<ManualClock>();
    auto queue = std::make_shared<ManualMainQueue>(*clock);
    int performed = 0;
    PanelModel model(clock, queue, logOn, [&performed] { ++performed; });
    for (auto _ : state) {
        clock->advance(1);  // past the debounce
        if (rule == kHotKeyRule) {
            model.press(rule);
            queue->runReady();
        } else {
            model.tapOnThisThread();
        }
    }
    if (performed != static_cast<int>(state.iterations())) state.SkipWithError("a press was lost");
}

// Both kinds of press with the log off and on, end to end and on one thread.
const bool registered = [] {
    for (const std::string_view rule : {kHotKeyRule, kTapRule}) {
        for (const bool logOn : {false, true}) {
            const std::string name =
                std::string(rule == kHotKeyRule ? "HotKey" : "Tap") + (logOn ? "LogOn" : "LogOff");
            benchmark::RegisterBenchmark(("pressLatency/" + name).c_str(), pressLatency, rule,
                                         logOn)
                ->UseManualTime()
                ->Iterations(1000)
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(("pressPath/" + name).c_str(), pressPath, rule, logOn)
                ->Unit(benchmark::kMicrosecond);
        }
    }
    return true;
}();

}  // namespace
}  // namespace nuvek
