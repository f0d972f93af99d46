#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "support/hotkeys/HotkeyEngineFixture.h"

namespace nuvek::test {
namespace {

constexpr std::int64_t codeB = 11;
constexpr std::int64_t codeC = 8;
constexpr std::int64_t codeSpace = 49;

// Hands rounds from the main thread to the keyboard thread and back.
class Rounds {
  public:
    void start(int round) {
        {
            std::lock_guard lock(mutex_);
            started_ = round;
        }
        changed_.notify_all();
    }
    // Keyboard side: false when told to quit instead.
    bool awaitStart(int round) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return quit_ || started_ >= round; });
        return !quit_;
    }
    void finish(int round) {
        {
            std::lock_guard lock(mutex_);
            finished_ = round;
        }
        changed_.notify_all();
    }
    void awaitFinish(int round) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return finished_ >= round; });
    }
    void quit() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int started_ = -1;
    int finished_ = -1;
    bool quit_ = false;
};

using HotkeyManagerThreads = HotkeyEngineTest;

// One rule id served both ways at once: by a Carbon hot key on the main thread and by the tap on
// its thread, while the registrations are torn down and rebuilt under both.
TEST_F(HotkeyManagerThreads, OneAcceptancePerDebounceIntervalWhateverThreadTriggers) {
    hotKeys.refuse(static_cast<std::uint32_t>(codeSpace), kCarbonCommand, -1);
    hotKeys.refuse(static_cast<std::uint32_t>(codeC), kCarbonOption, -1);
    ShortcutItem byCarbon = rule("shared", "A", {"option"});
    ShortcutItem byTap = rule("shared", "Space", {"command"});
    byTap.name = "shared-tap";
    const ShortcutItem appByCarbon = openApp("app1", "B", {"option"}, "bundle:b");
    const ShortcutItem appByTap = openApp("app2", "C", {"option"}, "bundle:c");
    const std::vector<ShortcutItem> rules = {byCarbon, byTap, appByCarbon, appByTap};

    constexpr int roundCount = 120;
    Rounds rounds;
    std::atomic<bool> stopTyping{false};
    std::thread keyboard([&] {
        auto strike = [&](std::int64_t code, std::uint64_t flags) {
            const bool swallowed = !taps.post(keyEvent(EventType::keyDown, code, flags));
            taps.post(keyEvent(EventType::keyUp, code, flags));
            return swallowed;
        };
        for (int round = 0; rounds.awaitStart(round); ++round) {
            // Until the tap has seen the shared rule twice in this round; a tap torn down under
            // an event lets it through, and the next one is tried.
            for (int seen = 0; seen < 2;) {
                if (strike(codeSpace, kQuartzCommand | kQuartzCapsLock)) ++seen;
                strike(codeC, kQuartzOption);
                taps.post(keyEvent(EventType::keyUp, codeB, 0));
                taps.post(keyEvent(EventType::flagsChanged, 58, 0));
            }
            rounds.finish(round);
            if (round == roundCount) {
                // The last round: keep typing while the engine goes away.
                while (!stopTyping.load()) {
                    strike(codeSpace, kQuartzCommand);
                    taps.post(keyEvent(EventType::flagsChanged, 58, kQuartzOption));
                }
                return;
            }
        }
    });

    for (int round = 0; round < roundCount; ++round) {
        time.advance(0.12);
        if (round % 3 == 0) engine->suspendAll();
        engine->registerItems(rules);
        rounds.start(round);
        for (int press = 0; press < 6; ++press) {
            hotKeys.press(0, kCarbonOption);
            hotKeys.press(static_cast<std::uint32_t>(codeB), kCarbonOption);
            hotKeys.release(0, kCarbonOption);
            time.queue.runReady();
            if (press == 2) engine->registerItems(rules);
        }
        rounds.awaitFinish(round);
    }

    std::map<double, int> sharedPerInstant;
    for (const auto& t : accepted()) {
        if (t.id == "shared") ++sharedPerInstant[t.at];
    }
    EXPECT_EQ(sharedPerInstant.size(), static_cast<std::size_t>(roundCount));
    for (const auto& [at, count] : sharedPerInstant) EXPECT_EQ(count, 1) << "at " << at;

    // Shut down while the keyboard keeps typing into the tap.
    rounds.start(roundCount);
    rounds.awaitFinish(roundCount);
    engine.reset();
    stopTyping.store(true);
    rounds.quit();
    keyboard.join();
    EXPECT_TRUE(taps.liveTaps().empty());
}

// A tap thread that has not yet stored its run loop when the tap is stopped must end by itself,
// and must not leave its tap enabled.
TEST_F(HotkeyManagerThreads, StoppingRightAfterStartingLeavesNoTapRunning) {
    hotKeys.refuse(static_cast<std::uint32_t>(codeSpace), kCarbonCommand, -1);
    const std::vector<ShortcutItem> rules = {rule("tap", "Space", {"command"}),
                                             openApp("app", "B", {"option"}, "bundle:b")};
    for (int i = 0; i < 300; ++i) {
        engine->registerItems(rules);
        if (i % 2 == 0) {
            engine->suspendAll();
        } else {
            engine->registerItems({});
        }
        ASSERT_TRUE(taps.liveTaps().empty()) << "after " << i;
    }
    engine->registerItems(rules);
    engine.reset();
    for (const auto& tap : taps.taps()) {
        EXPECT_TRUE(tap->isInvalidated());
        EXPECT_FALSE(tap->isEnabled());
    }
}

}  // namespace
}  // namespace nuvek::test
