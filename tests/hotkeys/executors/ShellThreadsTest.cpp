#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "support/hotkeys/ExecutorFixture.h"

namespace nuvek::test {
namespace {

// Overlapping shell runs end on their own threads; only their texts cross to the main queue.
class ShellThreadsTest : public ExecutorFixture {
  protected:
    ShellThreadsTest() : ExecutorFixture(/*realProcesses=*/true) { makeExecutorModel(); }

    // Runs main-queue work until `count` feedback lines arrived (or 20 s passed).
    std::size_t collect(std::size_t count) {
        std::size_t ran = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ran < count && std::chrono::steady_clock::now() < deadline) {
            if (time.queue.waitForReadyWork(std::chrono::milliseconds(100))) {
                ran += time.queue.runReady();
            }
        }
        return ran;
    }
};

TEST_F(ShellThreadsTest, OverlappingRunsEachLeaveTheirLine) {
    constexpr int runs = 8;
    for (int i = 0; i < runs; ++i) model().runShell("echo run" + std::to_string(i));
    ASSERT_EQ(collect(runs), static_cast<std::size_t>(runs));
    std::set<std::string> lines;
    for (int i = 0; i < runs; ++i) lines.insert("脚本：run" + std::to_string(i));
    EXPECT_EQ(lines.count(*model().statusMessage), 1u);
    EXPECT_EQ(logged("shell_finished").size(), static_cast<std::size_t>(runs));
}

TEST_F(ShellThreadsTest, RunsOutliveTheirModel) {
    for (int i = 0; i < 4; ++i) model().runShell("echo gone");
    dropModel();
    EXPECT_EQ(collect(4), 4u);
    EXPECT_EQ(logged("shell_finished").size(), 4u);
}

}  // namespace
}  // namespace nuvek::test
