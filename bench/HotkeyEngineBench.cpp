// Cost of the hot-key tap callback per event, and of registering a large rule list. The callback
// runs on the tap thread before every key reaches an application, so its pass-through paths must
// not allocate: allocations on the measuring thread are counted and reported per event.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "hotkeys/engine/HotkeyManager.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "rules/HotkeyText.h"

namespace {

thread_local std::size_t allocationsOnThisThread = 0;

}  // namespace

// Out of line, so that the compiler never sees a malloc'd pointer reach free() through an inlined
// delete and mistakes the pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocationsOnThisThread;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return ::operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace nuvek {
namespace {

ShortcutItem makeRule(std::string id, std::string key, std::vector<std::string> modifiers,
                      ShortcutAction action, std::string target = "") {
    ShortcutItem item;
    item.name = id;
    item.id = std::move(id);
    item.key = std::move(key);
    item.modifiers = std::move(modifiers);
    item.action = action;
    item.target = std::move(target);
    item.enabled = true;
    return item;
}

// An engine with tap rules, Carbon open-app rules held down and an open hold session.
struct Desk {
    ManualClock clock;
    ManualMainQueue queue{clock};
    SimHotKeyCenter hotKeys{queue};
    SimEventTaps taps;
    SimAccessibility trust{true};
    SystemThreadFactory threads;
    std::size_t triggers = 0;
    std::unique_ptr<HotkeyManager> engine;
    std::shared_ptr<SimEventTap> tap;

    Desk() {
        engine = std::make_unique<HotkeyManager>(
            hotKeys, taps, trust, clock, queue, threads,
            [this](const ShortcutItem&, HotkeyTriggerContext) { ++triggers; },
            [](const std::string&) {});
        hotKeys.refuse(49, kCarbonCommand, -1);  // Command-Space goes to the tap
        std::vector<ShortcutItem> rules = {
            makeRule("spotlight", "Space", {"command"}, ShortcutAction::runShell),
            makeRule("appA", "A", {"option"}, ShortcutAction::openApp, "bundle:a"),
            makeRule("appB", "B", {"option"}, ShortcutAction::openApp, "bundle:b"),
        };
        for (int i = 0; i < 30; ++i) {  // a realistic table besides
            rules.push_back(makeRule("r" + std::to_string(i), std::string(keyTable()[i].first),
                                     {"control", "command"}, ShortcutAction::runShell));
        }
        engine->registerItems(rules);
        tap = taps.taps().back();
        // Option-A and Option-B held: two held ids and a hold session on option.
        hotKeys.press(0, kCarbonOption);
        hotKeys.press(11, kCarbonOption);
        queue.runReady();
    }
};

template <class Body>
void measure(benchmark::State& state, Body body) {
    const std::size_t before = allocationsOnThisThread;
    for (auto _ : state) body();
    state.counters["allocs/event"] =
        benchmark::Counter(static_cast<double>(allocationsOnThisThread - before) /
                           static_cast<double>(state.iterations()));
}

void BM_TapNonMatchingKeyDown(benchmark::State& state) {
    Desk desk;
    InputEvent event =
        InputEvent::keyboard(EventType::keyDown, 2, kQuartzCommand | kQuartzCapsLock);
    measure(state, [&] { benchmark::DoNotOptimize(desk.tap->callNow(event)); });
}
BENCHMARK(BM_TapNonMatchingKeyDown);

void BM_TapMatchingKeyDown(benchmark::State& state) {
    Desk desk;
    InputEvent event = InputEvent::keyboard(EventType::keyDown, 49, kQuartzCommand);
    // Every event is accepted: the clock moves past the debounce each time.
    measure(state, [&] {
        desk.clock.advance(1);
        benchmark::DoNotOptimize(desk.tap->callNow(event));
    });
}
BENCHMARK(BM_TapMatchingKeyDown);

void BM_TapKeyUpWithHeldIds(benchmark::State& state) {
    Desk desk;
    InputEvent event = InputEvent::keyboard(EventType::keyUp, 2, kQuartzOption);  // not a held key
    measure(state, [&] { benchmark::DoNotOptimize(desk.tap->callNow(event)); });
}
BENCHMARK(BM_TapKeyUpWithHeldIds);

void BM_TapModifierChangeKeepingTheSession(benchmark::State& state) {
    Desk desk;
    InputEvent event =
        InputEvent::keyboard(EventType::flagsChanged, 56, kQuartzOption | kQuartzShift);
    measure(state, [&] { benchmark::DoNotOptimize(desk.tap->callNow(event)); });
}
BENCHMARK(BM_TapModifierChangeKeepingTheSession);

void BM_Register1000Rules(benchmark::State& state) {
    ManualClock clock;
    ManualMainQueue queue{clock};
    SimHotKeyCenter hotKeys{queue};
    SimEventTaps taps;
    SimAccessibility trust{true};
    SystemThreadFactory threads;
    HotkeyManager engine(
        hotKeys, taps, trust, clock, queue, threads,
        [](const ShortcutItem&, HotkeyTriggerContext) {}, [](const std::string&) {});
    std::vector<ShortcutItem> rules;
    const auto& keys = keyTable();
    for (int i = 0; static_cast<int>(rules.size()) < 1000; ++i) {
        std::vector<std::string> words;
        const int combination = i / static_cast<int>(keys.size());
        for (int bit = 0; bit < 4; ++bit) {
            if ((combination + 1) & (1 << bit)) words.emplace_back(modifierOrder[bit]);
        }
        const auto action = i % 7 == 0 ? ShortcutAction::openApp : ShortcutAction::runShell;
        rules.push_back(makeRule("rule" + std::to_string(i),
                                 std::string(keys[i % keys.size()].first), words, action,
                                 "bundle:app" + std::to_string(i)));
    }
    // Every tenth combination is refused and served by the tap.
    for (std::size_t i = 0; i < rules.size(); i += 10) {
        hotKeys.refuse(*keyCode(rules[i].key), carbonModifiers(rules[i].modifiers), -1);
    }
    for (auto _ : state) {
        engine.registerItems(rules);
        benchmark::DoNotOptimize(engine.failures().size());
    }
    state.counters["failures"] = static_cast<double>(engine.failures().size());
}
BENCHMARK(BM_Register1000Rules)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvek
