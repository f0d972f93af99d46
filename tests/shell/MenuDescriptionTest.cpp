// The main menu and the status menu against their tables, entry by entry.

#include <gtest/gtest.h>

#include "shell/MenuDescription.h"

namespace nuvek {
namespace {

using Item = MenuDescription::Item;
using A = MenuAction;

// Builds an expected item with the defaults of a plain entry: no key, no modifiers. The check mark
// is not a parameter; a test that needs it sets it afterwards.
Item entry(std::string title, A action, std::string key = "", bool command = false,
           bool shift = false) {
    return Item{.title = std::move(title),
                .action = action,
                .keyEquivalent = std::move(key),
                .command = command,
                .shift = shift};
}

TEST(MenuDescriptionTest, MainMenuHasTheFourMenusWithTheirEntriesInOrder) {
    // The menus are compared as a whole, so a missing separator, another order or a changed
    // modifier fails. Redo expects a capital "Z" together with shift, undo a small "z" without it.
    // The panel entry has the command flag but no key, unlike its counterpart in the status menu.
    const std::vector<MenuDescription> expected{
        {"云杉工坊",
         {entry("设置...", A::showSettings, ",", true), entry("检查更新...", A::checkForUpdates),
          entry("打开 App 启动器", A::showLauncher),
          entry("打开快捷键面板", A::showWindow, "", true),
          entry("打开快捷短语", A::showPhraseWindow), Item::separator(),
          entry("退出 云杉工坊", A::quit, "q", true)},
         false},
        {"文件", {entry("关闭窗口", A::closeWindow, "w", true)}, false},
        {"编辑",
         {entry("撤销", A::undo, "z", true), entry("重做", A::redo, "Z", true, true),
          Item::separator(), entry("剪切", A::cut, "x", true), entry("复制", A::copy, "c", true),
          entry("粘贴", A::paste, "v", true), Item::separator(),
          entry("全选", A::selectAll, "a", true)},
         false},
        {"窗口",
         {entry("最小化", A::miniaturize, "m", true), entry("缩放", A::zoom), Item::separator(),
          entry("全部置于前面", A::arrangeInFront)},
         true},
    };
    EXPECT_EQ(mainMenuDescription("云杉工坊"), expected);
}

TEST(MenuDescriptionTest, ApplicationActionsTargetTheDelegateAndEditingTheFocusedControl) {
    for (const auto& menu : mainMenuDescription("云杉工坊")) {
        for (const auto& item : menu.items) {
            // Separators carry no action, and the next line reads the value.
            if (!item.action) continue;
            // The menu alone decides: every action under 编辑 and 窗口 must be a system action and
            // none elsewhere, so closing the window, which sits under 文件, is not one.
            EXPECT_EQ(isSystemAction(*item.action), menu.title == "编辑" || menu.title == "窗口")
                << item.title;
        }
    }
}

TEST(MenuDescriptionTest, StatusMenuFollowsPauseAndLoginState) {
    struct Case {
        bool paused;
        bool login;
        std::string pauseTitle;
    };
    // The pause entry names what a click will do, not the present state: while paused it offers
    // 启用. The login entry keeps its title and shows its state by the check mark.
    for (const Case& c :
         {Case{false, false, "暂停后台快捷键"}, Case{true, true, "启用后台快捷键"}}) {
        Item login = entry("开机自动启动", A::toggleLoginItem);
        login.checked = c.login;
        // The status menu has no title of its own, hence the empty first value.
        const MenuDescription expected{
            "",
            {entry("打开 App 启动器", A::showLauncher), entry("打开快捷键面板", A::showWindow),
             entry("打开快捷短语", A::showPhraseWindow), entry("打开系统状态", A::showSystemStatus),
             entry("设置...", A::showSettings), entry("检查更新...", A::checkForUpdates),
             Item::separator(), entry(c.pauseTitle, A::togglePaused),
             entry("重新检测快捷键", A::reloadHotkeys),
             entry("打开辅助功能授权", A::openAccessibility), login,
             entry("打开配置文件", A::openConfig), Item::separator(),
             entry("退出", A::quit, "q", true)},
            false};
        EXPECT_EQ(statusMenuDescription(c.paused, c.login), expected);
    }
}

}  // namespace
}  // namespace nuvek
