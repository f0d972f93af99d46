#pragma once

#include <map>
#include <vector>

#include "platform/ProcessRunner.h"

namespace nuvek::test {

// Child processes that end when the test says, with the result it gives; or that cannot start.
class HeldProcessRunner final : public ProcessRunner {
  public:
    Expected<pid_t> start(const ProcessRequest& request, ExitHandler onExit) override {
        if (startError) return *startError;
        requests.push_back(request);
        const pid_t pid = nextPid++;
        running[pid] = std::move(onExit);
        return pid;
    }
    Expected<ProcessResult> run(const ProcessRequest&, std::optional<double>) override {
        return Error{"not here", 1};
    }
    Expected<pid_t> startDetached(const ProcessRequest&) override { return Error{"not here", 1}; }

    // The oldest running child ends with this status and output.
    void finish(int status, std::string output) {
        auto node = running.extract(running.begin());
        ProcessResult result;
        result.terminationStatus = status;
        result.standardOutput = std::move(output);
        node.mapped()(result);
    }

    std::optional<Error> startError;
    std::vector<ProcessRequest> requests;
    std::map<pid_t, ExitHandler> running;
    pid_t nextPid = 4200;
};

}  // namespace nuvek::test
