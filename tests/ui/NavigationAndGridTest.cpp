/*
 * Drives the main window's navigation bar, page router, header and footer against a real AppModel,
 * without the window around them. Control runs in a circle: a click writes to the model at once,
 * the model's change signal schedules a ModelRefresh pass, and flush() lets that pass bring the
 * widgets up to date. Tests therefore read the model straight after a click but call flush()
 * before they read a widget that has to follow the model. Each ModelRefresh is declared before the
 * views that use it, so it outlives them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "launcher/views/AppLauncherPanelView.h"
#include "phrases/views/PhrasePanelView.h"
#include "plugins/views/OneClickOptimizePanelView.h"
#include "plugins/views/PluginCenterView.h"
#include "settings/views/AboutPanelView.h"
#include "status/views/SystemStatusPanelView.h"
#include "support/ui/UiFixture.h"
#include "ui/AppTopNavigationView.h"
#include "ui/ClampedLabel.h"
#include "ui/GridHeaderView.h"
#include "ui/ModelRefresh.h"
#include "ui/ModulePlaceholder.h"
#include "ui/ShortcutGridView.h"
#include "ui/ShortcutTableView.h"
#include "ui/StatusFooterView.h"
#include "ui/SymbolView.h"
#include "ui/Theme.h"
#include "ui/TopModuleButton.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/HeaderToolIconButton.h"
#include "ui/controls/HeaderUpdateButton.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek::test {
namespace {

// Adds a ready-made window rule to the shared fixture, so that tests name only what matters to
// them.
class Views : public UiFixture {
  protected:
    // Key and modifiers are the same for every rule made here. The scope is set afterwards because
    // it is not among the arguments handed to makeRule().
    ShortcutItem shortcut(std::string name, ShortcutAction action = ShortcutAction::windowPreset,
                          std::string target = "leftHalf") {
        ShortcutItem item =
            makeRule(std::move(name), "L", {"control", "option"}, action, std::move(target));
        item.scope = "窗口";
        return item;
    }
};

TEST_F(Views, TopBarOffersTheFiveModulesAndWritesTheSelection) {
    AppModel& m = makeModel();
    ModelRefresh refresh(m.objectWillChange);
    int keepAwakeRequests = 0;
    // The bar gets the keep-awake action as a callback, so the test can count requests without a
    // sheet to present.
    AppTopNavigationView bar(m, refresh, [&] { ++keepAwakeRequests; });
    bar.resize(1120, 100);
    bar.show();

    const char* const titles[] = {"功能快捷键", "App 启动器", "快捷短语", "插件中心", "关于"};
    const char* const symbols[] = {"command", "magnifyingglass", "quote.bubble",
                                   "puzzlepiece.extension.fill", "info.circle"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(bar.moduleButtons()[i]->text(), titles[i]);
        EXPECT_EQ(symbolOf(bar.moduleButtons()[i]), symbols[i]);
        // A new model starts on the first module, so exactly that button is selected.
        EXPECT_EQ(bar.moduleButtons()[i]->isSelected(), i == 0);
    }
    EXPECT_EQ(bar.titleLabel()->text(), "功能快捷键");
    EXPECT_TRUE(bar.updateButton()->isHidden());

    QTest::mouseClick(bar.moduleButtons()[2], Qt::LeftButton);
    EXPECT_EQ(*m.selectedModuleName, "快捷短语");
    // The model already holds the new module, but title and selected button change only with the
    // refresh.
    flush();
    EXPECT_EQ(bar.titleLabel()->text(), "快捷短语");
    EXPECT_TRUE(bar.moduleButtons()[2]->isSelected());
    EXPECT_FALSE(bar.moduleButtons()[0]->isSelected());

    // A key outside the strip: no button selected, the key's own title.
    m.selectedModuleName = std::string("内置插件");
    flush();
    EXPECT_EQ(bar.titleLabel()->text(), "脚本插件");
    for (auto* button : bar.moduleButtons()) EXPECT_FALSE(button->isSelected());

    // Keep-awake: the moon keeps its symbol and turns teal; its click asks for the sheet.
    EXPECT_EQ(bar.keepAwakeButton()->tint(), Theme::muted());
    m.keepAwakeEnabled = true;
    flush();
    EXPECT_EQ(bar.keepAwakeButton()->tint(), Theme::teal());
    EXPECT_EQ(symbolOf(bar.keepAwakeButton()), "moon.zzz.fill");
    EXPECT_EQ(bar.keepAwakeButton()->toolTip(), "睡眠");
    QTest::mouseClick(bar.keepAwakeButton(), Qt::LeftButton);
    EXPECT_EQ(keepAwakeRequests, 1);

    // One click writes two fields: the module, and the section to open within it.
    QTest::mouseClick(bar.settingsButton(), Qt::LeftButton);
    EXPECT_EQ(*m.selectedModuleName, "关于");
    EXPECT_EQ(*m.selectedAboutSection, "设置");
}

TEST_F(Views, TopBarShowsTheUpdateButtonWhileAnUpdateIsKnown) {
    AppModel& m = makeModel();
    ModelRefresh refresh(m.objectWillChange);
    AppTopNavigationView bar(m, refresh, [] {});
    bar.show();
    // An empty manifest is enough: the button depends on whether a manifest is present, while the
    // busy flag sets its text and disables it.
    m.latestUpdate = AppUpdateManifest{};
    m.isUpdateBusy = true;
    flush();
    EXPECT_FALSE(bar.updateButton()->isHidden());
    EXPECT_EQ(bar.updateButton()->text(), "处理中");
    EXPECT_FALSE(bar.updateButton()->isEnabled());
    m.latestUpdate = std::nullopt;
    flush();
    EXPECT_TRUE(bar.updateButton()->isHidden());
}

TEST_F(Views, RouterShowsEachModulesPageWithHeaderAndFooterWhereTheyBelong) {
    AppModel& m = makeModel();
    ModelRefresh refresh(m.objectWillChange);
    ShortcutGridView grid(m, refresh);
    grid.resize(1080, 600);
    grid.show();
    struct Case {
        const char* module;
        bool table;
        bool alone;
    };
    // A key that no module claims, here "别的模块", gets the shortcut table rather than an empty page.
    // Pages marked alone bring their own top, so the router gives them no header and hides its
    // footer.
    const Case cases[] = {
        {"功能快捷键", true, false},  {"内置插件", false, true},  {"别的模块", true, false},
        {"App 启动器", false, false}, {"插件中心", false, false}, {"快捷短语", false, true},
        {"关于", false, true},        {"系统状态", false, true},
    };
    // One grid goes through all the cases in turn, so every step also checks that the previous
    // page, header and footer state are replaced.
    for (const Case& c : cases) {
        m.selectedModuleName = std::string(c.module);
        flush();
        EXPECT_EQ(grid.module(), c.module);
        // The cast tells which kind of page the router built; null means a page other than the
        // table.
        auto* table = dynamic_cast<ShortcutTableView*>(grid.page());
        EXPECT_EQ(table != nullptr, c.table) << c.module;
        if (table) {
            EXPECT_EQ(table->module(), c.module);
        } else if (std::string_view(c.module) == ModuleNames::phrases) {
            EXPECT_NE(dynamic_cast<PhrasePanelView*>(grid.page()), nullptr);
        } else if (std::string_view(c.module) == ModuleNames::launcher) {
            EXPECT_NE(dynamic_cast<AppLauncherPanelView*>(grid.page()), nullptr);
        } else if (std::string_view(c.module) == ModuleNames::systemStatus) {
            EXPECT_NE(dynamic_cast<SystemStatusPanelView*>(grid.page()), nullptr);
        } else if (std::string_view(c.module) == ModuleNames::about) {
            EXPECT_NE(dynamic_cast<AboutPanelView*>(grid.page()), nullptr);
        } else if (std::string_view(c.module) == ModuleNames::pluginCenter) {
            EXPECT_NE(dynamic_cast<OneClickOptimizePanelView*>(grid.page()), nullptr);
        } else if (std::string_view(c.module) == ModuleNames::scriptPlugins) {
            auto* list = dynamic_cast<PluginCenterView*>(grid.page());
            ASSERT_NE(list, nullptr);
            // The plugin list can also sit inside another page; reached by its own key it must not
            // be in embedded form.
            EXPECT_FALSE(list->isEmbedded());
        } else {
            EXPECT_NE(dynamic_cast<ModulePlaceholder*>(grid.page()), nullptr) << c.module;
        }
        EXPECT_EQ(grid.header() == nullptr, c.alone) << c.module;
        EXPECT_EQ(grid.footer()->isHidden(), c.alone) << c.module;
    }
}

TEST_F(Views, HeaderSummarisesStateCountAndWarnings) {
    std::vector<ShortcutItem> rules;
    // With the app rule added below, the model holds 13 rules, yet the subtitle must say 12,
    // because the header counts only the rules of its own module.
    for (int i = 0; i < 12; ++i) rules.push_back(shortcut("窗口 " + std::to_string(i)));
    ShortcutItem app = makeRule("打开 微信", "W", {"command"}, ShortcutAction::openApp,
                                "bundle:com.tencent.xinWeChat");
    rules.push_back(app);
    AppModel& m = modelWithRules(rules);
    // The selection and each state that the subtitle and the chip draw on are set by hand, so the
    // expected text does not depend on what the model found at start.
    m.selectedID = std::nullopt;
    m.advancedListeningAuthorized = true;
    m.isPaused = false;
    m.hotkeyFailures = std::vector<std::string>{};
    ModelRefresh refresh(m.objectWillChange);
    GridHeaderView header(m, refresh, "功能快捷键");
    header.show();
    flush();

    EXPECT_EQ(header.titleLabel()->text(), "功能快捷键");
    EXPECT_EQ(header.subtitleLabel()->text(), "运行 · 12 项 · 权限完整");
    EXPECT_TRUE(header.warningChip()->isHidden());
    EXPECT_TRUE(header.addButton()->isEnabled());
    EXPECT_FALSE(header.deleteButton()->isEnabled());
    // Deleting needs a selected rule, so the button comes alive only once one is chosen.
    m.selectedID = rules.front().id;
    flush();
    EXPECT_TRUE(header.deleteButton()->isEnabled());
    EXPECT_EQ(GridHeaderView::entryCount(m, "App 启动器"), m.launcherApps->size());

    // Chip: pause first, then the missing permission, then conflicts.
    struct Case {
        bool paused;
        bool authorized;
        std::vector<std::string> failures;
        std::optional<std::string> chip;
    };
    // The rows overlap on purpose to fix the order. The first is paused and lacks the permission
    // but shows "已暂停"; the third has a conflict too but shows "待授权". With nothing wrong the chip
    // is hidden.
    const Case cases[] = {
        {true, false, {}, "已暂停"},
        {false, true, {"冲突"}, "有冲突"},
        {false, false, {"冲突"}, "待授权"},
        {false, true, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        m.isPaused = c.paused;
        m.advancedListeningAuthorized = c.authorized;
        m.hotkeyFailures = c.failures;
        flush();
        EXPECT_EQ(header.warningChip()->isHidden(), !c.chip.has_value());
        if (c.chip) {
            EXPECT_EQ(header.warningChip()->text().toStdString(), *c.chip);
        }
    }

    // The subtitle names both states side by side, while the chip has room for just one. The pause
    // button now offers the opposite action, so its symbol, tooltip and tint change with it.
    m.isPaused = true;
    m.advancedListeningAuthorized = false;
    flush();
    EXPECT_EQ(header.subtitleLabel()->text(), "暂停 · 12 项 · 权限基础");
    EXPECT_EQ(symbolOf(header.pauseButton()), "play.fill");
    EXPECT_EQ(header.pauseButton()->toolTip(), "启用后台快捷键");
    EXPECT_EQ(header.pauseButton()->tint(), Theme::amber());
}

TEST_F(Views, HeaderButtonsCallTheModel) {
    AppModel& m = modelWithRules({shortcut("甲"), shortcut("乙")});
    ModelRefresh refresh(m.objectWillChange);
    GridHeaderView header(m, refresh, "功能快捷键");
    header.show();
    // The titles, the symbols and the buttons below are matched by index, so the three arrays must
    // keep the same order.
    const char* const titles[] = {"新增", "删除", "暂停后台快捷键", "辅助功能", "重新检测", "设置"};
    const char* const symbols[] = {"plus",         "trash",           "pause.fill",
                                   "figure.stand", "arrow.clockwise", "gearshape.fill"};
    HeaderToolIconButton* buttons[] = {header.addButton(),    header.deleteButton(),
                                       header.pauseButton(),  header.accessibilityButton(),
                                       header.reloadButton(), header.settingsButton()};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(buttons[i]->toolTip(), titles[i]);
        // These buttons show only a symbol, so the title has to reach screen readers through the
        // accessible name.
        EXPECT_EQ(buttons[i]->accessibleName(), titles[i]);
        EXPECT_EQ(symbolOf(buttons[i]), symbols[i]);
    }
    EXPECT_TRUE(header.deleteButton()->isDestructive());

    // A new rule goes to the end of the list and becomes the selection, which takes the count from
    // 2 to 3.
    QTest::mouseClick(header.addButton(), Qt::LeftButton);
    ASSERT_EQ(m.items->size(), 3u);
    EXPECT_EQ(m.items->back().name, "新快捷键");
    EXPECT_EQ(*m.selectedID, m.items->back().id);
    // The header must take in the new selection before the next click, as a disabled button
    // ignores the mouse.
    flush();
    QTest::mouseClick(header.deleteButton(), Qt::LeftButton);
    EXPECT_EQ(m.items->size(), 2u);
    QTest::mouseClick(header.pauseButton(), Qt::LeftButton);
    EXPECT_TRUE(*m.isPaused);
    QTest::mouseClick(header.settingsButton(), Qt::LeftButton);
    EXPECT_EQ(*m.selectedModuleName, "关于");
}

TEST_F(Views, CatalogueModulesDisableAddAndDelete) {
    AppModel& m = modelWithRules({shortcut("甲")});
    // A selection is set, so delete is off because of the module and not for want of something to
    // delete.
    m.selectedID = std::string("id-甲");
    ModelRefresh refresh(m.objectWillChange);
    for (const char* module : {"插件中心", "App 启动器"}) {
        GridHeaderView header(m, refresh, module);
        header.show();
        // This holds right after show(), with no flush: the header sets its buttons up for the
        // module from the start.
        EXPECT_FALSE(header.addButton()->isEnabled()) << module;
        EXPECT_FALSE(header.deleteButton()->isEnabled()) << module;
        EXPECT_TRUE(header.pauseButton()->isEnabled());
    }
    // Here the number comes from the plugin catalogue, not from the rules in the model.
    EXPECT_EQ(GridHeaderView::entryCount(m, "插件中心"), m.pluginCenterItemCount());
}

TEST_F(Views, FooterWarnsOnMissingPermissionsAndFailures) {
    AppModel& m = makeModel();
    ModelRefresh refresh(m.objectWillChange);
    StatusFooterView footer(m, refresh);
    footer.resize(800, 38);
    footer.show();
    // No severity is passed along with a message; the footer tells a warning from the text alone.
    // Of these, the failed save and the missing permission count as warnings, while the pause
    // notice and the empty message do not.
    const std::pair<const char*, bool> cases[] = {
        {"后台快捷键已暂停。", false},
        {"保存失败：磁盘已满", true},
        {"辅助功能未授权", true},
        {"", false},
    };
    for (const auto& [message, warning] : cases) {
        m.statusMessage = std::string(message);
        flush();
        EXPECT_EQ(footer.statusText()->text(), message);
        EXPECT_EQ(footer.statusIcon()->name(),
                  warning ? "exclamationmark.triangle.fill" : "checkmark.circle.fill");
        EXPECT_EQ(footer.statusIcon()->color(), warning ? Theme::amber() : Theme::teal());
    }
    // Long lines stop after the second; the card keeps its height.
    m.statusMessage = std::string(400, 'x');
    flush();
    // The limit applies to the lines shown; the label may hold more text than that.
    EXPECT_LE(footer.statusText()->shownLines().size(), 2);
    EXPECT_EQ(footer.height(), 38);
}

}  // namespace
}  // namespace nuvek::test
