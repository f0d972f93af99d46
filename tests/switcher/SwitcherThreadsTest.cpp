/*
 * Runs the switcher under concurrent load and checks that no visible overlay state appears while
 * it is stopped or after it is destroyed. The typing thread posts keys until an atomic flag ends
 * it, while the test's main thread alone runs the queue, moves the clock and reads the states. At
 * the end the overlay must be hidden and no event tap may be left.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "support/switcher/SwitcherFixture.h"

namespace nuvek::test {
namespace {

// The real tap thread takes random Tab, Command, Option and Escape streams while the main
// thread runs sessions, reloads and restarts, with scans on their own thread; the engine is
// destroyed while keys still arrive.
class SwitcherThreadsTest : public SwitcherFixture {};

TEST_F(SwitcherThreadsTest, RandomKeyStreamsAgainstSessionsRestartsAndDestruction) {
    for (int i = 0; i < 6; ++i) {
        const auto pid =
            addApp("com.example.app" + std::to_string(i), "App " + std::to_string(i), i == 0);
        for (int w = 0; w < 3; ++w) window(pid, "w" + std::to_string(i) + std::to_string(w));
    }
    // Replaces the fixture's scan queue with one from the real thread service, so scan answers
    // arrive at unpredictable moments.
    makeEngine(threads->makeSerialQueue("switcher-threads-test-scans"));
    // A visible state published while the engine is not running would be stale work.
    bool running = false;
    int staleStates = 0;
    const std::size_t statesBefore = states.size();
    ASSERT_EQ(engine().start(), ClassicTabSwitcherStartResult::running());
    running = true;

    std::atomic<bool> done{false};
    // A fatal assertion between here and join() would return with a joinable std::thread, whose
    // destructor terminates the process; such checks stay before or after that span.
    std::thread typist([&] {
        // The fixed seed repeats the choice of keys, but not how they interleave with the main
        // thread.
        std::mt19937 random(17);
        std::uint64_t flags = 0;
        while (!done.load()) {
            switch (random() % 6) {
                case 0:
                    // Toggling the bit makes presses and releases alternate and keeps the flags
                    // consistent with the stream so far.
                    flags ^= command;
                    static_cast<void>(
                        taps->post(InputEvent::keyboard(EventType::flagsChanged, 55, flags)));
                    break;
                case 1:
                    flags ^= option;
                    static_cast<void>(
                        taps->post(InputEvent::keyboard(EventType::flagsChanged, 58, flags)));
                    break;
                case 5:
                    static_cast<void>(
                        taps->post(InputEvent::keyboard(EventType::keyDown, 53, flags)));
                    break;
                // Covers 2, 3 and 4, so about half of the events are Tabs, and about one Tab in
                // eight is marked as a repeat.
                default:
                    static_cast<void>(taps->post(InputEvent::keyboard(EventType::keyDown, 48, flags,
                                                                      random() % 8 == 0 ? 1 : 0)));
            }
        }
    });

    std::mt19937 random(71);
    for (int turn = 0; turn < 400; ++turn) {
        static_cast<void>(time.queue.waitForReadyWork(std::chrono::milliseconds(1)));
        const std::size_t seen = states.size();
        time.queue.runReady();
        // Hidden states are allowed while stopped; each visible one adds 1, since a bool counts as
        // a number.
        if (!running) {
            for (std::size_t i = seen; i < states.size(); ++i) staleStates += states[i].isVisible;
        }
        switch (random() % 40) {
            case 0:
                engine().stop();
                running = false;
                break;
            case 1:
                // May hit an engine that is already running, so the result of the call decides,
                // not the earlier value.
                running = engine().start() == ClassicTabSwitcherStartResult::running();
                break;
            default:
                // Steps of 0 to 59 ms fall before and after the short delays of the switcher, so
                // timers expire in varying order.
                time.advance(0.001 * static_cast<double>(random() % 60));
        }
    }
    // The typist is still posting, so destruction overlaps with events arriving on the tap thread.
    dropEngine();
    running = false;
    const std::size_t seen = states.size();
    // 50 rounds of 0.05 make 2.5 simulated seconds for work left behind by the destroyed engine to
    // come due.
    for (int i = 0; i < 50; ++i) {
        static_cast<void>(time.queue.waitForReadyWork(std::chrono::milliseconds(1)));
        time.advance(0.05);
    }
    done = true;
    typist.join();
    time.advance(2);
    for (std::size_t i = seen; i < states.size(); ++i) staleStates += states[i].isVisible;
    EXPECT_EQ(staleStates, 0);
    // Guards against a run in which nothing was published and the checks on stale states would
    // pass without meaning.
    ASSERT_GT(states.size(), statesBefore);
    EXPECT_EQ(states.back(), ClassicTabSwitcherHUDState::hidden());
    EXPECT_TRUE(taps->liveTaps().empty());
}

}  // namespace
}  // namespace nuvek::test
