#pragma once

#include <sys/types.h>

namespace nuvek {

// Brings the application of a given process to the front, ahead of every other application.
class ProcessActivator {
  public:
    virtual ~ProcessActivator() = default;
    // False when no running application has that process id (then nothing happens).
    [[nodiscard]] virtual bool activate(pid_t pid) = 0;
};

}  // namespace nuvek
