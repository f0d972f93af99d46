// Cost of the phrase expander per key-down, which it sees for every key of the session, and of
// rebuilding its list. Keys go through the tap's callback as the system hands them over; the
// buffer is full (48 characters) throughout.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "phrases/PhraseExpander.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimKeyEventPoster.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimWorkspace.h"

namespace nuvek {
namespace {

// Random letter triggers of 3 to 8 letters, all enabled.
std::vector<PhraseItem> phrases(std::size_t count, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::vector<PhraseItem> list;
    for (std::size_t i = 0; i < count; ++i) {
        std::string trigger;
        const std::size_t length = 3 + random() % 6;
        for (std::size_t k = 0; k < length; ++k) trigger += static_cast<char>('a' + random() % 26);
        list.push_back(PhraseItem{std::to_string(i), trigger, "输出文本", true, ""});
    }
    return list;
}

struct Desk {
    ManualClock clock;
    std::shared_ptr<ManualMainQueue> queue = std::make_shared<ManualMainQueue>(clock);
    std::shared_ptr<SimEventTaps> taps = std::make_shared<SimEventTaps>(false);
    std::shared_ptr<SimWorkspace> workspace = std::make_shared<SimWorkspace>();
    std::unique_ptr<PhraseExpander> expander;
    std::shared_ptr<SimEventTap> tap;

    explicit Desk(const std::vector<PhraseItem>& list) {
        RunningApplication editor;
        editor.bundleIdentifier = "com.example.editor";
        editor.isActive = true;
        workspace->addRunning(editor);
        expander = std::make_unique<PhraseExpander>(
            PhraseExpanderServices{taps, queue, std::make_shared<SimAccessibility>(true), workspace,
                                   std::make_shared<SimKeyEventPoster>(),
                                   std::make_shared<SimPasteboard>(), "cn.vorn.nuvek.hotkeys"},
            PhraseExpander::Notice{});
        expander->reload(list);
        tap = taps->liveTaps().front();
    }
    EventTap::Decision press(char16_t c) {
        InputEvent key = InputEvent::typing(0, std::u16string_view(&c, 1));
        return tap->callNow(key);
    }
};

// A key that completes no trigger: every phrase ends in a letter, and the typed letters never
// form one (the expander would swallow the key otherwise, which is counted).
void BM_KeyDownNoMatch(benchmark::State& state) {
    auto list = phrases(static_cast<std::size_t>(state.range(0)));
    for (auto& phrase : list) phrase.trigger = "9" + phrase.trigger;  // never typed
    Desk desk(list);
    const std::u16string letters = u"etaoinshrdlucmfwypvbgkjqxz";
    for (int i = 0; i < 48; ++i) desk.press(letters[static_cast<std::size_t>(i) % 26]);
    std::size_t i = 0;
    std::size_t swallowed = 0;
    for (auto _ : state) {
        swallowed += desk.press(letters[i++ % 26]) == EventTap::Decision::swallow;
    }
    state.counters["swallowed"] = static_cast<double>(swallowed);
}
BENCHMARK(BM_KeyDownNoMatch)->Arg(1)->Arg(10)->Arg(1000)->Arg(10000);

// The key that completes a trigger (the last of its letters, the rest typed before it), through
// the callback alone: the expansion it schedules and the re-arm run outside the measurement.
void BM_KeyDownMatch(benchmark::State& state) {
    const auto list = phrases(static_cast<std::size_t>(state.range(0)));
    Desk desk(list);
    // The longest trigger, which is tried first.
    const std::u16string trigger = desk.expander->expansionList().candidates().front().trigger;
    std::size_t swallowed = 0;
    for (auto _ : state) {
        desk.queue->advance(0.25);  // the expansion and the re-arm
        for (int i = 0; i < 48; ++i) desk.press(u'z');
        for (std::size_t k = 0; k + 1 < trigger.size(); ++k) desk.press(trigger[k]);
        // Only the completing key is timed (the pause of the framework costs more than it).
        const auto start = std::chrono::steady_clock::now();
        swallowed += desk.press(trigger.back()) == EventTap::Decision::swallow;
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["swallowed"] = static_cast<double>(swallowed);
}
BENCHMARK(BM_KeyDownMatch)->Arg(1)->Arg(10)->Arg(1000)->Arg(10000)->UseManualTime();

void BM_Reload(benchmark::State& state) {
    const auto list = phrases(static_cast<std::size_t>(state.range(0)));
    Desk desk(list);
    for (auto _ : state) desk.expander->reload(list);
}
BENCHMARK(BM_Reload)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nuvek
