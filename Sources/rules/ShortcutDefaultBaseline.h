#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/UserDefaults.h"
#include "rules/ShortcutItem.h"

namespace nuvek {

// Which version of the built-in rule set the stored rules have been brought to, and the
// one-time rewrite of the built-in rules of older versions.
struct ShortcutDefaultBaseline {
    ShortcutDefaultBaseline() = delete;

    static constexpr std::string_view versionDefaultsKey = "shortcutDefaultBaselineVersionV1";
    static constexpr std::int64_t currentVersion = 2;
    // The built-in launcher rule's note.
    static constexpr std::string_view launcherNote = "⌘ Space：打开云杉启动器。";

    // The stored version; missing, or stored with another type, reads as 0.
    static std::int64_t storedVersion(const UserDefaults& defaults);
    static void recordCurrentVersion(UserDefaults& defaults);

    // Removes the retired armory rule, moves the old panel rule to its new combination and
    // settles the launcher rule's scope and note. True when any rule was removed or changed.
    [[nodiscard]] static bool migrateLegacyDefaults(std::vector<ShortcutItem>& items);

    // Each gives the rule's enabled flag when the rule is exactly that old built-in rule, false
    // otherwise; a disabled one is therefore left alone.
    static bool isLegacyNuvekArmoryDefault(const ShortcutItem& item);
    static bool isLegacyShortcutPanelDefault(const ShortcutItem& item);
};

}  // namespace nuvek
