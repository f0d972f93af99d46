#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/MenuAction.h"

namespace nuvek {

// A menu as plain values: what the Qt adapter renders and what tests compare. Key equivalents
// use the primary modifier ("Command"; Ctrl on Linux).
struct MenuDescription {
    struct Item {
        bool isSeparator = false;
        std::string title;
        std::optional<MenuAction> action;
        std::string keyEquivalent;  // e.g. "q", "Z" (empty: none)
        bool command = false;       // the primary modifier is part of the equivalent
        bool shift = false;
        bool checked = false;

        static Item separator() { return Item{.isSeparator = true}; }
        bool operator==(const Item&) const = default;
    };

    std::string title;
    std::vector<Item> items;
    bool isWindowsMenu = false;  // the menu that lists and arranges windows

    bool operator==(const MenuDescription&) const = default;
};

// The application's main menu bar, menu by menu.
std::vector<MenuDescription> mainMenuDescription(const std::string& appDisplayName);

// The status item's menu, rebuilt whenever the pause or login state may have changed.
MenuDescription statusMenuDescription(bool isPaused, bool launchAtLoginEnabled);

}  // namespace nuvek
