// The plug-in centre page and its deployment section, offscreen: the order of
// the sections, the header count, the batches' rows, the import's confirmation
// and both busy looks, scrolling, and a picture of each page in the build
// folder.

#include <QScrollBar>
#include <QTest>

#include "platform/sim/SimAlerts.h"
#include "plugins/views/CompactOptimizationItemRow.h"
#include "plugins/views/DeploymentActionsSection.h"
#include "plugins/views/EmptyPluginView.h"
#include "plugins/views/KemoConfigImportButton.h"
#include "plugins/views/KemoConfigImportCard.h"
#include "plugins/views/MouseScrollPluginCard.h"
#include "plugins/views/MouseVolumePluginCard.h"
#include "plugins/views/NetworkSpeedPluginCard.h"
#include "plugins/views/OneClickOptimizePanelView.h"
#include "plugins/views/PluginCenterView.h"
#include "plugins/views/SleepPluginCard.h"
#include "plugins/views/WindowsClassicTabPluginCard.h"
#include "shell/ModuleNames.h"
#include "support/plugins-views/PluginViewsFixture.h"
#include "support/plugins/HeldProcessRunner.h"
#include "ui/GridHeaderView.h"
#include "ui/HostedViews.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek::test {
namespace {

// Shows either the whole page or the deployment section alone, both on the fixture's model and on
// simulated alerts whose answers the tests queue beforehand.
class PluginCenterPage : public PluginViewsFixture {
  protected:
    OneClickOptimizePanelView& showPage(QSize size = {1000, 700}) {
        return show<OneClickOptimizePanelView>(
            [this](QWidget* parent) {
                return new OneClickOptimizePanelView(model(), refresh(), alerts, parent);
            },
            size);
    }
    DeploymentActionsSection& showSection() {
        return show<DeploymentActionsSection>([this](QWidget* parent) {
            return new DeploymentActionsSection(model(), refresh(), *alerts, parent);
        });
    }
    // Renders the widget and writes it as a PNG. The picture is not compared with anything; the
    // check is just that it could be saved.
    static void save(QWidget& widget, const char* name) {
        const QImage image = render(widget);
        EXPECT_TRUE(image.save(shot(name), "PNG")) << name;
    }

    std::shared_ptr<SimAlerts> alerts = std::make_shared<SimAlerts>();
};

TEST_F(PluginCenterPage, SectionsInOrderAndTheHeaderCountsBatchesPlugInsAndFive) {
    startWithRules({});
    auto& page = showPage();
    const auto& sections = page.sections();
    // Five built-in cards, the deployment section and the script plug-in list. A hard stop,
    // because the sections are then addressed by position.
    ASSERT_EQ(sections.size(), 7u);
    // qobject_cast gives null for a different class, so two swapped sections fail at their
    // positions.
    EXPECT_NE(qobject_cast<MouseScrollPluginCard*>(sections[0]), nullptr);
    EXPECT_NE(qobject_cast<WindowsClassicTabPluginCard*>(sections[1]), nullptr);
    EXPECT_NE(qobject_cast<MouseVolumePluginCard*>(sections[2]), nullptr);
    EXPECT_NE(qobject_cast<NetworkSpeedPluginCard*>(sections[3]), nullptr);
    EXPECT_NE(qobject_cast<SleepPluginCard*>(sections[4]), nullptr);
    EXPECT_NE(qobject_cast<DeploymentActionsSection*>(sections[5]), nullptr);
    ASSERT_NE(qobject_cast<PluginCenterView*>(sections[6]), nullptr);
    EXPECT_TRUE(page.pluginList()->isEmbedded());
    // Without plug-ins the list is still last, with its empty state.
    EXPECT_FALSE(page.pluginList()->emptyView()->isHidden());
    // The list order alone proves nothing about the screen, so each section must also lie below
    // the one before it.
    for (std::size_t i = 1; i < sections.size(); ++i) {
        EXPECT_GT(sections[i]->y(), sections[i - 1]->y()) << i;
    }
    const std::string module(ModuleNames::pluginCenter);
    // Six batches, no script plug-ins yet, and the five built-in cards make 11. With the two rules
    // added below the count becomes 13.
    EXPECT_EQ(GridHeaderView::entryCount(model(), module), 6u + 5u);

    model().items = std::vector<ShortcutItem>{pluginRule("p", "截图", "plugin:x.sh"),
                                              pluginRule("q", "其它", "echo")};
    settle();
    EXPECT_EQ(GridHeaderView::entryCount(model(), module), 6u + 2u + 5u);

    // Switching plug-ins on moves nothing.
    std::vector<int> before;
    // Only x is remembered. A card may grow when its plug-in is switched on and push later ones
    // down, so for y the order is checked instead of the value.
    for (QWidget* section : sections) before.push_back(section->x());
    model().setScrollEngineEnabled(true);
    model().setNetworkSpeedPluginEnabled(true);
    settle();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i]->x(), before[i]);
        if (i > 0) {
            EXPECT_GT(sections[i]->y(), sections[i - 1]->y());
        }
    }
}

