/*
 * Checks that threads from the factory carry the right name and do their work off the calling
 * thread. Work placed on each thread fills a Seen there and hands it back through a promise, so
 * the expectations run on the test's thread.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/linux/SystemThreadFactory.h"

namespace nuvek {
namespace {

std::string currentThreadName() {
    // Linux keeps at most 15 characters of a thread name, and the sixteenth byte holds the
    // terminator.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

struct Seen {
    std::string name;
    std::thread::id thread;
    bool loopIsCurrent = false;
};

// The names the kernel keeps are the labels' last 15 characters, where reverse-DNS labels differ.
TEST(SystemThreadFactory, ARunLoopThreadIsNamedAndTurnsTheLoopItWasHandedUntilStopped) {
    SystemThreadFactory factory;
    std::promise<std::shared_ptr<RunLoop>> handed;
    std::thread thread = factory.makeRunLoopThread("nuvek-hotkeys-eventtap",
                                                   [&handed](std::shared_ptr<RunLoop> loop) {
                                                       handed.set_value(loop);
                                                       loop->run();
                                                   });
    // The loop is made for the new thread, so the test has to wait until that thread hands it
    // over.
    const std::shared_ptr<RunLoop> loop = handed.get_future().get();
    std::promise<Seen> seen;
    ASSERT_TRUE(loop->perform([&] {
        seen.set_value({currentThreadName(), std::this_thread::get_id(), loop->isCurrent()});
    }));
    const Seen there = seen.get_future().get();
    // Comes after the result has arrived, as work still waiting at a stop might not run. Without
    // the stop, run would not return and the join would hang.
    loop->stop();
    thread.join();

    EXPECT_EQ(there.name, "otkeys-eventtap");
    EXPECT_NE(there.thread, std::this_thread::get_id());
    EXPECT_TRUE(there.loopIsCurrent);
    EXPECT_TRUE(loop->isStopped());
}

TEST(SystemThreadFactory, ASerialQueueRunsOffTheCallerOnAThreadNamedAfterItsLabel) {
    SystemThreadFactory factory;
    std::promise<Seen> seen;
    {
        const auto queue = factory.makeSerialQueue("cn.vorn.nuvek.hotkeys.diagnostics");
        // The queue is destroyed right after this, so the work must still run although its queue
        // is going away; otherwise the wait below would not end.
        queue->async([&] { seen.set_value({currentThreadName(), std::this_thread::get_id()}); });
    }
    const Seen there = seen.get_future().get();
    EXPECT_EQ(there.name, "eys.diagnostics");
    EXPECT_NE(there.thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace nuvek
