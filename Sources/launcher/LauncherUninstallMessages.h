#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "launcher/LauncherUninstallResidual.h"
#include "platform/Alerts.h"

namespace nuvek {

// The question before anything is touched: what will happen, whether the application is quit
// first, and whether leftovers were found.
AlertRequest uninstallConfirmation(std::string_view appName, std::size_t runningCount,
                                   std::size_t residualCount);

// The second question, after the bundle is gone: whether the listed leftovers go too. Keeping
// them is the default answer's meaning, never a silent clean-up.
AlertRequest residualCleanupConfirmation(std::string_view appName, std::string listText);

// The last status of an uninstall that moved the bundle. Leftovers that could not be moved are
// named (the first three, as "~" paths), so that a failure never reads as the user's choice.
std::string uninstallFinishedStatus(std::string_view appName, bool residualsFound,
                                    const LauncherResidualCleanup& cleanup);

}  // namespace nuvek
