#pragma once

#include <cstdint>
#include <string>

namespace nuvek {

// One application as the window switcher's overlay shows it.
struct ClassicTabSwitcherAppSnapshot {
    std::int32_t processIdentifier = 0;
    std::string bundleIdentifier;
    std::string name;

    bool operator==(const ClassicTabSwitcherAppSnapshot&) const = default;
};

}  // namespace nuvek
