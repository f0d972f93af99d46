/*
 * Drives the action menu of one rule from end to end: modelWith puts the rule into an AppModel and
 * gives it to a new ActionMenu, an entry is found by its titles and triggered, and the rule is
 * then read back from the model. The tests depend on the exact Chinese titles, both to find
 * entries and as expected values. modelWith has to run before buildMenu or choose, because it
 * creates the view they use.
 */
#include <gtest/gtest.h>

#include <QMenu>

#include "rules/MakerSite.h"
#include "support/ui/UiFixture.h"
#include "ui/ActionMenu.h"

namespace nuvek::test {
namespace {

// Holds the rule and the menu view for one test. Each call of modelWith replaces both, so a test
// can start again with another rule, and choose then acts on the latest model.
class Menu : public UiFixture {
  protected:
    AppModel& modelWith(ShortcutItem item) {
        item_ = std::move(item);
        AppModel& m = modelWithRules({item_});
        menuView_ = std::make_unique<ActionMenu>(m);
        menuView_->setItem(item_);
        return m;
    }
    // Walks down the submenus along a path of titles. For "窗口管理 > 窗口居中" the first part finds the
    // entry whose submenu is searched next, and the second part is the result. A title that is not
    // there, or a part before the last without a submenu, gives nullptr.
    static QAction* entry(QMenu& menu, const QString& path) {
        QMenu* current = &menu;
        // The separator is " > " because titles themselves contain " / ", as in "打开 App / 文件 /
        // 文件夹".
        const QStringList parts = path.split(QStringLiteral(" > "));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            QAction* found = nullptr;
            for (QAction* action : current->actions()) {
                // The search does not stop at a match, so of several entries with the same title
                // the last one counts.
                if (action->text() == parts[i]) found = action;
            }
            if (!found) return nullptr;
            if (i + 1 == parts.size()) return found;
            current = found->menu();
            if (!current) return nullptr;
        }
        return nullptr;
    }
    static QStringList titles(QMenu& menu) {
        QStringList list;
        for (QAction* action : menu.actions())
            list << (action->isSeparator() ? "-" : action->text());
        return list;
    }
    // Builds a fresh menu for each choice, so the entries reflect the model as it is now. The
    // assertion ends only this helper: after a failure the calling test goes on, with the rule
    // unchanged by this choice.
    void choose(const QString& path) {
        auto menu = menuView_->buildMenu();
        QAction* action = entry(*menu, path);
        ASSERT_NE(action, nullptr) << path.toStdString();
        action->trigger();
    }
    ShortcutItem item_;
    std::unique_ptr<ActionMenu> menuView_;
};

ShortcutItem openAppRule() {
    // The target is a bundle identifier rather than a web address, which the test of the web entry
    // relies on. The fixed id lets tests compare it with the selected and the capturing item.
    ShortcutItem item = makeRule("打开 微信", "W", {"command"}, ShortcutAction::openApp,
                                 "bundle:com.tencent.xinWeChat");
    item.id = "rule";
    return item;
}

TEST_F(Menu, ClosedControlShowsTheActionsIconAndTitle) {
    ShortcutItem item = openAppRule();
    const std::pair<ShortcutAction, const char*> icons[] = {
        {ShortcutAction::openApp, "app.badge"},
        {ShortcutAction::openURL, "safari"},
        {ShortcutAction::runShell, "terminal"},
        {ShortcutAction::showPanel, "sidebar.leading"},
        {ShortcutAction::showLauncher, "magnifyingglass.circle"},
        {ShortcutAction::showSleepPanel, "moon.zzz.fill"},
        {ShortcutAction::windowPreset, "rectangle.on.rectangle"},
        {ShortcutAction::nativeFullScreen, "arrow.up.left.and.arrow.down.right"},
        {ShortcutAction::sendShortcut, "keyboard"},
        {ShortcutAction::closeWindowSmart, "xmark.square"},
        {ShortcutAction::insertText, "text.cursor"},
    };
    AppModel& m = modelWith(item);
    // A view of its own, given the same item again after each change of action, so one view has to
    // refresh its icon every time.
    ActionMenu view(m);
    for (const auto& [action, icon] : icons) {
        item.action = action;
        view.setItem(item);
        EXPECT_EQ(symbolOf(&view), icon);
        EXPECT_EQ(ActionMenu::title(item).toStdString(), shortTitle(action));
    }
    // The scope "常用脚本" takes the place of the action's short title, but the icon still follows the
    // action.
    item.scope = "常用脚本";
    item.action = ShortcutAction::runShell;
    view.setItem(item);
    EXPECT_EQ(ActionMenu::title(item), "常用脚本");
    EXPECT_EQ(symbolOf(&view), "terminal");
}

TEST_F(Menu, OpenMenuTree) {
    modelWith(openAppRule());
    auto menu = menuView_->buildMenu();
    EXPECT_EQ(titles(*menu), (QStringList{"打开 App / 文件 / 文件夹", "打开网址", "-", "窗口管理",
                                          "发送快捷键...", "常用脚本"}));
    QMenu* open = entry(*menu, "打开 App / 文件 / 文件夹")->menu();
    EXPECT_EQ(titles(*open),
              (QStringList{"运行中的程序", "应用程序目录", "-", "从系统文件里选择..."}));
    EXPECT_EQ(titles(*entry(*menu, "窗口管理")->menu()),
              (QStringList{"1/2 左分屏", "1/2 右分屏", "1/2 上分屏", "1/2 下分屏", "1/4 左上分屏",
                           "1/4 右上分屏", "1/4 左下分屏", "1/4 右下分屏", "窗口化全屏", "窗口居中",
                           "窗口最小化", "全屏幕（整个屏幕）"}));
    EXPECT_EQ(
        titles(*entry(*menu, "常用脚本")->menu()),
        (QStringList{"打开 Emoji 与符号", "切换麦克风", "打开启动器", "休眠", "息屏", "保持唤醒"}));
    // Paths and the symbol each entry carries, from the top level and from three of its submenus.
    const std::pair<const char*, const char*> symbols[] = {
        {"打开网址", "safari"},
        {"发送快捷键...", "keyboard.badge.ellipsis"},
        {"打开 App / 文件 / 文件夹 > 从系统文件里选择...", "folder.badge.plus"},
        {"窗口管理 > 1/2 左分屏", "rectangle.lefthalf.filled"},
        {"窗口管理 > 1/4 右下分屏", "square.grid.2x2.fill"},
        {"窗口管理 > 窗口居中", "scope"},
        {"窗口管理 > 窗口最小化", "minus.rectangle"},
        {"常用脚本 > 息屏", "display"},
        {"常用脚本 > 保持唤醒", "bolt.fill"},
    };
    for (const auto& [path, symbol] : symbols) {
        QAction* action = entry(*menu, QString::fromUtf8(path));
        ASSERT_NE(action, nullptr) << path;
        EXPECT_EQ(symbolOf(action), symbol) << path;
    }
}

TEST_F(Menu, RunningApplicationsAreCappedAtFourteen) {
    AppModel& m = modelWith(openAppRule());
    // Twenty applications with distinct identifiers and names, from "应用 A" to "应用 T".
    for (int i = 0; i < 20; ++i) {
        RunningApplication app;
        app.bundleIdentifier = "com.example.app" + std::to_string(i);
        app.localizedName = "应用 " + std::string(1, char('A' + i));
        workspace->addRunning(app);
    }
    // With fewer than fourteen choices the size check below would say nothing about the cap, so
    // the supply is checked first.
    ASSERT_GE(m.runningAppChoices().size(), 20u);
    auto menu = menuView_->buildMenu();
    // The first entry of the open submenu is "运行中的程序", whose own submenu lists the applications in
    // the order of runningAppChoices.
    QMenu* running = entry(*menu, "打开 App / 文件 / 文件夹")->menu()->actions()[0]->menu();
    ASSERT_EQ(running->actions().size(), 14);
    EXPECT_EQ(running->actions()[0]->text().toStdString(), m.runningAppChoices()[0].name);
    EXPECT_EQ(symbolOf(running->actions()[0]), "app.badge");

    // Choosing an application rewrites the name, scope and note as well as the action, with the
    // name made of "打开 " and the application's name.
    running->actions()[0]->trigger();
    const ShortcutItem& rule = m.items->front();
    EXPECT_EQ(rule.action, ShortcutAction::openApp);
    EXPECT_EQ(rule.name, "打开 " + m.runningAppChoices()[0].name);
    EXPECT_EQ(rule.scope, "App");
    EXPECT_EQ(rule.note, "运行中 App");
}

TEST_F(Menu, WebAddressKeepsAnAddressAndOtherwiseUsesTheSetupPage) {
    AppModel& m = modelWith(openAppRule());
    choose("打开网址");
    EXPECT_EQ(m.items->front().action, ShortcutAction::openURL);
    // The old target was a bundle identifier, which is no address to keep, so the setup page takes
    // its place. The rule's name stays as it was.
    EXPECT_EQ(m.items->front().target, kSetupPageURL);
    EXPECT_EQ(m.items->front().name, "打开 微信");
    EXPECT_EQ(m.items->front().scope, "全部应用");
    EXPECT_EQ(m.items->front().note, "网页链接");

    ShortcutItem web = openAppRule();
    // A plain http address whose host has no dot still counts as an address and must survive the
    // choice.
    web.target = "http://intranet/wiki";
    AppModel& m2 = modelWith(web);
    choose("打开网址");
    EXPECT_EQ(m2.items->front().target, "http://intranet/wiki");
    EXPECT_EQ(*m2.selectedID, "rule");
}

TEST_F(Menu, WindowFullScreenAndScriptPresets) {
    // A menu path and the fields the rule must have after it is chosen. The path is a QString for
    // entry, the others are std::string like the rule's fields.
    struct Case {
        QString path;
        ShortcutAction action;
        std::string target;
        std::string name;
        std::string scope;
        std::string note;
    };
    const Case cases[] = {
        {"常用脚本 > 打开 Emoji 与符号", ShortcutAction::sendShortcut, "⌃ ⌘ Space",
         "打开 Emoji 与符号", "常用脚本", "打开系统 Emoji 与符号面板。"},
        {"常用脚本 > 切换麦克风", ShortcutAction::runShell, "plugin:mic-toggle.sh", "切换麦克风",
         "常用脚本", "Studio Display / DJI 麦克风切换。"},
        {"常用脚本 > 打开启动器", ShortcutAction::showLauncher, "", "打开启动器", "常用脚本",
         "打开 App 启动器。"},
        {"常用脚本 > 休眠", ShortcutAction::runShell,
         "osascript -e 'tell application \"System Events\" to sleep'", "休眠", "常用脚本",
         "让 Mac 进入睡眠。"},
        {"常用脚本 > 息屏", ShortcutAction::runShell, "pmset displaysleepnow", "息屏", "常用脚本",
         "立即关闭屏幕，不退出 App。"},
        {"常用脚本 > 保持唤醒", ShortcutAction::showSleepPanel, "sleep-panel", "保持唤醒",
         "常用脚本", "打开睡眠管理，选择不睡机时长。"},
    };
    for (const Case& c : cases) {
        // A new model for each case, so every preset starts from the open-app rule and no field
        // can be right merely because an earlier case set it.
        AppModel& m = modelWith(openAppRule());
        choose(c.path);
        const ShortcutItem& rule = m.items->front();
        EXPECT_EQ(rule.action, c.action) << c.path.toStdString();
        EXPECT_EQ(rule.target, c.target) << c.path.toStdString();
        EXPECT_EQ(rule.name, c.name);
        EXPECT_EQ(rule.scope, c.scope);
        EXPECT_EQ(rule.note, c.note);
        EXPECT_EQ(*m.selectedID, "rule");
        // The presets use four different actions, but their common scope gives all of them the
        // same closed title.
        EXPECT_EQ(ActionMenu::title(rule), "常用脚本");
    }

    AppModel& m = modelWith(openAppRule());
    auto menu = menuView_->buildMenu();
    QMenu* windows = entry(*menu, "窗口管理")->menu();
    // Both choices come from one menu, so the second acts on a rule the first has already changed
    // and must overwrite its action, target, name and note.
    windows->actions()[0]->trigger();
    EXPECT_EQ(m.items->front().target, "leftHalf");
    EXPECT_EQ(m.items->front().name, "1/2 左分屏");
    EXPECT_EQ(m.items->front().scope, "窗口");
    EXPECT_EQ(m.items->front().note, "窗口管理");
    windows->actions().back()->trigger();
    EXPECT_EQ(m.items->front().action, ShortcutAction::nativeFullScreen);
    EXPECT_EQ(m.items->front().target, "entireScreen");
    // The rule's name is shorter than the entry's title, "全屏幕（整个屏幕）".
    EXPECT_EQ(m.items->front().name, "全屏");
    EXPECT_EQ(m.items->front().note, "原生全屏幕");
}

TEST_F(Menu, SendShortcutOpensTheCaptureAndFileChoiceAsksForAPanel) {
    AppModel& m = modelWith(openAppRule());
    int panels = 0;
    // The handler only counts the requests and ignores its second argument, so no file is chosen
    // and the rule gets no new target from it.
    m.openPanelHandler = [&](const OpenPanelRequest&, auto) { ++panels; };
    // This entry does not finish the change: it puts the model into capture for the rule's id, and
    // the shortcut is still to be pressed.
    choose("发送快捷键...");
    EXPECT_TRUE(m.isCapturingShortcutAction());
    EXPECT_EQ(*m.shortcutActionCaptureItemID, "rule");
    EXPECT_EQ(*m.statusMessage, "正在捕捉要发送的快捷键。");
    choose("打开 App / 文件 / 文件夹 > 从系统文件里选择...");
    EXPECT_EQ(panels, 1);
}

}  // namespace
}  // namespace nuvek::test
