// The scroll engine's costs. The tap callback runs before every wheel event reaches an
// application: each pass-through kind, the direct post and the hand-off to the smoothing queue
// must stay under a microsecond without allocating; the hot-corner test with 1, 2 and 4
// displays, hit and miss (a hit hands one block to the main queue). Then the smoothing loop on
// its real timer over 10 s of motion (mean period, the largest interval, those above 18 ms) and
// one frame alone on virtual time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AllocationCounting.h"
#include "BenchFolder.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/ManualTimerQueue.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimScrollEventPoster.h"
#include "platform/sim/SimWorkspace.h"
#include "scroll/ScrollEngine.h"
#include "shell/AppDiagnostics.h"

namespace nuvek {
namespace {

constexpr std::uint64_t kShift = 1ull << 17;
constexpr std::uint64_t kCommand = 1ull << 20;

// A main queue that lets go of its work at once: the hot corner's hand-offs would otherwise pile
// up over millions of iterations.
class DiscardingMainQueue final : public MainQueue {
  public:
    void async(Work) override {}
    WorkItemRef after(double, Work) override { return std::make_shared<WorkItem>(); }
    WorkItemRef every(double, Work) override { return std::make_shared<WorkItem>(); }
    bool isMainThread() const override { return true; }
};

// Keeps the time of every post, in room taken beforehand.
class TimingPoster final : public ScrollEventPoster {
  public:
    TimingPoster() { times_.reserve(4096); }
    std::optional<SyntheticEventSource> sourceFromEvent(const InputEvent&) override {
        return SyntheticEventSource{SyntheticEventSource::Kind::fromEvent, 1};
    }
    std::optional<SyntheticEventSource> hidSystemSource() override {
        return SyntheticEventSource{};
    }
    std::optional<InputEvent> pixelScrollEvent(const SyntheticEventSource&, std::int32_t wheel1,
                                               std::int32_t wheel2) override {
        InputEvent event;
        event.type = EventType::scrollWheel;
        event.scroll.pointDeltaAxis1 = wheel1;
        event.scroll.pointDeltaAxis2 = wheel2;
        return event;
    }
    void post(const InputEvent&, EventTap::Location) override {
        std::lock_guard lock(mutex_);
        times_.push_back(std::chrono::steady_clock::now());
    }
    std::vector<std::chrono::steady_clock::time_point> times() {
        std::lock_guard lock(mutex_);
        return times_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::chrono::steady_clock::time_point> times_;
};

// The engine started on the simulated desktop with the real clock, its tap on its own thread
// and its queues their own; the benchmark calls the callback itself, as the tap thread would.
struct Rig {
    bench::BenchFolder folder;
    std::shared_ptr<SystemClock> clock = std::make_shared<SystemClock>();
    std::shared_ptr<MainQueue> queue = std::make_shared<DiscardingMainQueue>();
    std::shared_ptr<SimWorkspace> workspace = std::make_shared<SimWorkspace>();
    std::shared_ptr<SimAccessibility> trust = std::make_shared<SimAccessibility>(true);
    std::shared_ptr<SimDesktop> desktop = std::make_shared<SimDesktop>(workspace, trust, clock);
    std::shared_ptr<SimEventTaps> taps = std::make_shared<SimEventTaps>(false);
    std::shared_ptr<SystemThreadFactory> threads = std::make_shared<SystemThreadFactory>();
    std::shared_ptr<ScrollEventPoster> poster;
    std::unique_ptr<ScrollEngine> engine;

