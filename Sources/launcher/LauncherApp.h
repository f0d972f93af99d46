#pragma once

#include <string>

namespace nuvek {

// One installed application in the launcher's catalogue.
struct LauncherApp {
    std::string name;              // display name
    std::string bundleIdentifier;  // may be empty
    std::string path;              // the bundle's file path

    bool operator==(const LauncherApp&) const = default;
};

}  // namespace nuvek