TEST_F(PluginCenterPage, AShortWindowScrollsVerticallyOnly) {
    startWithRules({pluginRule("p", "截图", "plugin:x.sh")});
    auto& page = showPage({900, 400});
    // The bar is shown permanently, so its policy says nothing about overflow. A maximum above
    // zero means there is something to scroll; the horizontal maximum of zero means the content
    // fits the width.
    EXPECT_EQ(page.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GT(page.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(page.horizontalScrollBar()->maximum(), 0);
}

TEST_F(PluginCenterPage, SectionListsTheSixBatchesWithTheirDetailsAndRunsOne) {
    start();
    auto& section = showSection();
    EXPECT_EQ(section.titleLabel()->text(), "装机插件");
    EXPECT_EQ(section.countPill()->text(), "6 项");
    const auto& batches = model().optimizationItems();
    ASSERT_EQ(section.rows().size(), batches.size());
    for (std::size_t i = 0; i < batches.size(); ++i) {
        EXPECT_EQ(section.rows()[i]->item().id, batches[i].id);
        EXPECT_EQ(section.rows()[i]->toolTip().toStdString(), batches[i].detail);
        EXPECT_EQ(section.rows()[i]->stateSymbol(), "play.circle.fill");
    }
    // The loop compares the rows with the model's own list and would accept any order the model
    // has. The first and last ids pin that order down.
    EXPECT_EQ(section.rows()[0]->item().id, "trackpad-settings");
    EXPECT_EQ(section.rows()[5]->item().id, "globe-key-no-action");
    EXPECT_EQ(section.folderButton()->title(), "打开目录");

    QTest::mouseClick(section.folderButton(), Qt::LeftButton);
    // The folder must exist after the click, and the path handed to the opener must be the same
    // one.
    EXPECT_TRUE(std::filesystem::is_directory(model().optimizationDirectoryURL));
    ASSERT_FALSE(opener->openedPaths().empty());
    EXPECT_EQ(opener->openedPaths().back(), model().optimizationDirectoryURL);
}

// A row runs its batch; while it runs every row waits in its busy look, and a click changes
// nothing; when it ends all rows are idle again.
TEST_F(PluginCenterPage, ARowRunsItsBatchAndEveryRowWaitsUntilItEnds) {
    // This runner holds a request until finish() is called, so the test can look at the busy state
    // for as long as it needs. That takes a separate model, because the runner is passed in
    // through the environment.
    auto processes = std::make_shared<HeldProcessRunner>();
    AppModelEnvironment env = environment();
    env.processRunner = processes;
    // Model, refresh and section are declared in this order because each uses the ones before it.
    // They are destroyed in reverse, so the section goes first.
    AppModel running(std::move(env));
    ModelRefresh runningRefresh(running.objectWillChange);
    DeploymentActionsSection section(running, runningRefresh, *alerts);
    section.show();
    flush();

    QTest::mouseClick(section.rows()[0], Qt::LeftButton);
    EXPECT_EQ(*running.statusMessage, "正在执行：触控板调取...");
    ASSERT_EQ(processes->requests.size(), 1u);
    // The fixture's settle() serves the fixture's own model, so this separate refresh is triggered
    // by hand before the rows are read.
    runningRefresh.refreshNow();
    for (const auto* row : section.rows()) {
        EXPECT_FALSE(row->isEnabled());
        EXPECT_EQ(row->stateSymbol(), "hourglass");
    }
    // A different row from the one that started the batch, to show that the wait covers them all.
    // The request count must stay at 1.
    QTest::mouseClick(section.rows()[2], Qt::LeftButton);
    EXPECT_EQ(processes->requests.size(), 1u);
    EXPECT_EQ(*running.statusMessage, "正在执行：触控板调取...");

    processes->finish(0, "");
    // Advancing by zero gives work that is already due a chance to run before the final message is
    // checked.
    time.advance(0);
    EXPECT_EQ(*running.statusMessage, "已打开触控板设置。");
    runningRefresh.refreshNow();
    for (const auto* row : section.rows()) {
        EXPECT_TRUE(row->isEnabled());
        EXPECT_EQ(row->stateSymbol(), "play.circle.fill");
    }
}

TEST_F(PluginCenterPage, ImportAsksFirstCancelDoesNothingConfirmStartsOnce) {
    start();
    auto& section = showSection();
    KemoConfigImportButton* button = section.importCard()->button();
    EXPECT_EQ(button->text(), "下载并导入");
    EXPECT_EQ(button->systemImage(), "square.and.arrow.down");

    // The answer is an index into the alert's buttons: 1 is "取消", 0 is "备份并覆盖". It has to be
    // queued before the click, because the alert is answered while the click is being handled.
    alerts->queueAnswer(1);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(alerts->shown().size(), 1u);
    // A reference into the list of shown alerts, read only before the next click adds another one.
    const AlertRequest& asked = alerts->shown().front();
    EXPECT_EQ(asked.messageText, "覆盖当前配置？");
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"备份并覆盖", "取消"}));
    EXPECT_TRUE(asked.firstButtonDestructive);
    EXPECT_NE(asked.informativeText.find("第三方工具配置（例如 Karabiner）"), std::string::npos);
    EXPECT_FALSE(*model().isImportingKemoConfig);
    EXPECT_FALSE(section.isConfirmingImport());

    alerts->queueAnswer(0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(alerts->shown().size(), 2u);
    // The model is already importing when the click returns. The button's text, symbol and enabled
    // state are checked after settling.
    EXPECT_TRUE(*model().isImportingKemoConfig);
    settle();
    // While it runs: "导入中", the hourglass, and no reaction.
    EXPECT_EQ(button->text(), "导入中");
    EXPECT_EQ(button->systemImage(), "hourglass");
    EXPECT_FALSE(button->isEnabled());
    // No answer is queued for this click, as a disabled button must not ask again. The count of
    // two alerts confirms it.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(alerts->shown().size(), 2u);
}

