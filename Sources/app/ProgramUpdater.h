#pragma once

#include <memory>

#include "AppModelEnvironment.h"
#include "shell/AppUpdating.h"

namespace nuvek {

// The program's one updater: the built-in update domain over the system's certificate store,
// the platform's time-outs, real unpacking and signature checks, and the real child processes.
std::shared_ptr<AppUpdating> makeProgramUpdater(const AppModelEnvironment& environment,
                                                std::shared_ptr<ProcessRunner> processes);

}  // namespace nuvek
