#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "rules/HashCombine.h"

namespace nuvek {

// The hot key of an application as the launcher shows it: the enabled open-app rule that opens
// it.
struct LauncherAppShortcut {
    std::string itemID;  // id of the rule
    std::string name;    // name of the rule
    std::string hotkey;  // the rule's combination as display text

    bool operator==(const LauncherAppShortcut&) const = default;
};

}  // namespace nuvek

template <>
struct std::hash<nuvek::LauncherAppShortcut> {
    std::size_t operator()(const nuvek::LauncherAppShortcut& shortcut) const noexcept {
        std::size_t seed = 0;
        for (const std::string* field : {&shortcut.itemID, &shortcut.name, &shortcut.hotkey}) {
            nuvek::hashCombine(seed, std::hash<std::string>{}(*field));
        }
        return seed;
    }
};