TEST_F(PluginCenterPage, PicturesOfBothPages) {
    std::vector<ShortcutItem> rules;
    rules.push_back(pluginRule("mic", "麦克风静音", "plugin:mute.sh"));
    rules.push_back(pluginRule("ime", "切换输入法", "echo ime", "脚本", false));
    rules.push_back(pluginRule("shot", "截图整理", "plugin:shots.sh"));
    startWithRules(rules);
    // Selects the switched-off rule, so one picture shows a selected and a disabled card together.
    model().selectedID = std::string("ime");
    auto& page = showPage({1100, 900});
    // The whole column, not only what the window shows.
    const int width = page.viewport()->width();
    // Gives the content the height its layout needs at the viewport's width, so that rendering it
    // is not cut off at 900 pixels.
    page.widget()->resize(width, page.widget()->layout()->totalHeightForWidth(width));
    // Cards are otherwise built as they come into view, and the picture would lack those further
    // down.
    page.pluginList()->buildAllCards();
    flush();
    save(*page.widget(), "plugin-center-page.png");

    // Gets the page by its module name instead of constructing it. Without a parent nobody else
    // deletes it, so the unique_ptr below takes ownership.
    QWidget* full =
        HostedViews::modulePage(ModuleNames::scriptPlugins, model(), refresh(), nullptr);
    ASSERT_NE(full, nullptr);
    std::unique_ptr<QWidget> owned(full);
    full->resize(1100, 700);
    full->show();
    flush();
    // The cast is unchecked and relies on this module name standing for a PluginCenterView.
    static_cast<PluginCenterView*>(full)->buildAllCards();
    flush();
    save(*full, "script-plugins-page.png");
}

}  // namespace
}  // namespace nuvek::test
