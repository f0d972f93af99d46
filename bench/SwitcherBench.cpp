// The window switcher's costs: the tap callback per event (it runs before every key reaches an
// application, so its pass-through path must not allocate), one inventory refresh (scan, order,
// commit) over growing desktops, and a Tab press to the published overlay state through the real
// tap thread and main queue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounting.h"
#include "BenchFolder.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/sim/InlineSerialQueue.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimWorkspace.h"
#include "shell/AppDiagnostics.h"
#include "switcher/ClassicTabSwitcher.h"

namespace nuvek {
namespace {

constexpr std::uint64_t kCommand = ClassicTabSwitcher::commandFlag;

// A desktop of `windows` windows over `apps` applications, the switcher on it (its tap thread
// started only when asked) and the events log on or off.
struct Desk {
    bench::BenchFolder folder;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Members are built in declaration order, so clock must stay above queue, and workspace, trust
    // and clock above desktop.
    ManualMainQueue queue{*clock};
    std::shared_ptr<SimWorkspace> workspace = std::make_shared<SimWorkspace>();
    std::shared_ptr<SimAccessibility> trust = std::make_shared<SimAccessibility>(true);
    std::shared_ptr<SimDesktop> desktop = std::make_shared<SimDesktop>(workspace, trust, clock);
    std::shared_ptr<SimEventTaps> taps = std::make_shared<SimEventTaps>(false);
    std::shared_ptr<SystemThreadFactory> threads = std::make_shared<SystemThreadFactory>();
    // Counts every onStateChange call. The overlay benchmark compares it before and after a Tab to
    // see that a new state came out.
    std::size_t published = 0;
    std::unique_ptr<ClassicTabSwitcher> engine;

