#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ApplicationBundleReader.h"
#include "platform/ApplicationFolders.h"
#include "platform/Clock.h"
#include "platform/UsageMetadata.h"
#include "platform/Workspace.h"

namespace nuvek {

// What the launcher's catalogue reaches outside the process: where applications are installed,
// how a bundle and its usage are read, the time, and the applications running now. Every
// catalogue operation is handed one of these; none keeps it.
struct LauncherServices {
    using RunningApplications = std::function<std::vector<RunningApplication>()>;

    ApplicationFolders folders;
    std::shared_ptr<const ApplicationBundleReader> bundles;
    std::shared_ptr<const UsageMetadata> usage;
    std::shared_ptr<const Clock> clock;
    RunningApplications runningApplications;
};

}  // namespace nuvek
