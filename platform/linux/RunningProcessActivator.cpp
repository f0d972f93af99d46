/*
 * Answers an activation request with the shared probe's verdict on whether the pid is running.
 */
#include "platform/linux/RunningProcessActivator.h"

#include <utility>

namespace nuvek {

RunningProcessActivator::RunningProcessActivator(std::shared_ptr<const ProcessProbe> probe)
    : probe_(std::move(probe)) {}

bool RunningProcessActivator::activate(pid_t pid) {
    return probe_->isRunning(pid);
}

}  // namespace nuvek
