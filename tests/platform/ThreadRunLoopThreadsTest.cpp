/*
 * Checks that a run loop does its work in order on the thread that runs it, and that a stop is
 * final. Work may be handed over before run has started, and a stop releases what has not run.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/linux/ThreadRunLoop.h"

namespace nuvek {
namespace {

TEST(ThreadRunLoop, RunsWorkInOrderOnItsThreadUntilStopped) {
    auto loop = std::make_shared<ThreadRunLoop>();
    std::thread thread([&] { loop->run(); });
    std::vector<int> ran;  // written only on the loop's thread
    std::promise<std::vector<int>> done;
    bool currentThere = false;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(loop->perform([&ran, i] { ran.push_back(i); }));
    EXPECT_TRUE(loop->perform([&] {
        currentThere = loop->isCurrent();
        // Hands over a copy, so the test's thread does not touch ran while the loop is running.
        done.set_value(ran);
    }));
    EXPECT_EQ(done.get_future().get(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(loop->isCurrent());

    loop->stop();
    thread.join();
    EXPECT_TRUE(currentThere);
    EXPECT_TRUE(loop->isStopped());
}

TEST(ThreadRunLoop, AStopBeforeRunEndsTheRunAtOnceAndDropsWork) {
    ThreadRunLoop loop;
    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    EXPECT_TRUE(loop.perform([token] { *token = 1; }));
    // Leaves the waiting work as the only owner of the value, so watch expires exactly when the
    // loop lets that work go.
    token.reset();
    loop.stop();
    EXPECT_TRUE(watch.expired());           // dropped work is released, not kept
    std::thread late([&] { loop.run(); });  // returns at once
    late.join();
    EXPECT_FALSE(loop.perform([] {}));
}

}  // namespace
}  // namespace nuvek
