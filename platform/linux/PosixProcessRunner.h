#pragma once

#include "platform/ProcessRunner.h"

namespace nuvek {

// Child processes through posix_spawn. Each started child gets one background thread that reads
// both of its streams and reaps it.
class PosixProcessRunner final : public ProcessRunner {
public:
    Expected<pid_t> start(const ProcessRequest& request, ExitHandler onExit) override;
    Expected<ProcessResult> run(const ProcessRequest& request,
                                std::optional<double> timeLimitSeconds) override;
    Expected<pid_t> startDetached(const ProcessRequest& request) override;
};

}  // namespace nuvek
