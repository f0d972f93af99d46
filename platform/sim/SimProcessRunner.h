#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ProcessRunner.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/RecentRing.h"
#include "platform/sim/SimAppleScript.h"

namespace nuvek {

// Child processes on the simulated desktop. "/usr/bin/osascript -e TEXT" is answered by the
// simulated AppleScript, acting on the desktop; a test may give other executables a simulated
// answer (e.g. "/usr/bin/open"); everything else is handed to a real runner, so shell commands
// run for real. The latest requests are recorded.
//
// Waiting for osascript: the real program blocks the waiting thread until the child ends. Here
// a test may have work run "while waiting" (e.g. the manual main queue's ready work, as the run
// loop on the real system would), may make scripts take virtual time, fail, hang until the time
// limit ends them, or make the interpreter impossible to start.
//
// Thread-safe. Exit handlers of simulated children run on a thread of their own, as real ones
// do; the runner joins finished ones when it next starts a child, and the rest when it is
// destroyed.
class SimProcessRunner final : public ProcessRunner {
  public:
    using Handler = std::function<ProcessResult(const ProcessRequest&)>;

    static constexpr std::string_view osascriptPath = "/usr/bin/osascript";

    // `fallback` runs what is not simulated (none: such requests fail to start); `clock` is
    // moved on by script durations and time limits (none: they take no time).
    SimProcessRunner(std::shared_ptr<SimDesktop> desktop, std::shared_ptr<ProcessRunner> fallback,
                     std::shared_ptr<ManualClock> clock = nullptr);
    ~SimProcessRunner() override;
    SimProcessRunner(const SimProcessRunner&) = delete;
    SimProcessRunner& operator=(const SimProcessRunner&) = delete;

    // ---- shaping osascript
    void setInterpreterMissing(bool missing);
    // Every script exits with this status without acting (none: scripts act and answer).
    void setScriptFailureStatus(std::optional<int> status);
    // Scripts never end on their own: a run with a time limit ends at the limit, timed out.
    void setScriptsHang(bool hang);
    void setScriptDuration(double seconds);
    void setWhileWaiting(std::function<void()> work);

    // ---- other simulated executables
    void setHandler(std::string executable, Handler handler);

    // ---- what the program asked for: the latest requestsKept, oldest first (the program runs
    // children through this for as long as it runs)
    static constexpr std::size_t requestsKept = 64;
    std::vector<ProcessRequest> requests() const;
    std::vector<std::string> scripts() const;
    // Exit threads not joined yet: the running ones, and finished ones until the next start().
    std::size_t heldExitThreads() const;

    // ---- ProcessRunner
    Expected<pid_t> start(const ProcessRequest& request, ExitHandler onExit) override;
    Expected<ProcessResult> run(const ProcessRequest& request,
                                std::optional<double> timeLimitSeconds) override;
    Expected<pid_t> startDetached(const ProcessRequest& request) override;

  private:
    struct ExitThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;  // set as the thread's last step
    };

    // The simulated answer, or nothing when the request goes to the real runner.
    std::optional<Expected<ProcessResult>> simulate(const ProcessRequest& request,
                                                    std::optional<double> timeLimitSeconds);
    Expected<ProcessResult> runScript(const ProcessRequest& request,
                                      std::optional<double> timeLimitSeconds);

    std::shared_ptr<ProcessRunner> fallback_;
    std::shared_ptr<ManualClock> clock_;
    SimAppleScript appleScript_;

    mutable std::mutex mutex_;  // guards everything below
    bool interpreterMissing_ = false;
    std::optional<int> scriptFailureStatus_;
    bool scriptsHang_ = false;
    double scriptDuration_ = 0;
    std::function<void()> whileWaiting_;
    std::map<std::string, Handler> handlers_;
    RecentRing<ProcessRequest> requests_{requestsKept};
    RecentRing<std::string> scripts_{requestsKept};
    pid_t nextPid_ = 70000;
    std::vector<ExitThread> exitThreads_;
};

}  // namespace nuvek
