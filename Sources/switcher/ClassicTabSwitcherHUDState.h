#pragma once

#include <optional>
#include <string>
#include <vector>

#include "switcher/ClassicTabSwitcherAppSnapshot.h"

namespace nuvek {

// What the window switcher's overlay shows.
struct ClassicTabSwitcherHUDState {
    bool isVisible = false;
    std::vector<ClassicTabSwitcherAppSnapshot> apps;
    int selectedIndex = 0;
    std::optional<std::string> message;

    static ClassicTabSwitcherHUDState hidden() { return {}; }

    bool operator==(const ClassicTabSwitcherHUDState&) const = default;
};

}  // namespace nuvek
