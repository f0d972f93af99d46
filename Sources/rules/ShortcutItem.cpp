#include "rules/ShortcutItem.h"

#include "rules/HotkeyText.h"
#include "rules/TargetPrefixes.h"

namespace nuvek {

std::string ShortcutItem::displayHotkey() const {
    return displayHotkeyText(key, modifiers);
}

std::string_view ShortcutItem::prettyKey(std::string_view key) {
    return key == "Escape" ? std::string_view("Esc") : key;
}

bool isPluginShortcut(const ShortcutItem& item) {
    // The sleep panel and the microphone toggle live in the ordinary list even when they carry
    // plug-in marks.
    if (item.action == ShortcutAction::showSleepPanel) return false;
    if (item.target == "plugin:mic-toggle.sh") return false;
    if (item.scope == "插件") return true;
    if (pluginNameInTarget(item.target)) return true;
    return item.scope == "脚本";
}

}  // namespace nuvek