    Rig(const ScrollEngineSettings& settings, bool diagnostics, int displays = 1,
        std::shared_ptr<ScrollEventPoster> customPoster = nullptr)
        : poster(customPoster ? customPoster : std::make_shared<SimScrollEventPoster>(nullptr, 0)) {
        AppDiagnosticsConfig config;
        config.clock = clock;
        config.paths = Paths::sandboxed(folder.path());
        config.environment = [diagnostics](const std::string&) {
            return std::optional<std::string>(diagnostics ? "1" : "0");
        };
        config.threads = threads;
        AppDiagnostics::configure(std::move(config));
        std::vector<ScreenInfo> screens;
        for (int i = 0; i < displays; ++i) {
            const double x = 1440.0 * i;
            screens.push_back(ScreenInfo{
                {x, 0, 1440, 900}, {x, 0, 1440, 875}, static_cast<std::uint32_t>(i + 1)});
        }
        desktop->setScreens(screens);
        ScrollEngine::Services services;
        services.clock = clock;
        services.mainQueue = queue;
        services.accessibility = trust;
        services.eventTaps = taps;
        services.threads = threads;
        services.poster = poster;
        services.screens = desktop;
        services.workspace = workspace;
        engine = std::make_unique<ScrollEngine>(std::move(services), nullptr);
        static_cast<void>(engine->update(settings));
    }
    ~Rig() {
        engine.reset();
        AppDiagnostics::reset();
    }
};

ScrollEngineSettings directSettings() {
    ScrollEngineSettings settings = ScrollEngineSettings::mosPreset();
    settings.smooth = false;
    return settings;
}

InputEvent wheelAt(double x, double y, std::int64_t lines = 1) {
    InputEvent event;
    event.type = EventType::scrollWheel;
    event.scroll.deltaAxis1 = lines;
    event.location = {x, y};
    return event;
}

// ---- pass-through kinds: 0 marked, 1 no movement, 2 trackpad, 3 Command, 4 scrolling off
// (hot corner on, outside it), 5 Shift rewritten in place
void BM_CallbackPassThrough(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    ScrollEngineSettings settings = directSettings();
    InputEvent event = wheelAt(700, 450);
    switch (kind) {
        case 0:
            event.sourceUserData = ScrollEngine::syntheticEventMarker;
            break;
        case 1:
            event.scroll.deltaAxis1 = 0;
            break;
        case 2:
            event.scroll.scrollPhase = 1;
            event.scroll.pointDeltaAxis1 = 4;
            break;
        case 3:
            event.flags = kCommand;
            break;
        case 4:
            settings.enabled = false;
            settings.volumeHotCornerEnabled = true;
            break;
        default:
            settings.reverseVertical = settings.reverseHorizontal = false;
            event.flags = kShift;
            break;
    }
    Rig rig(settings, state.range(1) != 0);
    const InputEvent original = event;
    measureAllocations(state, [&] {
        event = original;
        benchmark::DoNotOptimize(rig.engine->handleEvent(event));
    });
}
BENCHMARK(BM_CallbackPassThrough)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->ArgNames({"kind", "diagnostics"});

void BM_CallbackDirectPost(benchmark::State& state) {
    Rig rig(directSettings(), state.range(0) != 0);
    InputEvent event = wheelAt(700, 450);
    measureAllocations(state, [&] { benchmark::DoNotOptimize(rig.engine->handleEvent(event)); });
}
BENCHMARK(BM_CallbackDirectPost)->Arg(0)->Arg(1)->ArgName("diagnostics");

// The hand-off to the smoothing queue while a motion runs there (it drains concurrently).
void BM_CallbackSmoothedHandOff(benchmark::State& state) {
    Rig rig(ScrollEngineSettings::mosPreset(), state.range(0) != 0);
    InputEvent event = wheelAt(700, 450);
    benchmark::DoNotOptimize(rig.engine->handleEvent(event));  // the motion starts
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    measureAllocations(state, [&] { benchmark::DoNotOptimize(rig.engine->handleEvent(event)); });
}
BENCHMARK(BM_CallbackSmoothedHandOff)->Arg(0)->Arg(1)->ArgName("diagnostics");

// The hot-corner test with 1, 2 and 4 displays side by side: a hit in the last display's corner
// (the walk's longest) or a miss in its middle (which then passes, scrolling being off).
void BM_CallbackHotCorner(benchmark::State& state) {
    const int displays = static_cast<int>(state.range(0));
    const bool hit = state.range(1) != 0;
    ScrollEngineSettings settings;
    settings.volumeHotCornerEnabled = true;
    Rig rig(settings, state.range(2) != 0, displays);
    const double right = 1440.0 * displays;
    InputEvent event = hit ? wheelAt(right - 5, 5) : wheelAt(right - 700, 450);
    measureAllocations(state, [&] { benchmark::DoNotOptimize(rig.engine->handleEvent(event)); });
}
BENCHMARK(BM_CallbackHotCorner)
    ->ArgsProduct({{1, 2, 4}, {0, 1}, {0, 1}})
    ->ArgNames({"displays", "hit", "diagnostics"});

// The smoothing loop on its real timer over 10 s of motion, kept going by a wheel line every
// 100 ms: the period between frames.
void BM_SmoothingPeriod(benchmark::State& state) {
    auto poster = std::make_shared<TimingPoster>();
    Rig rig(ScrollEngineSettings::mosPreset(), false, 1, poster);
    for (auto _ : state) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            InputEvent event = wheelAt(700, 450);
            static_cast<void>(rig.engine->handleEvent(event));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    rig.engine->stop();
    const auto times = poster->times();
    double total = 0;
    double largest = 0;
    int above18 = 0;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double ms =
            std::chrono::duration<double, std::milli>(times[i] - times[i - 1]).count();
        total += ms;
        largest = std::max(largest, ms);
        if (ms > 18) ++above18;
    }
    const double frames = static_cast<double>(times.size() > 1 ? times.size() - 1 : 1);
    state.counters["frames"] = frames;
    state.counters["mean_ms"] = total / frames;
    state.counters["max_ms"] = largest;
    state.counters["above_18ms"] = above18;
}
BENCHMARK(BM_SmoothingPeriod)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One frame alone, on virtual time: the queue's turn, the arithmetic and one post.
void BM_SmoothingFrame(benchmark::State& state) {
    bench::BenchFolder folder;
    auto clock = std::make_shared<ManualClock>();
    ManualMainQueue queue(*clock);
    auto timers = std::make_shared<ManualTimerQueue>(queue);
    auto workspace = std::make_shared<SimWorkspace>();
    auto trust = std::make_shared<SimAccessibility>(true);
    auto threads = std::make_shared<SystemThreadFactory>();
    AppDiagnosticsConfig config;
    config.clock = clock;
    config.paths = Paths::sandboxed(folder.path());
    config.environment = [](const std::string&) { return std::optional<std::string>("0"); };
    AppDiagnostics::configure(std::move(config));
    ScrollEngine::Services services;
    services.clock = clock;
    services.mainQueue = std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &queue);
    services.accessibility = trust;
    services.eventTaps = std::make_shared<SimEventTaps>(false);
    services.threads = threads;
    auto poster = std::make_shared<SimScrollEventPoster>(nullptr, 0);
    services.poster = poster;
    services.watchdogQueue = timers;
    services.smoothingQueue = timers;
    services.workspace = workspace;
    ScrollEngine engine(std::move(services), nullptr);
    static_cast<void>(engine.update(ScrollEngineSettings::mosPreset()));
    InputEvent event = wheelAt(700, 450, 5);
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (frames++ % 16 == 0) static_cast<void>(engine.handleEvent(event));
        queue.advanceNanos(8'000'000);
    }
    state.counters["posted_per_frame"] =
        static_cast<double>(poster->postCount()) / static_cast<double>(frames);
    engine.stop();
    AppDiagnostics::reset();
}
BENCHMARK(BM_SmoothingFrame);

}  // namespace
}  // namespace nuvek
