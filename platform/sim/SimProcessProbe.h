#pragma once

#include <set>

#include "platform/ProcessProbe.h"

namespace nuvek {

// The processes the test says run. Main thread only.
class SimProcessProbe final : public ProcessProbe {
  public:
    [[nodiscard]] bool isRunning(pid_t pid) const override {
        ++questions;
        return pid >= 1 && running.contains(pid);
    }

    std::set<pid_t> running;
    mutable int questions = 0;
};

}  // namespace nuvek
