/*
 * Finds built programs and runs them as children while Qt events keep flowing. A started program
 * reports its end through a callback into shared state, which ended() and result() read under the
 * same mutex. A result is meaningful only once ended() is true, and endWith() waits for that.
 */
#include "support/app/ProgramProcess.h"

#include <signal.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "platform/linux/SignalProcessProbe.h"

namespace nuvek::test {

std::filesystem::path selfExecutable() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

std::filesystem::path builtProgram(const std::string& name) {
    // Programs lie one folder above the test executable's own: for build/tests/unit, "app" is
    // build/app.
    return selfExecutable().parent_path().parent_path() / name;
}

std::optional<std::filesystem::path> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::filesystem::path candidate = std::filesystem::path(rest.substr(0, colon)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        // "/a:/b" yields "/a", then "/b", then an empty rest that ends the loop.
        rest = colon == std::string_view::npos ? "" : rest.substr(colon + 1);
    }
    return std::nullopt;
}

// The condition is checked before the deadline, so one that already holds succeeds even with 0
// seconds. Between checks a 20 ms event loop runs, so `done` may depend on timers and queued
// signals.
bool waitUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

std::optional<Expected<ProcessResult>> runSelfOnPrivateSessionBus(const std::string& insideVariable,
                                                                  const std::string& filter) {
    // Without the session runner there is no result at all, which callers can tell from a run that
    // failed.
    const auto sessionRunner = onPath("dbus-run-session");
    if (!sessionRunner) return std::nullopt;
    PosixProcessRunner runner;
    ProcessRequest request;
    request.executable = sessionRunner->string();
    request.arguments = {"--", selfExecutable().string(), "--gtest_filter=" + filter};
    // The variable lets the child see that it is already inside the session; the offscreen
    // platform spares it a display.
    request.extraEnvironment = {{insideVariable, "1"}, {"QT_QPA_PLATFORM", "offscreen"}};
    return runner.run(request, 300);
}

bool processHasEnded(pid_t pid) {
    return !SignalProcessProbe().isRunning(pid);
}

ProgramProcess::ProgramProcess(ProcessRequest request) : request_(std::move(request)) {
    // Output is kept even if the caller's request discards it.
    request_.discardOutput = false;
}

ProgramProcess::~ProgramProcess() {
    // A child still running is not left behind; a failed start leaves nothing to end.
    if (pid_ > 0 && !ended()) endWith(SIGTERM);
}

bool ProgramProcess::start() {
    auto state = state_;
    // The callback shares the state instead of capturing `this`, so it stays valid if this object
    // goes first. Result and flag change under one lock, so whoever sees the end also sees the
    // result.
    auto started = runner_.start(request_, [state](ProcessResult result) {
        std::lock_guard lock(state->mutex);
        state->result = std::move(result);
        state->ended = true;
    });
    if (!started) {
        error = started.error().description;
        return false;
    }
    pid_ = *started;
    return true;
}

bool ProgramProcess::ended() const {
    std::lock_guard lock(state_->mutex);
    return state_->ended;
}

ProcessResult ProgramProcess::result() const {
    std::lock_guard lock(state_->mutex);
    return state_->result;
}

bool ProgramProcess::endWith(int signal, double seconds) {
    // A program that never started counts as ended. This also keeps kill() from a pid of 0 or
    // below, which would signal whole process groups.
    if (pid_ <= 0) return true;
    // An ended child gets no signal, since its pid may belong to another process by then.
    if (!ended()) ::kill(pid_, signal);
    return waitUntil([this] { return ended(); }, seconds);
}

}  // namespace nuvek::test
