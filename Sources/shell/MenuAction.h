#pragma once

namespace nuvek {

// What a menu item or status item does when chosen. The first group is the application's own
// actions; the second goes to whatever has the keyboard focus (or the front window).
enum class MenuAction {
    showWindow,
    showLauncher,
    showPhraseWindow,
    showSystemStatus,
    showSettings,
    checkForUpdates,
    closeWindow,
    togglePaused,
    reloadHotkeys,
    openAccessibility,
    openConfig,
    toggleLoginItem,
    quit,
    // the focused control and the front window
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    miniaturize,
    zoom,
    arrangeInFront,
};

// True for the actions that go to the focused control or the front window, not to the
// application delegate.
constexpr bool isSystemAction(MenuAction action) {
    return action >= MenuAction::undo;
}

}  // namespace nuvek
