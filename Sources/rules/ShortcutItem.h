#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rules/ShortcutAction.h"

namespace nuvek {

// One shortcut rule: a key combination bound to one action.
struct ShortcutItem {
    std::string id;
    std::string name;
    std::string scope;
    std::string key;
    std::vector<std::string> modifiers;
    ShortcutAction action = ShortcutAction::openApp;
    std::string target;
    bool enabled = false;
    std::string note;

    bool operator==(const ShortcutItem&) const = default;

    // The rule's combination as shown to the user ("Caps + ⌘ + E").
    std::string displayHotkey() const;
    // "Esc" for "Escape", any other key name unchanged.
    static std::string_view prettyKey(std::string_view key);
};

// Whether the rule belongs to the plug-in centre's list rather than the shortcut table.
bool isPluginShortcut(const ShortcutItem& item);

}  // namespace nuvek
