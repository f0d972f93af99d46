#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "switcher/ClassicTabSwitcherAppSnapshot.h"

namespace nuvek {

// What the window switcher's overlay shows: a session's tiles with the selection, a short
// message instead of tiles, or nothing.
struct ClassicTabSwitcherHUDState {
    bool isVisible = false;
    std::vector<ClassicTabSwitcherAppSnapshot> apps;
    std::int64_t selectedIndex = 0;
    std::optional<std::string> message;

    static ClassicTabSwitcherHUDState hidden() { return {}; }

    bool operator==(const ClassicTabSwitcherHUDState&) const = default;
};

}  // namespace nuvek
