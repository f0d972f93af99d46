#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/MainQueue.h"
#include "platform/ProcessList.h"
#include "platform/ProcessRunner.h"

namespace nuvek {

// One menu-bar helper program started from the main program's folder, with the main program's
// process id in NUVEK_PARENT_PID. It is never restarted by its own exit: the exit only forgets
// it (on the main queue). Stopping can also end stale copies left by earlier runs: the user's
// processes whose program file is this helper's. Main thread only.
class HelperProgram {
  public:
    static constexpr std::string_view parentPidVariable = "NUVEK_PARENT_PID";

    struct Services {
        std::shared_ptr<ProcessRunner> runner;
        std::shared_ptr<ProcessList> processes;
        std::shared_ptr<MainQueue> mainQueue;
        std::filesystem::path executableFolder;  // empty: the program's location is unknown
        pid_t parentPid = 0;
    };

    enum class StartOutcome { alreadyRunning, started, missing, failed };

    // `eventPrefix` names the helper in the events log ("sleep_status", "network_speed").
    HelperProgram(std::string executableName, std::string eventPrefix, Services services);
    ~HelperProgram();
    HelperProgram(const HelperProgram&) = delete;
    HelperProgram& operator=(const HelperProgram&) = delete;

    const std::string& executableName() const { return executableName_; }
    std::optional<std::filesystem::path> executableURL() const;
    // A process is held and has not ended.
    bool isRunning() const;
    std::optional<pid_t> pid() const;

    // Starts the helper unless it runs; before a start, stale copies are ended. Logs
    // "<prefix>_helper_started", "_missing" or "_failed".
    StartOutcome startIfNeeded();
    // Ends the held process and forgets it; with `killStale` also every stale copy.
    void stop(bool killStale);

  private:
    struct Running {
        pid_t pid = 0;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    // Asks the process to end; a refusal is logged, as the helper then goes on running.
    void terminate(pid_t pid);

    const std::string executableName_;
    const std::string eventPrefix_;
    const Services services_;
    std::optional<Running> process_;
    // Exit handlers reach the helper through this: gone with it, they do nothing.
    const std::shared_ptr<HelperProgram*> self_ = std::make_shared<HelperProgram*>(this);
};

}  // namespace nuvek
