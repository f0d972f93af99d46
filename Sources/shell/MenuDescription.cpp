/*
 * Builds the main menu bar and the status item's menu as plain values; nothing here touches a
 * window system or runs an action. Both builders assemble their entries through the two small
 * helpers, so an entry differs from the defaults only where its call says so. State such as the
 * pause or login setting arrives as arguments and is fixed in the result, so a change needs a new
 * description.
 */
#include "shell/MenuDescription.h"

namespace nuvek {

namespace {

using Item = MenuDescription::Item;

// The defaults give an entry with no key, no modifiers and no check mark. Fields not named here,
// isSeparator and checked, keep the false of their declarations.
Item item(std::string title, MenuAction action, std::string key = "", bool command = false,
          bool shift = false) {
    return Item{.title = std::move(title),
                .action = action,
                .keyEquivalent = std::move(key),
                .command = command,
                .shift = shift};
}

// A key is required here, since the primary modifier is always set; shift stays off unless asked
// for.
Item commandItem(std::string title, MenuAction action, std::string key, bool shift = false) {
    return item(std::move(title), action, std::move(key), true, shift);
}

}  // namespace

std::vector<MenuDescription> mainMenuDescription(const std::string& appDisplayName) {
    using A = MenuAction;
    // Undo and redo share a letter and differ by shift: redo passes "Z" with shift set, undo "z"
    // without. The trailing true on the last menu sets isWindowsMenu, which stays false for the
    // others.
    return {
        MenuDescription{appDisplayName,
                        {
                            commandItem("设置...", A::showSettings, ","),
                            item("检查更新...", A::checkForUpdates),
                            item("打开 App 启动器", A::showLauncher),
                            // The modifier mask is set, but there is no key to go with it.
                            item("打开快捷键面板", A::showWindow, "", true),
                            item("打开快捷短语", A::showPhraseWindow),
                            Item::separator(),
                            commandItem("退出 " + appDisplayName, A::quit, "q"),
                        }},
        MenuDescription{"文件", {commandItem("关闭窗口", A::closeWindow, "w")}},
        MenuDescription{"编辑",
                        {
                            commandItem("撤销", A::undo, "z"),
                            commandItem("重做", A::redo, "Z", true),
                            Item::separator(),
                            commandItem("剪切", A::cut, "x"),
                            commandItem("复制", A::copy, "c"),
                            commandItem("粘贴", A::paste, "v"),
                            Item::separator(),
                            commandItem("全选", A::selectAll, "a"),
                        }},
        MenuDescription{"窗口",
                        {
                            commandItem("最小化", A::miniaturize, "m"),
                            item("缩放", A::zoom),
                            Item::separator(),
                            item("全部置于前面", A::arrangeInFront),
                        },
                        true},
    };
}

MenuDescription statusMenuDescription(bool isPaused, bool launchAtLoginEnabled) {
    using A = MenuAction;
    // Kept in a variable because item() has no parameter for the check mark.
    Item loginItem = item("开机自动启动", A::toggleLoginItem);
    loginItem.checked = launchAtLoginEnabled;
    return MenuDescription{
        "",
        {
            item("打开 App 启动器", A::showLauncher),
            item("打开快捷键面板", A::showWindow),
            item("打开快捷短语", A::showPhraseWindow),
            item("打开系统状态", A::showSystemStatus),
            item("设置...", A::showSettings),
            item("检查更新...", A::checkForUpdates),
            Item::separator(),
            item(isPaused ? "启用后台快捷键" : "暂停后台快捷键", A::togglePaused),
            item("重新检测快捷键", A::reloadHotkeys),
            item("打开辅助功能授权", A::openAccessibility),
            loginItem,
            item("打开配置文件", A::openConfig),
            Item::separator(),
            commandItem("退出", A::quit, "q"),
        }};
}

}  // namespace nuvek
