#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/PosixProcessRunner.h"
#include "platform/sim/ManualMainQueue.h"

namespace nuvek {
namespace {

ProcessRequest shell(std::string command) {
    return {"/bin/sh", {"-c", std::move(command)}};
}

// As at quit: children hand their results to a main queue, then the runner goes and the queue
// after it, either once every result was seen or while children are still ending. No watcher
// may touch the runner or the queue after that, and every result that did arrive is whole.
TEST(ProcessRunnerDestruction, RunnerAndMainQueueGoWhileChildrenHandOverResults) {
    constexpr int rounds = 10;
    constexpr int children = 8;
    ManualClock clock;
    for (const bool waitForEveryResult : {true, false}) {
        SCOPED_TRACE(waitForEveryResult ? "after every result" : "while children end");
        for (int round = 0; round < rounds; ++round) {
            auto queue = std::make_unique<ManualMainQueue>(clock);
            auto runner = std::make_unique<PosixProcessRunner>();
            MainQueue* target = queue.get();
            std::vector<std::string> outputs;
            for (int i = 0; i < children; ++i) {
                ASSERT_TRUE(
                    runner->start(shell("echo ended"), [target, &outputs](ProcessResult result) {
                        target->async([&outputs, output = std::move(result.standardOutput)] {
                            outputs.push_back(output);
                        });
                    }));
            }
            for (std::size_t ran = 0; waitForEveryResult && ran < children;) {
                ASSERT_TRUE(queue->waitForReadyWork(std::chrono::seconds(30)));
                ran += queue->runReady();
            }
            runner.reset();
            queue->runReady();
            queue.reset();
            if (waitForEveryResult) {
                EXPECT_EQ(outputs.size(), static_cast<std::size_t>(children));
            }
            EXPECT_LE(outputs.size(), static_cast<std::size_t>(children));
            EXPECT_EQ(std::count(outputs.begin(), outputs.end(), "ended\n"),
                      static_cast<std::ptrdiff_t>(outputs.size()));
        }
    }
}

TEST(ProcessRunnerDestruction, WaitsForAHandlerUnderWay) {
    auto runner = std::make_unique<PosixProcessRunner>();
    std::atomic<bool> entered = false;
    std::atomic<bool> go = false;
    std::string written;  // plain on purpose: only the runner's join makes reading it safe
    ASSERT_TRUE(runner->start(shell("true"), [&](ProcessResult) {
        entered = true;
        entered.notify_all();
        go.wait(false);
        written = "handled";
    }));
    entered.wait(false);
    go = true;
    go.notify_all();
    runner.reset();
    EXPECT_EQ(written, "handled");
}

// Quitting never waits for a child that does not end, whether or not it keeps its streams
// open; the child is let go, not ended, and its handler never runs.
TEST(ProcessRunnerDestruction, LetsGoOfChildrenThatNeverEnd) {
    for (const char* command : {"exec sleep 30", "exec >/dev/null 2>&1; exec sleep 30"}) {
        SCOPED_TRACE(command);
        auto runner = std::make_unique<PosixProcessRunner>();
        auto handled = std::make_shared<std::atomic<bool>>(false);
        const auto pid =
            runner->start(shell(command), [handled](ProcessResult) { *handled = true; });
        ASSERT_TRUE(pid);
        runner.reset();
        EXPECT_FALSE(*handled);
        EXPECT_EQ(::kill(*pid, 0), 0);
        ::kill(*pid, SIGKILL);
    }
}

TEST(ProcessRunnerDestruction, MayHappenInsideItsOwnExitHandler) {
    auto runner = std::make_shared<PosixProcessRunner>();
    std::atomic<bool> mainLetGo = false;
    auto dropped = std::make_shared<std::promise<void>>();
    std::future<void> droppedSeen = dropped->get_future();
    ASSERT_TRUE(runner->start(shell("true"), [runner, &mainLetGo, dropped](ProcessResult) mutable {
        mainLetGo.wait(false);
        runner.reset();  // the last reference: the runner goes on its own watcher thread
        dropped->set_value();
    }));
    runner.reset();
    mainLetGo = true;
    mainLetGo.notify_all();
    ASSERT_EQ(droppedSeen.wait_for(std::chrono::seconds(30)), std::future_status::ready);
}

}  // namespace
}  // namespace nuvek
