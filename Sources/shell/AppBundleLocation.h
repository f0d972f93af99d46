#pragma once

#include <filesystem>
#include <string_view>

#include "platform/Paths.h"

namespace nuvek {

// The application's bundle folder name, everywhere it is looked for or put.
inline constexpr std::string_view appBundleName = "云杉工坊.app";

// Where the application is installed: the bundle in the Applications folder of `paths`.
std::filesystem::path installedBundlePath(const Paths& paths);

// The running application's bundle: the ".app" folder around the executable when it sits in
// "<name>.app/Contents/MacOS", otherwise the executable's own folder.
std::filesystem::path mainBundlePath(const std::filesystem::path& executableFolder);

}  // namespace nuvek
