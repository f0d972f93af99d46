#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux/SystemThreadFactory.h"

namespace nuvek {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The real timer keeps absolute deadlines: a slow fire does not push later ones back, missed
// fires are not made up, and cancelling from inside the work stops it.
TEST(ThreadSerialQueueTimer, KeepsItsScheduleAcrossASlowFireAndStopsWhenCancelled) {
    SystemThreadFactory factory;
    const auto queue = factory.makeTimerQueue("cn.vorn.nuvek.hotkeys.timer-test");
    std::mutex mutex;
    std::vector<SteadyClock::time_point> fires;
    std::promise<void> done;
    WorkItemRef timer;
    std::promise<WorkItemRef> handle;
    auto handleFuture = handle.get_future().share();
    const SteadyClock::time_point start = SteadyClock::now();
    timer = queue->every(0, 0.010, [&, handleFuture] {
        std::lock_guard lock(mutex);
        fires.push_back(SteadyClock::now());
        // The third fire takes 35 ms: three fires fall due meanwhile and come as one.
        if (fires.size() == 3) std::this_thread::sleep_for(std::chrono::milliseconds(35));
        if (fires.size() == 8) {
            handleFuture.get()->cancel();
            done.set_value();
        }
    });
    handle.set_value(timer);
    done.get_future().wait();
    queue->async([] {});  // a later fire of a cancelled timer would come before this
    std::this_thread::sleep_for(std::chrono::milliseconds(30));

    std::lock_guard lock(mutex);
    ASSERT_EQ(fires.size(), 8u);
    const auto ms = [&](std::size_t i) {
        return std::chrono::duration<double, std::milli>(fires[i] - start).count();
    };
    // After the slow fire (ends about 55 ms in) nothing comes before it ends, and the fires it
    // missed are not made up: made up, the eighth would come by about 70 ms. A loaded machine
    // only makes fires later, so these lower bounds hold everywhere; how late is no property of
    // the queue and is left to the benchmarks.
    EXPECT_GE(ms(3), 50.0);
    EXPECT_GE(ms(7), 85.0);
}

TEST(ThreadSerialQueueTimer, RunsQueuedWorkAndTimersOnTheOneThreadInTurn) {
    SystemThreadFactory factory;
    const auto queue = factory.makeTimerQueue("cn.vorn.nuvek.hotkeys.timer-turns");
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<int> fires{0};
    const auto guarded = [&] {
        if (inside.fetch_add(1) != 0) overlapped = true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        inside.fetch_sub(1);
    };
    const WorkItemRef timer = queue->every(0, 0.001, [&] {
        guarded();
        ++fires;
    });
    for (int i = 0; i < 50; ++i) queue->async(guarded);
    while (fires.load() < 5) std::this_thread::yield();
    timer->cancel();
    EXPECT_FALSE(overlapped.load());
}

}  // namespace
}  // namespace nuvek
