// Cost of the hot-key tap callback per event, and of registering a large rule list. The callback
// runs on the tap thread before every key reaches an application, so its pass-through paths must
// not allocate: allocations on the measuring thread are counted and reported per event.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "AllocationCounting.h"
#include "hotkeys/engine/HotkeyManager.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "rules/HotkeyText.h"
#include "tests/support/rules/EnabledRule.h"

namespace nuvek {
namespace {

ShortcutItem makeRule(std::string id, std::string key, std::vector<std::string> modifiers,
                      ShortcutAction action, std::string target = "") {
    return test::enabledRule(std::move(id), std::move(key), std::move(modifiers), action,
                             std::move(target));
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

void BM_TapNonMatchingKeyDown(benchmark::State& state) {
    Desk desk;
    InputEvent event =
        InputEvent::keyboard(EventType::keyDown, 2, kQuartzCommand | kQuartzCapsLock);
    measureAllocations(state, [&] { benchmark::DoNotOptimize(desk.tap->callNow(event)); });
}
BENCHMARK(BM_TapNonMatchingKeyDown);

void BM_TapMatchingKeyDown(benchmark::State& state) {
    Desk desk;
    InputEvent event = InputEvent::keyboard(EventType::keyDown, 49, kQuartzCommand);
    // Every event is accepted: the clock moves past the debounce each time.
    measureAllocations(state, [&] {
        desk.clock.advance(1);
        benchmark::DoNotOptimize(desk.tap->callNow(event));
    });
}
BENCHMARK(BM_TapMatchingKeyDown);

void BM_TapKeyUpWithHeldIds(benchmark::State& state) {
    Desk desk;
    InputEvent event = InputEvent::keyboard(EventType::keyUp, 2, kQuartzOption);  // not a held key
    measureAllocations(state, [&] { benchmark::DoNotOptimize(desk.tap->callNow(event)); });
}
BENCHMARK(BM_TapKeyUpWithHeldIds);

void BM_TapModifierChangeKeepingTheSession(benchmark::State& state) {
    Desk desk;
    InputEvent event =
        InputEvent::keyboard(EventType::flagsChanged, 56, kQuartzOption | kQuartzShift);
    measureAllocations(state, [&] { benchmark::DoNotOptimize(desk.tap->callNow(event)); });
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
