#pragma once

#include <sys/types.h>

namespace nuvek {

// Tells whether a process still runs, without disturbing it.
class ProcessProbe {
  public:
    virtual ~ProcessProbe() = default;
    // False for ids below 1 and whenever the question cannot be answered.
    [[nodiscard]] virtual bool isRunning(pid_t pid) const = 0;
};

}  // namespace nuvek
