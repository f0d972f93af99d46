#pragma once

#include <optional>
#include <string>

namespace nuvek {

// One tile of the window switcher's overlay: a window (or a windowless application) as the
// overlay shows it. Identified by `id`.
struct ClassicTabSwitcherAppSnapshot {
    std::string id;
    std::string name;                 // the application's name, else "App"
    std::string bundleIdentifier;     // else "pid:" and the process id
    std::optional<std::string> path;  // the application bundle's path, when it has one
    std::string windowTitle;
    bool isMinimized = false;
    bool isHidden = false;

    bool operator==(const ClassicTabSwitcherAppSnapshot&) const = default;
};

}  // namespace nuvek
