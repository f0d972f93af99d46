#include "shell/EventsLogFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/linux/ThreadSerialQueue.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

using namespace std::chrono_literals;

// Waits (at most 30 s) for the writer thread to have written exactly `expected`.
::testing::AssertionResult eventuallyWritten(const std::filesystem::path& path,
                                             const std::string& expected) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::string content;
    while (std::chrono::steady_clock::now() < deadline) {
        content = test::readTextFile(path);
        if (content == expected) return ::testing::AssertionSuccess();
        std::this_thread::sleep_for(1ms);
    }
    return ::testing::AssertionFailure() << "the file holds \"" << content << "\"";
}

// The write loop on a thread of its own, its waits an hour long: within the test's time only a
// wake-up or a stop makes it write.
TEST(EventsLogFileThreads, OnlyLinesThatMayWakeTheLoopBringOutTheLinesBeforeThem) {
    test::TemporaryFolder folder;
    const auto path = folder.path() / "Logs" / "events.log";
    auto file = std::make_shared<EventsLogFile>(path, 524288);
    {
        ThreadSerialQueue queue("cn.vorn.nuvek.hotkeys.test-writer");
        ASSERT_TRUE(file->add("first\n"));
        queue.async([file] {
            file->runWriteLoop({.shortest = 1h, .longest = 1h, .promptEnough = 0ms},
                               [] { return true; });
        });
        EXPECT_TRUE(eventuallyWritten(path, "first\n")) << "a new loop writes at once";

        EXPECT_FALSE(file->add("hot\n", /*mayWake=*/false));
        EXPECT_FALSE(file->add("ordinary\n"));
        EXPECT_TRUE(eventuallyWritten(path, "first\nhot\nordinary\n"));

        EXPECT_FALSE(file->add("last\n", /*mayWake=*/false));
        file->stopWriteLoop();
    }  // the queue runs the loop to its end
    EXPECT_EQ(test::readTextFile(path), "first\nhot\nordinary\nlast\n");
    EXPECT_TRUE(file->add("after the stop\n")) << "no loop runs any more";
}

}  // namespace
}  // namespace nuvek
