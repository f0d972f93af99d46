#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Expected.h"

namespace nuvek {

// One child process: the program and its arguments, each passed as its own argv element (never
// through a shell unless the program is a shell).
struct ProcessRequest {
    std::string executable;
    std::vector<std::string> arguments;
    std::optional<std::filesystem::path> workingDirectory;  // inherited when empty
    std::map<std::string, std::string> extraEnvironment;    // added to the inherited environment
    // Read the child's streams but keep nothing: for long-running children whose output nobody
    // needs (the result's two texts stay empty).
    bool discardOutput = false;
    // Standard error goes into the standard-output pipe, so that the result's standardOutput
    // holds both streams in the order they were written (standardError stays empty).
    bool errorIntoOutput = false;
};

struct ProcessResult {
    // The termination status as the platform gives it: the exit code, or the signal number when
    // a signal ended the child.
    int terminationStatus = 0;
    bool endedBySignal = false;
    bool timedOut = false;
    std::string standardOutput;
    std::string standardError;
    bool operator==(const ProcessResult&) const = default;
};

// Starts child processes. Both output streams are read while the child runs, so a child that
// writes more than a pipe holds never stalls.
class ProcessRunner {
  public:
    using ExitHandler = std::function<void(ProcessResult)>;

    virtual ~ProcessRunner() = default;

    // Starts the child and returns its process id at once. `onExit` runs once, on a background
    // thread, after the child has ended and both streams are read to their end. It never runs
    // when the start fails, nor for a child still running when the runner is destroyed: such a
    // child is let go and runs on, unwatched. The runner's destruction waits for handlers
    // already under way, so a handler must never wait for the thread that destroys the runner.
    virtual Expected<pid_t> start(const ProcessRequest& request, ExitHandler onExit) = 0;

    // Runs the child to its end on the calling thread. With a time limit, a child still running
    // then is ended (SIGTERM, then SIGKILL) and the result is marked timed out.
    virtual Expected<ProcessResult> run(const ProcessRequest& request,
                                        std::optional<double> timeLimitSeconds) = 0;

    // Starts a child that outlives us: no pipes, its own session, never waited for.
    virtual Expected<pid_t> startDetached(const ProcessRequest& request) = 0;
};

}  // namespace nuvek
