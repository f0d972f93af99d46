#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>

#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimProcessRunner.h"
#include "platform/sim/SimWorkspace.h"

namespace nuvek {
namespace {

const ProcessRequest child{"/sim/child", {}};

std::shared_ptr<SimProcessRunner> makeRunner() {
    auto desktop = std::make_shared<SimDesktop>(std::make_shared<SimWorkspace>());
    auto runner = std::make_shared<SimProcessRunner>(desktop, nullptr);
    runner->setHandler(child.executable, [](const ProcessRequest&) { return ProcessResult{}; });
    return runner;
}

// The running program starts children through this runner for its whole session: the threads of
// children that ended must not pile up.
TEST(SimProcessRunnerThreads, ThreadsOfEndedChildrenAreJoinedAsNewOnesStart) {
    const auto runner = makeRunner();
    constexpr int children = 200;
    std::mutex mutex;  // guards exited
    std::condition_variable changed;
    int exited = 0;
    for (int i = 0; i < children; ++i) {
        ASSERT_TRUE(runner->start(child, [&](ProcessResult) {
            std::lock_guard lock(mutex);
            ++exited;
            changed.notify_all();
        }));
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return exited == i + 1; });
    }
    // Each start joins every thread that had finished by then; only the last few may still be
    // returning from their handler.
    EXPECT_LT(runner->heldExitThreads(), 20u);
}

TEST(SimProcessRunnerThreads, AnExitHandlerMayReleaseTheLastOwnerOfTheRunner) {
    auto runner = makeRunner();
    const std::weak_ptr<SimProcessRunner> watched = runner;
    std::promise<void> release;
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    ASSERT_TRUE(runner->start(child, [owner = runner, released = release.get_future().share(),
                                      done](ProcessResult) mutable {
        released.wait();
        owner.reset();  // destroys the runner on its own exit thread
        done->set_value();
    }));
    runner.reset();
    release.set_value();
    finished.wait();
    EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace nuvek
