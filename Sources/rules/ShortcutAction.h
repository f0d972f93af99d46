#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace nuvek {

// What a rule does. Stored by its raw value, the case name.
enum class ShortcutAction {
    openApp,
    openURL,
    runShell,
    showPanel,
    showLauncher,
    showSleepPanel,
    windowPreset,
    nativeFullScreen,
    sendShortcut,
    closeWindowSmart,
    insertText,
};

inline constexpr std::array<ShortcutAction, 11> allShortcutActions = {
    ShortcutAction::openApp,      ShortcutAction::openURL,
    ShortcutAction::runShell,     ShortcutAction::showPanel,
    ShortcutAction::showLauncher, ShortcutAction::showSleepPanel,
    ShortcutAction::windowPreset, ShortcutAction::nativeFullScreen,
    ShortcutAction::sendShortcut, ShortcutAction::closeWindowSmart,
    ShortcutAction::insertText,
};

std::string_view rawValue(ShortcutAction action);
// Exact, case-sensitive: any other text is no action.
std::optional<ShortcutAction> shortcutActionFromRaw(std::string_view raw);
// Short label of the action menu ("打开 App", "Shell", …).
std::string_view shortTitle(ShortcutAction action);

}  // namespace nuvek
