/*
 * Pins down the words and symbols that the interface derives from module keys and shortcut rules.
 * Small tables pair an input with the exact expected text, so a change of wording or of precedence
 * shows up as one failing row. The functions under test take plain values, and no model, widget or
 * event loop is involved. Many rows are near misses, such as a stray space or another letter case,
 * that show which comparisons are exact and which are lenient.
 */
#include <gtest/gtest.h>

#include "support/ui/UiFixture.h"
#include "ui/ModuleVocabulary.h"
#include "ui/ShortcutTableText.h"
#include "ui/SystemSymbols.h"

namespace nuvek::test {
namespace {

// Builds a rule from the fields these tables vary; the id is the same for every rule, so it cannot
// tell two of them apart.
ShortcutItem rule(ShortcutAction action, std::string scope, std::string target,
                  std::string name = "规则") {
    ShortcutItem item;
    item.id = "r";
    item.name = std::move(name);
    item.action = action;
    item.scope = std::move(scope);
    item.target = std::move(target);
    return item;
}

TEST(ModuleVocabulary, TitlesAndSymbolsOfModuleKeys) {
    EXPECT_EQ(moduleTitle("内置插件"), "脚本插件");
    EXPECT_EQ(moduleTitle("系统状态"), "系统状态");
    EXPECT_EQ(moduleTitle(""), "");
    // The last two keys, one of them empty, share the plain grid symbol.
    const std::pair<const char*, const char*> icons[] = {
        {"插件中心", "puzzlepiece.extension.fill"},
        {"功能快捷键", "command"},
        {"App 启动器", "magnifyingglass"},
        {"快捷短语", "quote.bubble"},
        {"关于", "info.circle"},
        {"内置插件", "puzzlepiece.extension"},
        {"滚动手感", "scroll"},
        {"系统状态", "speedometer"},
        {"一键部署", "square.grid.2x2"},
        {"", "square.grid.2x2"},
    };
    for (const auto& [key, icon] : icons) {
        EXPECT_EQ(moduleIcon(key), icon) << key;
        // A symbol name that SystemSymbols does not know would fail here even if the table above
        // agreed with it.
        EXPECT_TRUE(SystemSymbols::has(moduleIcon(key))) << key;
    }
}

TEST(ModuleVocabulary, LauncherManagedAppShortcuts) {
    struct Case {
        ShortcutItem item;
        bool managed;
    };
    // Only openApp rules can be managed, and an empty target still counts. System settings are
    // left out either by scope or by bundle id, which is matched after trimming and without regard
    // to case.
    const Case cases[] = {
        {rule(ShortcutAction::openApp, "全部应用", "bundle:com.tencent.xinWeChat"), true},
        {rule(ShortcutAction::openApp, "系统设置", "bundle:com.tencent.xinWeChat"), false},
        {rule(ShortcutAction::openApp, "App", "  COM.APPLE.SYSTEMPREFERENCES \n"), false},
        {rule(ShortcutAction::openApp, "App", "/System/Applications/Apps.app"), false},
        {rule(ShortcutAction::openApp, "App", ""), true},
        {rule(ShortcutAction::openURL, "App", "https://example.com"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isLauncherManagedAppShortcut(c.item), c.managed) << c.item.scope << c.item.target;
    }
}

TEST(ShortcutTableText, ModuleOfARule) {
    struct Case {
        ShortcutItem item;
        const char* module;
    };
    // The scope is compared exactly here: "常用脚本" decides the module before the action does, while
    // the same word with a trailing space falls through to the action and gives "快捷短语". A
    // "plugin:" target likewise outranks insertText.
    const Case cases[] = {
        {rule(ShortcutAction::insertText, "常用脚本", ""), "功能快捷键"},
        {rule(ShortcutAction::showSleepPanel, "常用脚本", ""), "功能快捷键"},
        {rule(ShortcutAction::insertText, "常用脚本 ", ""), "快捷短语"},
        {rule(ShortcutAction::showSleepPanel, "插件", ""), "关于"},
        {rule(ShortcutAction::insertText, "App", "plugin:x.sh"), "内置插件"},
        {rule(ShortcutAction::runShell, "脚本", "echo"), "内置插件"},
        {rule(ShortcutAction::insertText, "App", "你好"), "快捷短语"},
        {rule(ShortcutAction::openApp, "App", "bundle:com.example"), "App 启动器"},
        {rule(ShortcutAction::openApp, "系统工具", "bundle:com.example"), "功能快捷键"},
        {rule(ShortcutAction::windowPreset, "窗口", "leftHalf"), "功能快捷键"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortcutModule(c.item), c.module) << c.item.scope << "/" << c.item.target;
    }
}

TEST(ShortcutTableText, CategoryTags) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "全局可用"},       {"   ", "全局可用"},  {"全部应用", "全局可用"},
        {" 系统辅助 ", "系统"}, {"系统工具", "系统"}, {"  窗口\n", "窗口"},
    };
    // Unlike the module lookup, the tag trims the scope first, so three blanks count as an empty
    // scope and give "全局可用".
    for (const auto& [scope, tag] : cases) {
        EXPECT_EQ(shortcutCategoryTag(rule(ShortcutAction::openApp, scope, "")), tag) << scope;
    }
}

