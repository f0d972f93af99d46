#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "launcher/LauncherApp.h"

namespace nuvek {

// Where applications may and may not be uninstalled from.
struct UninstallLocations {
    std::filesystem::path systemRoot;    // "/": its System/Applications and System/Library
    std::filesystem::path applications;  // "/Applications"
    std::filesystem::path home;          // its Applications folder counts too
    std::filesystem::path ownBundle;     // this program, never uninstalled by itself
};

// A path under the shared Applications folder or the user's own, sub-folders included.
bool isLocalUserAppPath(const std::filesystem::path& path, const UninstallLocations& locations);

// Why the application must not be uninstalled (for the status line), or nothing when it may:
// not a bundle, part of the system, this program, outside the Applications folders, or gone.
std::optional<std::string> uninstallBlockReason(const LauncherApp& app,
                                                const UninstallLocations& locations);

}  // namespace nuvek
