#pragma once

#include "platform/ProcessProbe.h"

namespace nuvek {

// Asks the kernel with signal 0 (nothing is delivered); any failure, a refusal included, counts
// as gone. A process that has ended but whose parent has not collected it yet (a zombie) answers
// signal 0 all the same, so its state in /proc is read too: it has ended.
class SignalProcessProbe final : public ProcessProbe {
  public:
    [[nodiscard]] bool isRunning(pid_t pid) const override;
};

}  // namespace nuvek
