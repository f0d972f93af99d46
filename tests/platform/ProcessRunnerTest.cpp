/*
 * Runs real child processes through PosixProcessRunner, with run for a blocking call and start for
 * a result delivered to a handler on another thread. The cases cover how output is drained, how a
 * child ends and when collection stops. They need a POSIX shell and the usual command line tools.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/linux/PosixProcessRunner.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

ProcessRequest shell(std::string command) {
    return {"/bin/sh", {"-c", std::move(command)}};
}

TEST(PosixProcessRunner, RunCollectsBothStreamsAndTheStatus) {
    PosixProcessRunner runner;
    auto result = runner.run(shell("echo out; echo err >&2; exit 3"), std::nullopt);
    ASSERT_TRUE(result) << result.error().description;
    EXPECT_EQ(result->standardOutput, "out\n");
    EXPECT_EQ(result->standardError, "err\n");
    EXPECT_EQ(result->terminationStatus, 3);
    EXPECT_FALSE(result->endedBySignal);
}

// The text would run a command or fail to parse if a shell saw it; echo must receive it as one
// argument.
TEST(PosixProcessRunner, ArgumentsAreNeverReinterpretedByAShell) {
    PosixProcessRunner runner;
    const std::string tricky = "a b; echo injected $(id) 'q\"";
    auto result = runner.run({"/bin/echo", {tricky}}, std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standardOutput, tricky + "\n");
}

// Both amounts are far beyond a pipe's capacity. A runner that waited for the exit before reading,
// or drained only one stream, would leave the child blocked on a write.
TEST(PosixProcessRunner, ChildWritingFarMoreThanAPipeHoldsRunsToItsEnd) {
    PosixProcessRunner runner;
    // 3 MB on stdout and 2 MB on stderr, interleaved.
    auto result = runner.run(
        shell("head -c 3000000 /dev/zero | tr '\\0' x; head -c 2000000 /dev/zero | tr '\\0' y >&2"),
        std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->standardOutput.size(), 3000000u);
    EXPECT_EQ(result->standardError.size(), 2000000u);
}

TEST(PosixProcessRunner, DiscardedOutputIsReadButNotKept) {
    PosixProcessRunner runner;
    ProcessRequest request = shell("head -c 3000000 /dev/zero; echo err >&2; exit 2");
    // Discarding must not mean leaving the pipe unread: the child would block there and never
    // reach exit 2.
    request.discardOutput = true;
    auto result = runner.run(request, std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->terminationStatus, 2);
    EXPECT_TRUE(result->standardOutput.empty());
    EXPECT_TRUE(result->standardError.empty());
}

TEST(PosixProcessRunner, TimeLimitEndsTheChild) {
    PosixProcessRunner runner;
    // With exec, sleep replaces the shell, so the signal reaches the process that is actually
    // waiting and leaves none behind.
    auto result = runner.run(shell("exec sleep 30"), 0.05);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->timedOut);
    EXPECT_TRUE(result->endedBySignal);
}

TEST(PosixProcessRunner, StartHandsTheResultToABackgroundThreadWithExtraEnvironment) {
    PosixProcessRunner runner;
    std::mutex mutex;
    std::condition_variable done;
    std::optional<ProcessResult> seen;
    ProcessRequest request = shell("printf %s \"$NUVEK_PARENT_PID\"");
    request.extraEnvironment["NUVEK_PARENT_PID"] = "4242";
    auto pid = runner.start(request, [&](ProcessResult result) {
        std::lock_guard lock(mutex);
        seen = std::move(result);
        // Notifying under the lock keeps the waiting test from going on, and destroying the
        // condition variable, before this call has returned.
        done.notify_all();
    });
    ASSERT_TRUE(pid);
    std::unique_lock lock(mutex);
    // The predicate covers a result that arrived before the wait began as well as a spurious
    // wakeup.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(30), [&] { return seen.has_value(); }));
    EXPECT_EQ(seen->standardOutput, "4242");
}

// The failure to launch comes back from start itself, so the caller hears of it once and not a
// second time through the handler.
TEST(PosixProcessRunner, MissingProgramIsAStartErrorAndNoHandlerRuns) {
    PosixProcessRunner runner;
    bool ran = false;
    auto pid =
        runner.start({"/nonexistent/zsh", {"-lc", "true"}}, [&](ProcessResult) { ran = true; });
    ASSERT_FALSE(pid);
    EXPECT_NE(pid.error().description.find("无法启动"), std::string::npos);
    EXPECT_FALSE(ran);
}

TEST(PosixProcessRunner, ExitOfTheChildEndsCollectionEvenWhenAGrandchildKeepsTheStreamOpen) {
    PosixProcessRunner runner;
    // The background sleep inherits the output stream and holds it open for 30 seconds. Waiting
    // for the stream to close would hit the 20 second limit and set timedOut.
    auto result = runner.run(shell("sleep 30 & echo $!"), 20.0);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->timedOut);
    const int grandchild = std::atoi(result->standardOutput.c_str());
    // The check guards the kill below: atoi gives 0 for text without a number, and signalling
    // process 0 would hit the test's own process group.
    ASSERT_GT(grandchild, 0);
    ::kill(grandchild, SIGKILL);
}

}  // namespace
}  // namespace nuvek