TEST(ShortcutTableText, Descriptions) {
    const std::string keep = "；已运行时切到前台，当前已在前台时隐藏。";
    // A leading "打开" is taken off the name before the sentence adds its own, so "打开 微信" gives
    // "打开微信", and a name with nothing left becomes "这个 App". System settings win by bundle id or
    // by name, even over the path /tmp/a.txt. Web rules show just the host, so an address without
    // one gets the general text. Window presets are case-sensitive: "LeftHalf" is not recognised,
    // "leftHalf" is.
    const std::pair<ShortcutItem, std::string> cases[] = {
        {rule(ShortcutAction::openApp, "App", "bundle:com.tencent.xinWeChat", "打开 微信"),
         "打开微信" + keep},
        {rule(ShortcutAction::openApp, "App", "bundle:com.example", ""), "打开这个 App" + keep},
        {rule(ShortcutAction::openApp, "App", "bundle:com.example", "打开"), "打开这个 App" + keep},
        {rule(ShortcutAction::openApp, "App", "~/Documents", "打开文稿"),
         "打开 文稿 文件或文件夹。"},
        {rule(ShortcutAction::openApp, "App", "/Applications/Safari.app", "打开Safari"),
         "打开Safari" + keep},
        {rule(ShortcutAction::openApp, "App", "BUNDLE:COM.APPLE.SYSTEMSETTINGS", "x"),
         "打开系统设置。"},
        {rule(ShortcutAction::openApp, "App", "/tmp/a.txt", "去系统设置"), "打开系统设置。"},
        {rule(ShortcutAction::sendShortcut, "", ""), "向当前 App 发送 预设按键。"},
        {rule(ShortcutAction::sendShortcut, "", " ⌃ ⌘ Space "), "打开 Emoji 和符号面板。"},
        {rule(ShortcutAction::sendShortcut, "", "⌘ + C", "打开 EMOJI"), "打开 Emoji 和符号面板。"},
        {rule(ShortcutAction::sendShortcut, "", " ⌘ + C "), "向当前 App 发送 ⌘ + C。"},
        {rule(ShortcutAction::openURL, "", "not a url"), "打开网页。"},
        {rule(ShortcutAction::openURL, "", "mailto:a@b.c"), "打开网页。"},
        {rule(ShortcutAction::openURL, "", "https://www.example.com/x"),
         "打开 www.example.com 网页。"},
        {rule(ShortcutAction::windowPreset, "", "LeftHalf"), "调整当前窗口位置。"},
        {rule(ShortcutAction::windowPreset, "", "leftHalf"), "把当前窗口放到屏幕左半边。"},
        {rule(ShortcutAction::windowPreset, "", "center"), "把当前窗口移到屏幕中间。"},
        {rule(ShortcutAction::runShell, "", "ls"), "运行一段本机命令。"},
        {rule(ShortcutAction::showLauncher, "", ""), "打开 App 启动器，可搜索 App、计算和网页。"},
        {rule(ShortcutAction::closeWindowSmart, "", ""),
         "浏览器关闭当前标签页；其他 App 关闭当前窗口。"},
    };
    for (const auto& [item, text] : cases) {
        EXPECT_EQ(shortcutDescription(item), text) << item.name << " / " << item.target;
    }
}

}  // namespace
}  // namespace nuvek::test
