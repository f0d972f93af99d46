/*
 * Starts Xvfb as a child process and learns from a pipe which display number it chose. The
 * constructor either ends with a process and a display name, or sets a skip reason and leaves the
 * process id at 0, which also tells the destructor that there is nothing to stop.
 */
#include "support/x11/XvfbServer.h"

#include "support/x11/ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <vector>

extern char** environ;

namespace nuvek::test {
namespace {

constexpr int startLimitMs = 15000;

}  // namespace

XvfbServer::XvfbServer() : XvfbServer(1024, 768) {}

XvfbServer::XvfbServer(int width, int height) {
    const std::string xvfb = findExecutable("Xvfb");
    if (xvfb.empty()) {
        skipReason_ =
            "Xvfb is not installed (Debian package xvfb; scripts/install-deps installs it)";
        return;
    }
    // Both ends close on exec, so the server keeps just the copy made on descriptor 3.
    std::array<int, 2> pipe{};
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0) {
        skipReason_ = "no pipe for Xvfb's display number";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server writes its display number to descriptor 3 once it accepts connections.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {
        xvfb,      "-displayfd", "3", "-nolisten",
        "tcp",     "-screen",    "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-noreset"};
    // Points into the strings of args, which must not change until the spawn has returned.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    // The parent's write end is closed next; while it stayed open, read() could not report end of
    // file when the server exits early.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        skipReason_ = "Xvfb could not be started";
        return;
    }
    pid_ = pid;

    std::string number;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(startLimitMs);
    // The number may come in pieces, such as "1" and then "2\n", so the newline marks its end. One
    // deadline covers all the reads.
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{pipe[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
        char chunk[16];
        const ssize_t got = ::read(pipe[0], chunk, sizeof chunk);
        if (got <= 0) break;
        number.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    if (number.empty() || number.back() != '\n') {
        skipReason_ = "Xvfb did not start a display within 15 s";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // The child is already reaped, so the destructor must not signal this id again.
        pid_ = 0;
        return;
    }
    // Drops the newline: "12\n" gives ":12".
    number.pop_back();
    displayName_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

}  // namespace nuvek::test
