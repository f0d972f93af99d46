#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "platform/linux/RunningProcessActivator.h"
#include "platform/linux/SignalProcessProbe.h"

namespace nuvek::test {
namespace {

// A child that waits for its end; ended, it stays a zombie until reaped.
pid_t startChild() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::pause();
        ::_exit(0);
    }
    return pid;
}

TEST(SignalProcessProbeTest, ARunningProcessRunsAndAnEndedOneHasGoneReapedOrNot) {
    auto probe = std::make_shared<SignalProcessProbe>();
    RunningProcessActivator activator(probe);
    const pid_t child = startChild();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(probe->isRunning(child));
    EXPECT_TRUE(activator.activate(child));

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    siginfo_t info{};
    // Waits for the end but leaves the child unreaped: signal 0 still reaches it.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    ASSERT_EQ(::kill(child, 0), 0) << "the zombie answers signal 0";
    EXPECT_FALSE(probe->isRunning(child));
    EXPECT_FALSE(activator.activate(child));

    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(probe->isRunning(child));
    EXPECT_FALSE(activator.activate(child));
}

TEST(SignalProcessProbeTest, IdsBelowOneAreNoProcess) {
    // kill() reads 0 and -1 as "my group" and "everyone": they must never reach it.
    SignalProcessProbe probe;
    EXPECT_TRUE(probe.isRunning(::getpid()));
    for (const pid_t id : {0, -1, -2, -::getpid()}) EXPECT_FALSE(probe.isRunning(id)) << id;
}

}  // namespace
}  // namespace nuvek::test
