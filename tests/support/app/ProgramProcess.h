#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ProcessRunner.h"
#include "platform/linux/PosixProcessRunner.h"

namespace nuvek::test {

// This test program's own file.
std::filesystem::path selfExecutable();
// A program beside the test folder of the build (the programs the build makes).
std::filesystem::path builtProgram(const std::string& name);
// A program found along PATH, as the shell would find it.
std::optional<std::filesystem::path> onPath(const std::string& name);
// Spins the Qt event loop until `done` holds, for at most `seconds` of real time.
bool waitUntil(const std::function<bool()>& done, double seconds = 30);
// Runs this test program again on a private session bus (dbus-run-session) with a gtest filter,
// `insideVariable` set to 1 and the offscreen platform; none when dbus-run-session is missing.
std::optional<Expected<ProcessResult>> runSelfOnPrivateSessionBus(const std::string& insideVariable,
                                                                  const std::string& filter);
// Whether the process has ended: gone, or ended and waiting to be reaped by whoever its parent
// is now.
bool processHasEnded(pid_t pid);

// One program started as a child and watched until it ends; ended with SIGTERM when the test is
// over.
class ProgramProcess {
  public:
    explicit ProgramProcess(ProcessRequest request);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    // False (with the reason in `error`) when the start failed.
    bool start();
    pid_t pid() const { return pid_; }
    bool ended() const;
    ProcessResult result() const;
    // Sends `signal` and waits up to `seconds` for the end.
    bool endWith(int signal, double seconds = 30);

    std::string error;

  private:
    struct State {
        mutable std::mutex mutex;  // guards everything below
        bool ended = false;
        ProcessResult result;
    };
    PosixProcessRunner runner_;
    ProcessRequest request_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    pid_t pid_ = 0;
};

}  // namespace nuvek::test
