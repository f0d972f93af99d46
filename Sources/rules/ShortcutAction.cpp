/*
 * Gives each action its stored name and menu label from one table, and finds the action for a
 * stored name by searching that table.
 */
#include "rules/ShortcutAction.h"

namespace nuvek {

namespace {

struct ActionText {
    std::string_view raw;
    std::string_view shortTitle;
};

// In declaration order of ShortcutAction.
constexpr ActionText kActionTexts[] = {
    {"openApp", "打开 App"},          {"openURL", "打开网址"},        {"runShell", "Shell"},
    {"showPanel", "打开面板"},        {"showLauncher", "启动器"},     {"showSleepPanel", "睡眠"},
    {"windowPreset", "窗口"},         {"nativeFullScreen", "全屏幕"}, {"sendShortcut", "转发按键"},
    {"closeWindowSmart", "智能关闭"}, {"insertText", "输入文本"},
};
// This checks the number of rows, not their order. A new action needs its row at the same place as
// its enumerator.
static_assert(std::size(kActionTexts) == allShortcutActions.size());

}  // namespace

std::string_view rawValue(ShortcutAction action) {
    // The enumerator's value is the row index: windowPreset is 6 and reads the seventh row.
    return kActionTexts[static_cast<std::size_t>(action)].raw;
}

std::string_view shortTitle(ShortcutAction action) {
    return kActionTexts[static_cast<std::size_t>(action)].shortTitle;
}

std::optional<ShortcutAction> shortcutActionFromRaw(std::string_view raw) {
    for (ShortcutAction action : allShortcutActions) {
        if (rawValue(action) == raw) return action;
    }
    return std::nullopt;
}

}  // namespace nuvek
