#pragma once

#include <vector>

#include "launcher/LauncherApp.h"

namespace nuvek {

// The stored catalogue of installed applications.
struct LauncherAppIndex {
    std::vector<LauncherApp> apps;

    bool operator==(const LauncherAppIndex&) const = default;
};

}  // namespace nuvek
