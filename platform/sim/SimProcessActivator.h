#pragma once

#include <functional>
#include <set>
#include <vector>

#include "platform/ProcessActivator.h"

namespace nuvek {

// Running applications by process id; records each activation and can run a hook at that moment
// (to see what had happened before it). Main thread only.
class SimProcessActivator final : public ProcessActivator {
  public:
    [[nodiscard]] bool activate(pid_t pid) override {
        if (!applications.contains(pid)) return false;
        activated.push_back(pid);
        if (onActivate) onActivate(pid);
        return true;
    }

    std::set<pid_t> applications;
    std::vector<pid_t> activated;
    std::function<void(pid_t)> onActivate;
};

}  // namespace nuvek
