// The five built-in plug-in cards, offscreen: their pills and optional rows follow the model as
// truth tables, and each control reaches its one model operation.

#include <QLabel>
#include <QSlider>
#include <QTest>

#include "plugins/views/MouseScrollPluginCard.h"
#include "plugins/views/MouseScrollPresetButton.h"
#include "plugins/views/MouseVolumePluginCard.h"
#include "plugins/views/NetworkMetricOptionToggle.h"
#include "plugins/views/NetworkSpeedPluginCard.h"
#include "plugins/views/PluginChip.h"
#include "plugins/views/PluginPermissionNotice.h"
#include "plugins/views/SleepPluginCard.h"
#include "plugins/views/WindowsClassicTabPluginCard.h"
#include "scroll/views/MosSliderRow.h"
#include "status/views/KeepAwakeSettingsPanel.h"
#include "support/plugins-views/PluginViewsFixture.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconBadge.h"
#include "ui/controls/LabeledSwitch.h"
#include "ui/controls/SwitchToggle.h"
#include "ui/controls/ThemedCheckBox.h"

namespace nuvek::test {
namespace {

// What a status pill should show. Text and colour belong together, since some states share a text
// and others share a colour.
struct Pill {
    QString text;
    QColor color;
};

// Prints the expected text when the colour differs, because a bare colour would not tell which
// pill of a table row failed.
void expectPill(const StatusPill* pill, const Pill& expected) {
    EXPECT_EQ(pill->text(), expected.text);
    EXPECT_EQ(pill->color(), expected.color) << expected.text.toStdString();
}

// Adds two helpers to the shared fixture: one shows a card built on the fixture's model and
// refresh, the other puts the scroll engine's state into that model.
class BuiltInPluginCards : public PluginViewsFixture {
  protected:
    template <class Card>
    Card& showCard() {
        return show<Card>([this](QWidget* parent) { return new Card(model(), refresh(), parent); });
    }
    // Sets the two switches, the engine's state and the permission straight in the model, without
    // going through its operations, so even combinations such as running without permission can be
    // shown. It settles before returning, so callers can read the cards at once.
    void setScroll(bool scrollOn, bool cornerOn, bool running, bool authorised) {
        ScrollEngineSettings settings = *model().scrollSettings;
        // Working on a copy keeps step, speed and the other settings as they were, and the model
        // receives both switches in one assignment.
        settings.enabled = scrollOn;
        settings.volumeHotCornerEnabled = cornerOn;
        model().scrollSettings = settings;
        model().scrollEngineRunning = running;
        model().advancedListeningAuthorized = authorised;
        settle();
    }
};

// Both scroll cards read the one engine: each shows its own switch's state and, while its
// plug-in is on, the engine's.
TEST_F(BuiltInPluginCards, ScrollCardsPillsAndNoticesFollowTheirSwitchTheEngineAndThePermission) {
    // The first four fields are the input. The rest is what each card must show for it: two pills
    // and whether its permission notice is visible.
    struct Row {
        bool scrollOn, cornerOn, running, authorised;
        Pill scroll1, scroll2;
        bool scrollNotice;
        Pill volume1, volume2;
        bool volumeNotice;
    };
    const Pill on{"已开启", Theme::teal()}, off{"默认关闭", Theme::muted()};
    const Pill idle{"未监听", Theme::amber()}, needs{"需授权", Theme::amber()};
    const Pill listening{"监听中", Theme::accent()}, corner{"右上角可用", Theme::accent()};
    // The rows fix an order of precedence for the second pill. A card whose switch is off says
    // idle, whatever the engine does. With the switch on, a running engine wins even without
    // permission (fourth row). If it is not running, the permission decides between "需授权" with the
    // notice (second row) and idle (third row). In the last row the engine runs for the corner
    // alone, so the scroll card still says idle.
    const Row rows[] = {
        {false, false, false, false, off, idle, false, off, idle, false},
        {true, false, false, false, on, needs, true, off, idle, false},
        {true, false, false, true, on, idle, false, off, idle, false},
        {true, false, true, false, on, listening, false, off, idle, false},
        {true, true, true, true, on, listening, false, on, corner, false},
        {false, true, false, false, off, idle, false, on, needs, true},
        {true, true, false, false, on, needs, true, on, needs, true},
        {false, true, true, false, off, idle, false, on, corner, false},
    };
    start();
    auto& scroll = showCard<MouseScrollPluginCard>();
    // Placed by hand in the window that already holds the scroll card, so that one model state is
    // checked on both. The window is its parent and deletes it. It has to sit in a shown window
    // because isVisible() is false while an ancestor is hidden.
    auto* volume = new MouseVolumePluginCard(model(), refresh(), window_.get());
    window_->layout()->addWidget(volume);
    flush();
    for (const Row& row : rows) {
        // Message writes booleans as words, so the second row is traced as "truefalsefalsefalse".
        SCOPED_TRACE(testing::Message()
                     << row.scrollOn << row.cornerOn << row.running << row.authorised);
        setScroll(row.scrollOn, row.cornerOn, row.running, row.authorised);
        expectPill(scroll.firstPill(), row.scroll1);
        expectPill(scroll.secondPill(), row.scroll2);
        EXPECT_EQ(scroll.permissionNotice()->isVisible(), row.scrollNotice);
        EXPECT_EQ(scroll.switchToggle()->isChecked(), row.scrollOn);
        expectPill(volume->firstPill(), row.volume1);
        expectPill(volume->secondPill(), row.volume2);
        EXPECT_EQ(volume->permissionNotice()->isVisible(), row.volumeNotice);
        EXPECT_EQ(volume->switchToggle()->isChecked(), row.cornerOn);
        // The step row is usable exactly while the corner is on, and faded otherwise.
        EXPECT_EQ(volume->volumeStepRow()->isEnabled(), row.cornerOn);
        EXPECT_DOUBLE_EQ(volume->volumeStepOpacity(), row.cornerOn ? 1.0 : 0.52);
    }
    // The last row left both notices hidden, but a label's text can be read without being visible.
    EXPECT_EQ(scroll.permissionNotice()->messageLabel()->text(),
              "需要辅助功能授权才能监听鼠标滚轮。");
    EXPECT_EQ(volume->permissionNotice()->messageLabel()->text(),
              "需要辅助功能授权才能接收右上角滚轮。");
}

TEST_F(BuiltInPluginCards, ScrollCardControlsReachTheModel) {
    start();
    auto& scroll = showCard<MouseScrollPluginCard>();
    EXPECT_EQ(scroll.titleLabel()->text(), "鼠标滚动");
    EXPECT_EQ(scroll.badgeSymbol(), "scroll.fill");
    std::vector<QString> chips;
    // Collected in display order, so the comparison below also fixes the sequence of the chips.
    for (const PluginChip* chip : scroll.chips()) chips.push_back(chip->text());
    EXPECT_EQ(chips,
              (std::vector<QString>{"只接管鼠标", "触控板原样", "Windows 习惯", "按应用配置后续"}));

    QTest::mouseClick(scroll.switchToggle(), Qt::LeftButton);
    EXPECT_TRUE(model().scrollSettings->enabled);
    EXPECT_EQ(*model().statusMessage, "鼠标滚动插件已启用：只接管鼠标滚轮，触控板保持系统原样。");

    // The permission notice's button asks for the Accessibility pane.
    setScroll(true, false, false, false);
    // This is the second row of the pill table: switched on, not running, no permission. The click
    // below needs the notice to be on screen.
    ASSERT_TRUE(scroll.permissionNotice()->isVisible());
    // Counted from here, so that URLs opened by earlier steps do not matter.
    const auto opened = opener->openedURLs().size();
    QTest::mouseClick(scroll.permissionNotice()->button(), Qt::LeftButton);
    ASSERT_EQ(opener->openedURLs().size(), opened + 1);
    EXPECT_NE(opener->openedURLs().back().find("Privacy_Accessibility"), std::string::npos);
}

// Exactly one preset is highlighted, whatever the settings; pressing one applies it, also with
// the plug-in off.
TEST_F(BuiltInPluginCards, ThePresetShownIsTheOneTheSettingsMatch) {
    struct Row {
        double step, speed;
        bool smooth;
        int highlighted;  // natural, stable, fast
    };
    // Neighbouring rows isolate one setting at a time. Lowering the step from 45 to 30 leaves fast
    // for stable, turning smooth on makes that natural, and raising the speed from 2.0 to 3.2
    // brings fast back although smooth is still on. So either a high step or a high speed is
    // enough for fast.
    const Row rows[] = {
        {45, 2.0, false, 2}, {30, 2.0, false, 1}, {30, 2.0, true, 0}, {30, 3.2, true, 2}};
    start();
    auto& card = showCard<MouseScrollPluginCard>();
    // A hard stop, since the buttons are addressed by index from here on.
    ASSERT_EQ(card.presetButtons().size(), 3u);
    EXPECT_EQ(card.presetButtons()[0]->text(), "自然");
    EXPECT_EQ(card.presetButtons()[0]->detail(), "顺滑均衡");
    EXPECT_EQ(card.presetButtons()[2]->text(), "快速");
    for (const Row& row : rows) {
        ScrollEngineSettings settings = *model().scrollSettings;
        settings.step = row.step;
        settings.speed = row.speed;
        settings.smooth = row.smooth;
        model().scrollSettings = settings;
        settle();
        // Looks at all three buttons for each row, so a second highlighted one fails as surely as
        // a missing one.
        for (int i = 0; i < 3; ++i) {
            const auto* button = card.presetButtons()[static_cast<std::size_t>(i)];
            EXPECT_EQ(button->isHighlighted(), i == row.highlighted) << row.step << " " << i;
            EXPECT_EQ(button->tint(), i == row.highlighted ? Theme::accent() : Theme::muted());
        }
    }
    // The rows above never touched enabled. The last of them left fast highlighted, so pressing
    // the middle button is a real change made while the plug-in is off.
    ASSERT_FALSE(model().scrollSettings->enabled);
    QTest::mouseClick(card.presetButtons()[1], Qt::LeftButton);
    EXPECT_EQ(model().mouseScrollPreset(), MouseScrollPreset::stable);
    EXPECT_EQ(*model().statusMessage, "鼠标滚动已切换为「稳定」预设。");
    settle();
    EXPECT_TRUE(card.presetButtons()[1]->isHighlighted());
}

TEST_F(BuiltInPluginCards, VolumeStepSliderStoresEachMoveWhileTheCornerIsOn) {
    start();
    model().setMouseVolumePluginEnabled(true);
    auto& card = showCard<MouseVolumePluginCard>();
    MosSliderRow* row = card.volumeStepRow();
    EXPECT_EQ(row->titleLabel()->text(), "音量步进");
    EXPECT_EQ(row->helpLabel()->text(), "每格滚动调节音量；滚轮过密或惯性会被节流。");
    // Halfway along 0.5 … 6.0.
    row->slider()->setValue(MosSliderRow::sliderSteps / 2);
    // Half of the 5.5 wide range is 2.75, and adding the lower end 0.5 gives 3.25. The tolerance
    // leaves room for the slider's whole-number positions.
    EXPECT_NEAR(model().scrollSettings->volumeStep, 3.25, 0.01);
    EXPECT_TRUE(defaults->hasValue("mouseVolumePluginUserSetV1"));
    row->slider()->setValue(0);
    // Read without settling first: the model takes the value during the move itself. The card's
    // read-out is checked after settle().
    EXPECT_NEAR(model().scrollSettings->volumeStep, 0.5, 1e-9);
    settle();
    EXPECT_EQ(row->readOut()->text(), "0.50");
}

TEST_F(BuiltInPluginCards, SwitcherCardShowsTheModelsTextsAndThePermissionButton) {
    struct Row {
        bool enabled, running;
        const char* status;
        Pill first, second;
        bool button;
    };
    // The button depends on more than the engine not running: "启动失败" gets the amber pill without a
    // button, while a missing permission gets both. The last row keeps a permission text but is
    // switched off, and then neither the text nor the button may appear.
    const Row rows[] = {
        {false, false, "未监听", {"默认关闭", Theme::muted()}, {"未监听", Theme::muted()}, false},
        {true,
         true,
         "Command+Tab / Alt+Tab 窗口切换可用",
         {"已开启", Theme::teal()},
         {"Command+Tab / Alt+Tab 窗口切换可用", Theme::accent()},
         false},
        {true,
         false,
         "需要输入监控权限",
         {"已开启", Theme::teal()},
         {"需要输入监控权限", Theme::amber()},
         true},
        {true, false, "启动失败", {"已开启", Theme::teal()}, {"启动失败", Theme::amber()}, false},
        // Disabled, whatever the last status: the pill says it does not listen.
        {false,
         false,
         "需要辅助功能权限",
         {"默认关闭", Theme::muted()},
         {"未监听", Theme::muted()},
         false},
    };
    start();
    auto& card = showCard<WindowsClassicTabPluginCard>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        // The state is written directly into the model, so the card is tested against each
        // combination without a switcher having to start or fail.
        model().classicTabSwitcherEnabled = row.enabled;
        model().classicTabSwitcherRunning = row.running;
        model().classicTabSwitcherStatusText = std::string(row.status);
        settle();
        expectPill(card.firstPill(), row.first);
        expectPill(card.secondPill(), row.second);
        EXPECT_EQ(card.permissionButton()->isVisible(), row.button);
        EXPECT_EQ(card.switchToggle()->isChecked(), row.enabled);
    }
    EXPECT_EQ(card.adviceLabel()->text(),
              "要完全按 Windows 用法，保持此开关关闭，交给 AltTab 处理 Alt + Tab。");
    // The last row left running false, so switching on is what brings the button back. The text
    // names the accessibility permission this time, where the table's button row used input
    // monitoring.
    model().classicTabSwitcherEnabled = true;
    model().classicTabSwitcherStatusText = std::string("需要辅助功能权限");
    settle();
    const auto opened = opener->openedURLs().size();
    QTest::mouseClick(card.permissionButton(), Qt::LeftButton);
    EXPECT_EQ(opener->openedURLs().size(), opened + 1);
}

TEST_F(BuiltInPluginCards, NetworkOptionsStayUsableWhileThePlugInIsOff) {
    start();
    auto& card = showCard<NetworkSpeedPluginCard>();
    // The starting point the test depends on: the plug-in is off, and the option clicks below must
    // work all the same.
    ASSERT_FALSE(*model().networkSpeedPluginEnabled);
    expectPill(card.firstPill(), {"默认隐藏", Theme::muted()});
    expectPill(card.secondPill(), {"启动器不变", Theme::accent()});
    EXPECT_EQ(card.options()[0]->titleLabel()->text(), "内存占用");
    EXPECT_TRUE(card.options()[0]->isOn());
    EXPECT_FALSE(card.options()[1]->isOn());

    // Clicks the box itself, which starts out on, so the model's value must turn false. The next
    // option is switched through its title instead.
    QTest::mouseClick(card.options()[0]->checkBox(), Qt::LeftButton);
    EXPECT_FALSE(*model().networkSpeedShowMemory);
    // The title is part of the option.
    QTest::mouseClick(card.options()[2]->titleLabel(), Qt::LeftButton);
    EXPECT_TRUE(*model().networkSpeedShowGPU);
    settle();
    // The model changed at once on each click; the option rows are read back only after settling.
    EXPECT_FALSE(card.options()[0]->isOn());
    EXPECT_TRUE(card.options()[2]->isOn());

    QTest::mouseClick(card.switchToggle(), Qt::LeftButton);
    EXPECT_TRUE(*model().networkSpeedPluginEnabled);
    settle();
    expectPill(card.firstPill(), {"状态栏显示", Theme::teal()});
    // The second pill is the same in both states, so switching on must change the first one alone.
    expectPill(card.secondPill(), {"启动器不变", Theme::accent()});
}

TEST_F(BuiltInPluginCards, SleepCardChipAndStatusItemSwitchMoveTogetherAndStartNothing) {
    start();
    auto& card = showCard<SleepPluginCard>();
    // This card has no main switch of its own. Its one switch controls the status bar item, and
    // waking is handled by the panel.
    EXPECT_EQ(card.switchToggle(), nullptr);
    EXPECT_NE(card.keepAwakePanel(), nullptr);
    // The fourth chip is the one that mirrors the status bar switch, so it is read again after the
    // click.
    EXPECT_EQ(card.chips()[3]->text(), "状态栏隐藏");
    EXPECT_EQ(card.chips()[3]->color(), Theme::muted());
    EXPECT_FALSE(card.statusItemSwitch()->toggle()->isChecked());
    expectPill(card.firstPill(), {"未开启", Theme::muted()});
    // Both pills carry the same text here and differ just in colour, which is why the colour has
    // to be compared too.
    expectPill(card.secondPill(), {"未开启", Theme::amber()});
    EXPECT_EQ(card.badgeSymbol(), "moon.fill");

    QTest::mouseClick(card.statusItemSwitch()->toggle(), Qt::LeftButton);
    EXPECT_TRUE(*model().sleepStatusItemVisible);
    // Showing the status bar item must not switch keep-awake on as a side effect.
    EXPECT_FALSE(*model().keepAwakeEnabled);
    settle();
    EXPECT_EQ(card.chips()[3]->text(), "状态栏显示");
    EXPECT_TRUE(card.statusItemSwitch()->toggle()->isChecked());

    // Set directly in the model, since only the display is under test. The second pill must repeat
    // the status text word for word.
    model().keepAwakeEnabled = true;
    model().keepAwakeStatusText = std::string("无限期");
    settle();
    expectPill(card.firstPill(), {"保持唤醒", Theme::teal()});
    expectPill(card.secondPill(), {"无限期", Theme::accent()});
    EXPECT_EQ(card.badgeSymbol(), "moon.zzz.fill");
}

}  // namespace
}  // namespace nuvek::test