    Desk(int windows, int apps, bool diagnostics, bool tapThread) {
        AppDiagnosticsConfig config;
        config.clock = clock;
        config.paths = Paths::sandboxed(folder.path());
        // Every variable asked for gets the same answer, so the one flag decides whatever setting
        // diagnostics looks up.
        config.environment = [diagnostics](const std::string&) {
            return std::optional<std::string>(diagnostics ? "1" : "0");
        };
        config.threads = threads;
        AppDiagnostics::configure(std::move(config));
        std::vector<std::int32_t> pids;
        for (int a = 0; a < apps; ++a) {
            RunningApplication app;
            app.bundleIdentifier = "com.example.app" + std::to_string(a);
            app.localizedName = "应用 " + std::to_string(a);
            app.isActive = a == 0;
            pids.push_back(workspace->addRunning(app));
        }
        for (int w = 0; w < windows; ++w) {
            // Windows are dealt to the applications in turn: with 10 windows over 5 applications,
            // application 0 gets windows 0 and 5. The remainder needs apps to be at least 1
            // whenever there are windows. The x offset repeats after 40 windows, so window 41 sits
            // at 10 again.
            desktop->addWindow(SimDesktop::Window{pids[static_cast<std::size_t>(w % apps)],
                                                  "文稿 " + std::to_string(w),
                                                  {10.0 * (w % 40), 20, 800, 600}});
        }
        ClassicTabSwitcher::Services services;
        services.clock = clock;
        // Aliasing an empty shared_ptr gives a pointer that owns nothing: the queue is a member of
        // this Desk and must not be deleted through it. It is valid only as long as the Desk is,
        // so the engine has to go first.
        services.mainQueue = std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &queue);
        services.accessibility = trust;
        services.eventTaps = taps;
        // Without threads the benchmark calls handleTapEvent itself, on its own thread. With them,
        // events go in through taps->post.
        services.threads = tapThread ? threads : nullptr;
        services.candidateQueue = std::make_shared<InlineSerialQueue>();
        services.windowAccess = WindowAccess(
            WindowAccess::Services{workspace, desktop, desktop, nullptr, nullptr, clock});
        services.collationLocale = "zh_CN";
        ClassicTabSwitcher::Callbacks callbacks;
        callbacks.onStateChange = [this](const ClassicTabSwitcherHUDState&) { ++published; };
        engine = std::make_unique<ClassicTabSwitcher>(std::move(services), std::move(callbacks));
        static_cast<void>(engine->start());
        // Runs what start left on the main queue, so that it is not charged to the first measured
        // event.
        queue.runReady();
    }
    ~Desk() {
        // The engine goes before any member does, since it holds the unowned queue pointer and a
        // callback that captures this. Diagnostics are reset after it, while the clock, threads
        // and folder they were configured with still exist.
        engine.reset();
        AppDiagnostics::reset();
    }
};

// The pass-through path: a key other than Tab (code 0, where Tab is 48) with Command held. The
// generation is read once, after start, and handed over with each event. Unlike the two benchmarks
// below, this one never drains the main queue.
void BM_TapNonTabKeyDown(benchmark::State& state) {
    Desk desk(10, 5, state.range(0) != 0, false);
    InputEvent event = InputEvent::keyboard(EventType::keyDown, 0, kCommand);
    const auto generation = desk.engine->generation();
    measureAllocations(
        state, [&] { benchmark::DoNotOptimize(desk.engine->handleTapEvent(event, generation)); });
}
BENCHMARK(BM_TapNonTabKeyDown)->Arg(0)->Arg(1)->ArgName("diagnostics");

void BM_TapCommandTab(benchmark::State& state) {
    Desk desk(10, 5, state.range(0) != 0, false);
    InputEvent event = InputEvent::keyboard(EventType::keyDown, 48, kCommand);
    const auto generation = desk.engine->generation();
    int n = 0;
    measureAllocations(state, [&] {
        benchmark::DoNotOptimize(desk.engine->handleTapEvent(event, generation));
        // Tab presses leave work for the main queue. Draining it after events 256, 512 and so on
        // keeps it from growing without limit, and pausing the timer keeps that work out of the
        // callback's time.
        if (++n % 256 == 0) {
            state.PauseTiming();
            desk.queue.runReady();
            state.ResumeTiming();
        }
    });
}
BENCHMARK(BM_TapCommandTab)->Arg(0)->Arg(1)->ArgName("diagnostics");

void BM_TapModifierChange(benchmark::State& state) {
    Desk desk(10, 5, state.range(0) != 0, false);
    InputEvent down = InputEvent::keyboard(EventType::flagsChanged, 55, kCommand);
    InputEvent up = InputEvent::keyboard(EventType::flagsChanged, 55, 0);
    const auto generation = desk.engine->generation();
    bool isDown = false;
    int n = 0;
    measureAllocations(state, [&] {
        // The flag flips before the call, so odd events press Command and even ones release it,
        // and every event is a real change. As 256 is even, the queue is always drained just after
        // a release.
        isDown = !isDown;
        benchmark::DoNotOptimize(desk.engine->handleTapEvent(isDown ? down : up, generation));
        if (++n % 256 == 0) {
            state.PauseTiming();
            desk.queue.runReady();
            state.ResumeTiming();
        }
    });
}
BENCHMARK(BM_TapModifierChange)->Arg(0)->Arg(1)->ArgName("diagnostics");

// Scan, order and commit, with an application per five windows and every window on screen.
void BM_InventoryRefresh(benchmark::State& state) {
    const int windows = static_cast<int>(state.range(0));
    // 200 windows give 40 applications and 1000 give 200. Fewer than 5 windows would give none,
    // which the constructor's remainder cannot take.
    Desk desk(windows, windows / 5, false, false);
    for (auto _ : state) {
        desk.engine->refreshCandidateCache("start", {});
        // Drained inside the timed loop, so that what the refresh hands to the main queue counts
        // as part of its cost.
        desk.queue.runReady();
    }
    // Shows how many candidates the refreshes ended with, so that a fast time over an empty cache
    // can be told from a real one.
    state.counters["candidates"] = static_cast<double>(desk.engine->candidateCache().size());
    state.SetComplexityN(windows);
}
BENCHMARK(BM_InventoryRefresh)
    ->Arg(200)
    ->Arg(400)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// From the Tab leaving the input stream to the overlay state being published: the tap thread
// answers, the main queue picks the press up and opens the session from a fresh cache.
void BM_TabToOverlayPublished(benchmark::State& state) {
    const int candidates = static_cast<int>(state.range(0));
    // Two windows per application: 10 candidates give 5. The max matters for a single candidate,
    // where the halving would give 0.
    Desk desk(candidates, std::max(1, candidates / 2), false, true);
    std::vector<double> micros;
    for (auto _ : state) {
        static_cast<void>(
            desk.taps->post(InputEvent::keyboard(EventType::flagsChanged, 55, kCommand)));
        // Command's own work is finished before the count is read, so a state published for it
        // cannot be mistaken for the answer to Tab.
        desk.queue.runReady();
        const std::size_t before = desk.published;
        const auto started = std::chrono::steady_clock::now();
        static_cast<void>(desk.taps->post(InputEvent::keyboard(EventType::keyDown, 48, kCommand)));
        // Each wait is given 10 ms, then the queue is run and the count checked again. The main
        // queue's work runs on this thread, inside runReady, so the loop has to keep calling it.
        while (desk.published == before) {
            static_cast<void>(desk.queue.waitForReadyWork(std::chrono::milliseconds(10)));
            desk.queue.runReady();
        }
        // The percentiles come from these samples, which run from posting Tab to the new state.
        // The benchmark's own time also includes the Command press above.
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
                .count());
        state.PauseTiming();
        // Key 53 and then the release of Command follow outside the timing, and the queue is
        // drained, so the next round starts with Command up and nothing pending.
        static_cast<void>(desk.taps->post(InputEvent::keyboard(EventType::keyDown, 53, kCommand)));
        static_cast<void>(desk.taps->post(InputEvent::keyboard(EventType::flagsChanged, 55, 0)));
        desk.queue.runReady();
        // Virtual time stands still: the cache stays fresh.
        if (desk.engine->candidateCache().empty()) break;
        state.ResumeTiming();
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        // With 400 sorted samples these are indexes 200 and 380. The check above keeps an empty
        // list from being indexed at 0.
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p95_us"] = micros[micros.size() * 95 / 100];
    }
}
BENCHMARK(BM_TabToOverlayPublished)->Arg(10)->Arg(50)->Arg(200)->Iterations(400);

}  // namespace
}  // namespace nuvek
