#pragma once

#include <memory>

#include "platform/ProcessRunner.h"

namespace nuvek {

// Child processes through posix_spawn. Each started child gets one watcher thread that reads
// both of its streams, reaps it and runs its exit handler. The runner owns those threads: its
// destruction lets go of children still running and joins every watcher.
class PosixProcessRunner final : public ProcessRunner {
  public:
    PosixProcessRunner();
    ~PosixProcessRunner() override;
    PosixProcessRunner(const PosixProcessRunner&) = delete;
    PosixProcessRunner& operator=(const PosixProcessRunner&) = delete;

    Expected<pid_t> start(const ProcessRequest& request, ExitHandler onExit) override;
    Expected<ProcessResult> run(const ProcessRequest& request,
                                std::optional<double> timeLimitSeconds) override;
    Expected<pid_t> startDetached(const ProcessRequest& request) override;

  private:
    struct Watchers;
    // Shared with the watcher threads, which hold it to their last instruction: a runner
    // destroyed from inside an exit handler leaves its own thread nothing destroyed to touch.
    std::shared_ptr<Watchers> watchers_;
};

}  // namespace nuvek
