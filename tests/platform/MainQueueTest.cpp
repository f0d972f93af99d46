/*
 * Covers two main queues behind similar calls. Most tests drive the manual one on virtual time:
 * advancing the clock runs what falls due, so delays cost no real time and results are exact. The
 * last test runs the real loop on the system clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/linux/RunLoopMainQueue.h"
#include "platform/linux/SystemClock.h"
#include "support/VirtualTime.h"

namespace nuvek {
namespace {

TEST(ManualMainQueue, RunsDueWorkInTimeOrderFifoOnTiesWithClockAtDueTime) {
    test::VirtualTime time;
    const double start = time.now();
    std::vector<std::string> ran;
    // The name is captured by value because the parameter is gone when the work runs.
    auto at = [&](const char* name) {
        return [&, name] {
            // The time is rounded to six decimals before the cut to four characters, so
            // 0.0999999999 gives "0.10" and not "0.09".
            ran.push_back(std::string(name) + "@" +
                          std::to_string(time.now() - start).substr(0, 4));
        };
    };
    time.queue.after(0.3, at("c"));
    time.queue.after(0.1, at("a"));
    time.queue.after(0.1, at("b"));
    time.queue.async(at("now"));

    time.advance(0.2);
    EXPECT_EQ(ran, (std::vector<std::string>{"now@0.00", "a@0.10", "b@0.10"}));
    // The clock ends at the full 0.2, not at the time of the last work, 0.1.
    EXPECT_NEAR(time.now() - start, 0.2, 1e-9);
    time.advance(0.1);
    EXPECT_EQ(ran.back(), "c@0.30");
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

TEST(ManualMainQueue, WorkBoundaryIsExactOnIntegerNanoseconds) {
    test::VirtualTime time;
    bool ran = false;
    time.queue.after(0.12, [&] { ran = true; });
    // 0.12 s is 120,000,000 ns, so this stops one short.
    time.queue.advanceNanos(119'999'999);
    EXPECT_FALSE(ran);
    time.queue.advanceNanos(1);
    EXPECT_TRUE(ran);
}

TEST(ManualMainQueue, CancelledWorkNeverRunsAndWorkQueuedByWorkRunsInTheSameAdvance) {
    test::VirtualTime time;
    std::vector<int> ran;
    auto cancelled = time.queue.after(0.1, [&] { ran.push_back(1); });
    time.queue.after(0.1, [&] {
        ran.push_back(2);
        time.queue.async([&] { ran.push_back(3); });
        time.queue.after(0.05, [&] { ran.push_back(4); });
        // Due at 0.1 + 1.0 = 1.1, beyond the advance to 0.5, so it is the one item still pending.
        // The item above it is due at 0.15 and runs.
        time.queue.after(1.0, [&] { ran.push_back(5); });
    });
    cancelled->cancel();
    time.advance(0.5);
    EXPECT_EQ(ran, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(time.queue.pendingCount(), 1u);
}

TEST(ManualMainQueue, RepeatingTimerTicksEachIntervalUntilItCancelsItself) {
    test::VirtualTime time;
    int ticks = 0;
    WorkItemRef timer;
    // Captured by reference, since the variable is assigned only after every() returns; the first
    // tick comes later, in advance().
    timer = time.queue.every(1.0, [&] {
        if (++ticks == 3) timer->cancel();
    });
    time.advance(0.999);
    EXPECT_EQ(ticks, 0);
    // This reaches 10.999, enough for ten ticks if the third did not cancel.
    time.advance(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

TEST(ManualMainQueue, ScopedWorkItemCancelsWhenSuperseded) {
    test::VirtualTime time;
    std::vector<int> ran;
    ScopedWorkItem pending(time.queue.after(0.45, [&] { ran.push_back(1); }));
    time.advance(0.3);
    // Assigning cancels the old item, due at 0.45. The new one is due at 0.3 + 0.45 = 0.75, so at
    // 0.6 nothing has run.
    pending = ScopedWorkItem(time.queue.after(0.45, [&] { ran.push_back(2); }));
    time.advance(0.3);
    EXPECT_TRUE(ran.empty());
    time.advance(0.15);
    EXPECT_EQ(ran, std::vector<int>{2});
}

TEST(ManualMainQueue, WorkPostedFromAnotherThreadRunsOnTheMainThread) {
    test::VirtualTime time;
    bool onMain = false;
    std::thread other([&] {
        EXPECT_FALSE(time.queue.isMainThread());
        time.queue.async([&] { onMain = time.queue.isMainThread(); });
    });
    ASSERT_TRUE(time.queue.waitForReadyWork(std::chrono::seconds(10)));
    other.join();
    // Work posted from the other thread waits until this thread runs it.
    time.queue.runReady();
    EXPECT_TRUE(onMain);
}

TEST(RunLoopMainQueue, RunsPostedAndDelayedWorkOnTheRunningThreadUntilQuit) {
    SystemClock clock;
    RunLoopMainQueue queue(clock);
    std::vector<std::string> ran;
    std::thread poster(
        [&] { queue.async([&] { ran.push_back(queue.isMainThread() ? "main" : "other"); }); });
    // Joining first puts the posted work in the queue before the loop starts, which fixes the
    // order of the results.
    poster.join();
    auto cancelled = queue.after(0.001, [&] { ran.push_back("cancelled"); });
    cancelled->cancel();
    queue.after(0.002, [&] {
        ran.push_back("late");
        // run() returns because of this call. The cancelled item was due earlier, so it would have
        // shown up by now.
        queue.quit();
    });
    queue.run();
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "late"}));
}

}  // namespace
}  // namespace nuvek
