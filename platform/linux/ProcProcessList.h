#pragma once

#include "platform/ProcessList.h"

namespace nuvek {

// The process table read from /proc: each numeric entry's owner and the target of its "exe"
// link (" (deleted)" removed, so a copy whose program file was rebuilt is still found).
class ProcProcessList final : public ProcessList {
  public:
    std::vector<ProcessEntry> processes() const override;
    uid_t currentUser() const override;
    pid_t currentProcess() const override;
    [[nodiscard]] bool terminate(pid_t pid) override;
};

}  // namespace nuvek
