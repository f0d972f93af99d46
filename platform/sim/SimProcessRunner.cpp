/*
 * Runs process requests without real processes where it can. start(), run() and startDetached()
 * first ask simulate(), which logs the request and answers it through the script simulation or a
 * handler set for the executable; an empty answer passes the request to the fallback, or fails if
 * there is none. start() reports the exit on a separate thread, which a later start() or the
 * destructor joins. Settings are copied under mutex_ before callbacks run, so a callback may use
 * the runner.
 */
#include "platform/sim/SimProcessRunner.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace nuvek {

namespace {

// The same ENOENT error serves a missing interpreter and an executable that nothing here can run.
Error cannotStart(const std::string& executable) {
    return Error{"无法启动“" + executable + "”：没有那个文件或目录", ENOENT};
}

}  // namespace

SimProcessRunner::SimProcessRunner(std::shared_ptr<SimDesktop> desktop,
                                   std::shared_ptr<ProcessRunner> fallback,
                                   std::shared_ptr<ManualClock> clock)
    : fallback_(std::move(fallback)), clock_(std::move(clock)), appleScript_(std::move(desktop)) {}

SimProcessRunner::~SimProcessRunner() {
    std::vector<ExitThread> threads;
    {
        std::lock_guard lock(mutex_);
        // The list is taken out so that joining happens without the lock, which a handler still
        // running may need in order to finish.
        threads.swap(exitThreads_);
    }
    for (auto& [thread, ended] : threads) {
        // An exit handler that lets go of the last owner destroys the runner on its own thread,
        // which cannot join itself; it touches nothing of the runner once the handler returns.
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();
        } else {
            thread.join();
        }
    }
}

void SimProcessRunner::setInterpreterMissing(bool missing) {
    std::lock_guard lock(mutex_);
    interpreterMissing_ = missing;
}

void SimProcessRunner::setScriptFailureStatus(std::optional<int> status) {
    std::lock_guard lock(mutex_);
    scriptFailureStatus_ = status;
}

void SimProcessRunner::setScriptsHang(bool hang) {
    std::lock_guard lock(mutex_);
    scriptsHang_ = hang;
}

void SimProcessRunner::setScriptDuration(double seconds) {
    std::lock_guard lock(mutex_);
    scriptDuration_ = seconds;
}

void SimProcessRunner::setWhileWaiting(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    whileWaiting_ = std::move(work);
}

void SimProcessRunner::setHandler(std::string executable, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[std::move(executable)] = std::move(handler);
}

std::vector<ProcessRequest> SimProcessRunner::requests() const {
    std::lock_guard lock(mutex_);
    return requests_.entries();
}

std::vector<std::string> SimProcessRunner::scripts() const {
    std::lock_guard lock(mutex_);
    return scripts_.entries();
}

std::size_t SimProcessRunner::heldExitThreads() const {
    std::lock_guard lock(mutex_);
    return exitThreads_.size();
}

Expected<pid_t> SimProcessRunner::start(const ProcessRequest& request, ExitHandler onExit) {
    // The whole simulation runs here on the caller's thread; the exit thread merely delivers a
    // finished result.
    auto simulated = simulate(request, std::nullopt);
    if (!simulated) {
        if (!fallback_) return cannotStart(request.executable);
        return fallback_->start(request, std::move(onExit));
    }
    // A simulated launch failure is returned directly, and onExit is not called for it.
    if (!*simulated) return simulated->error();
    // Threads whose handler is done are joined here, so that they do not pile up while the
    // program runs.
    std::vector<ExitThread> finished;
    pid_t pid = 0;
    {
        std::lock_guard lock(mutex_);
        // Threads still running move to the front and done marks the first ended one. With ended,
        // running, ended, one entry stays and two go to finished.
        const auto done = std::partition(exitThreads_.begin(), exitThreads_.end(), [](auto& t) {
            return !t.ended->load(std::memory_order_acquire);
        });
        std::move(done, exitThreads_.end(), std::back_inserter(finished));
        exitThreads_.erase(done, exitThreads_.end());
        auto ended = std::make_shared<std::atomic<bool>>(false);
        // The thread starts while the lock is held, so a handler that calls heldExitThreads()
        // waits until its own thread is in the list.
        std::thread thread(
            [onExit = std::move(onExit), result = std::move(simulated->value()), ended]() mutable {
                if (onExit) onExit(std::move(result));
                // Set last, so that a thread marked as ended has no handler left to run and
                // joining it is short.
                ended->store(true, std::memory_order_release);
            });
        exitThreads_.push_back(ExitThread{std::move(thread), std::move(ended)});
        pid = nextPid_++;
    }
    // Joined outside the lock, because a thread past its flag still has to destroy what its
    // handler captured, and that may call the runner.
    for (auto& exitThread : finished) exitThread.thread.join();
    return pid;
}

