#pragma once

#include <memory>

#include "platform/ProcessActivator.h"
#include "platform/ProcessProbe.h"

namespace nuvek {

// Linux desktops give one program no dependable way to bring another one forward (focus-stealing
// prevention refuses it), so this only answers whether the process still runs; the program that
// is asked to come forward raises its own window when it reads the request.
class RunningProcessActivator final : public ProcessActivator {
  public:
    explicit RunningProcessActivator(std::shared_ptr<const ProcessProbe> probe);
    [[nodiscard]] bool activate(pid_t pid) override;

  private:
    std::shared_ptr<const ProcessProbe> probe_;
};

}  // namespace nuvek
