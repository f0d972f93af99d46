#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/AppUpdateManifest.h"
#include "shell/AppUpdaterError.h"

namespace nuvek {

// The bundle identifier a bundle without one runs as.
inline constexpr std::string_view kDefaultBundleIdentifier = "cn.vorn.nuvek.hotkeys";

// Where a package may come from: HTTPS (the scheme exactly as written), the update domain or
// "www." before it (exact text, any port), and a path under "/mac/" that no "." or ".."
// segment leads out of. Checked for the manifest's
// address and again for every redirect of the download.
std::optional<AppUpdaterError> checkPackageAddress(std::string_view url,
                                                   const std::string& updateDomain);

// The manifest's checks, in order, stopping at the first failure: schema 1, the running
// application's bundle identifier, the package address, a digest of 64 hexadecimal digits.
std::optional<AppUpdaterError> validateManifest(const AppUpdateManifest& manifest,
                                                std::string_view runningBundleIdentifier,
                                                const std::string& updateDomain);

}  // namespace nuvek
