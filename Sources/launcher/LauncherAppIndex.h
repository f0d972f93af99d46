#pragma once

#include <string>
#include <vector>

#include "launcher/LauncherApp.h"
#include "platform/Clock.h"

namespace nuvek {

// The state of one scanned root folder when the index was written; the scanner compares these
// (as unordered sets) to decide whether the stored catalogue is still fresh.
struct LauncherRootSnapshot {
    std::string path;             // the root's text, character for character
    double modificationTime = 0;  // whole seconds since 1970, rounded half away from zero

    bool operator==(const LauncherRootSnapshot&) const = default;
};

// The stored catalogue of installed applications ("launcher-index.json").
struct LauncherAppIndex {
    static constexpr int currentVersion = 2;

    int version = currentVersion;
    Clock::WallTime generatedAt{};
    std::vector<LauncherRootSnapshot> rootSnapshots;  // in root-list order
    std::vector<LauncherApp> apps;                    // in catalogue order

    bool operator==(const LauncherAppIndex&) const = default;
};

}  // namespace nuvek
