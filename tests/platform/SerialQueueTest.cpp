/*
 * Checks two serial queues that take work through the same async call. The threaded one must run
 * work in order on a thread of its own, started by its first work and finished with before
 * destruction ends. The manual one runs nothing until drained.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <vector>

#include "platform/linux/ThreadSerialQueue.h"
#include "platform/sim/ManualSerialQueue.h"

namespace nuvek {
namespace {

TEST(ThreadSerialQueue, RunsWorkInSubmissionOrderOffTheCallerAndFinishesItBeforeDestruction) {
    std::vector<int> ran;
    std::thread::id worker;
    {
        // The lambdas write ran and worker without a lock, so the checks below depend on the
        // queue's destruction, at the end of this block, having finished all 100 pieces.
        ThreadSerialQueue queue("cn.vorn.nuvek.hotkeys.test");
        for (int i = 0; i < 100; ++i) {
            queue.async([&, i] {
                worker = std::this_thread::get_id();
                ran.push_back(i);
            });
        }
    }
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_NE(worker, std::this_thread::get_id());
}

std::size_t threadsOfThisProcess() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::size_t(std::distance(begin(tasks), end(tasks)));
}

// Queues are made at start-up for work that may come much later, or never.
TEST(ThreadSerialQueue, StartsItsThreadWithItsFirstWork) {
    const std::size_t before = threadsOfThisProcess();
    ThreadSerialQueue idle("cn.vorn.nuvek.hotkeys.idle");
    EXPECT_EQ(threadsOfThisProcess(), before);

    ThreadSerialQueue used("cn.vorn.nuvek.hotkeys.used");
    std::promise<std::thread::id> ran;
    used.async([&ran] { ran.set_value(std::this_thread::get_id()); });
    // get() waits until the work has run, so the thread surely exists when counted.
    EXPECT_NE(ran.get_future().get(), std::this_thread::get_id());
    EXPECT_EQ(threadsOfThisProcess(), before + 1);
}

TEST(ManualSerialQueue, HoldsWorkUntilDrained) {
    ManualSerialQueue queue;
    std::vector<int> ran;
    queue.async([&] {
        ran.push_back(1);
        queue.async([&] { ran.push_back(2); });
    });
    EXPECT_TRUE(ran.empty());
    // The first piece queues the second while draining; the same drain runs both, hence 2.
    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace nuvek