Expected<ProcessResult> SimProcessRunner::run(const ProcessRequest& request,
                                              std::optional<double> timeLimitSeconds) {
    auto simulated = simulate(request, timeLimitSeconds);
    // A simulated error counts as an answer too; just an empty optional reaches the fallback.
    if (simulated) return std::move(*simulated);
    if (!fallback_) return cannotStart(request.executable);
    return fallback_->run(request, timeLimitSeconds);
}

Expected<pid_t> SimProcessRunner::startDetached(const ProcessRequest& request) {
    auto simulated = simulate(request, std::nullopt);
    if (simulated) {
        if (!*simulated) return simulated->error();
        // The simulated result is dropped, since a detached start has nobody to report it to; the
        // caller gets a made-up pid.
        std::lock_guard lock(mutex_);
        return nextPid_++;
    }
    if (!fallback_) return cannotStart(request.executable);
    return fallback_->startDetached(request);
}

std::optional<Expected<ProcessResult>> SimProcessRunner::simulate(
    const ProcessRequest& request, std::optional<double> timeLimitSeconds) {
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // Logged before anything is decided, so requests passed to the fallback are listed as
        // well.
        requests_.push(request);
        if (auto it = handlers_.find(request.executable); it != handlers_.end()) {
            handler = it->second;
        }
    }
    // Checked before the handler, so one set for osascriptPath is not called.
    if (request.executable == osascriptPath) return runScript(request, timeLimitSeconds);
    if (handler) return Expected<ProcessResult>(handler(request));
    return std::nullopt;
}

Expected<ProcessResult> SimProcessRunner::runScript(const ProcessRequest& request,
                                                    std::optional<double> timeLimitSeconds) {
    std::function<void()> whileWaiting;
    std::optional<int> failureStatus;
    bool hangs = false;
    double duration = 0;
    {
        std::lock_guard lock(mutex_);
        // Leaves before the script is logged: the launch shows in requests() but not in scripts().
        if (interpreterMissing_) return cannotStart(request.executable);
        const auto& args = request.arguments;
        // Arguments of another shape are logged as an empty string, which keeps one entry per
        // script launch.
        scripts_.push(args.size() == 2 && args[0] == "-e" ? args[1] : std::string());
        whileWaiting = whileWaiting_;
        failureStatus = scriptFailureStatus_;
        hangs = scriptsHang_;
        duration = scriptDuration_;
    }
    // The settings were copied above, so changes this hook makes apply from the next script on.
    if (whileWaiting) whileWaiting();
    // Hanging takes precedence over a failure status and a duration that are also set.
    if (hangs) {
        // A script that never ends: the time limit ends it; without one the simulation cannot
        // wait forever, and reports it ended the same way.
        if (clock_ && timeLimitSeconds) clock_->advance(*timeLimitSeconds);
        ProcessResult result;
        result.terminationStatus = SIGKILL;
        result.endedBySignal = true;
        result.timedOut = true;
        return result;
    }
    // Moves the manual clock at once, with no real waiting.
    if (clock_ && duration > 0) clock_->advance(duration);
    // Tested before the arguments, so a forced failure also covers malformed calls. The script
    // stays in the log but has no effect on the desktop.
    if (failureStatus) {
        ProcessResult result;
        result.terminationStatus = *failureStatus;
        result.standardError = "execution error: refused (-1743)\n";
        return result;
    }
    const auto& args = request.arguments;
    if (args.size() != 2 || args[0] != "-e") {
        ProcessResult result;
        result.terminationStatus = 1;
        result.standardError = "usage: osascript -e script\n";
        return result;
    }
    return appleScript_.run(args[1]);
}

}  // namespace nuvek
