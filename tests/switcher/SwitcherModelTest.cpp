/*
 * Checks how the desktop model turns the switcher's start result, pause state and overlay states
 * into texts, flags and a status line. The model starts inside the fixture's helper, so
 * permissions and tap failures have to be set on the simulated services beforehand. Overlay states
 * are compared at two places, the model's own property and a handler that appends to a vector in
 * the fixture.
 */
#include <gtest/gtest.h>

#include "platform/sim/SimInputMonitoring.h"
#include "support/DesktopModelFixture.h"
#include "switcher/ClassicTabSwitcher.h"

namespace nuvek::test {
namespace {

class SwitcherModelTest : public DesktopModelFixture {
  protected:
    // Stores the setting before the model is built and installs the handler before start(), so
    // states published during the start reach `handled` too. The handler captures the fixture's
    // `this`.
    AppModel& startModel(bool enabled) {
        defaults->set("classicTabSwitcherEnabledV1", PlistValue(enabled));
        auto env = desktopEnvironment(false);
        // The model gets the same object the test holds, so setGranted() on the fixture decides
        // what the model sees.
        env.inputMonitoring = inputMonitoring;
        AppModel& m = makeDesktopModel(std::move(env));
        m.classicTabSwitcherHUDHandler = [this](const ClassicTabSwitcherHUDState& state) {
            handled.push_back(state);
        };
        m.start();
        return m;
    }
    std::shared_ptr<SimInputMonitoring> inputMonitoring = std::make_shared<SimInputMonitoring>();
    std::vector<ClassicTabSwitcherHUDState> handled;
};

TEST_F(SwitcherModelTest, StartResultsBecomeTheCardsTextsAndTheStatusLine) {
    struct Case {
        const char* name;
        bool trusted;
        bool listening;
        bool tapFails;
        bool running;
        const char* statusText;
        const char* statusMessage;  // nullptr: not a switcher text
        bool needsPermission;
    };
    for (const Case c : {
             Case{"running", true, true, false, true, "Command+Tab / Alt+Tab 窗口切换可用", nullptr,
                  false},
             Case{"no accessibility", false, true, false, false, "需要辅助功能权限",
                  "Windows 经典 Tab 习惯需要辅助功能权限。", true},
             Case{"no input monitoring", true, false, false, false, "需要输入监控权限",
                  "Windows 经典 Tab 习惯需要输入监控权限。", true},
             Case{"no tap", true, true, true, false, "启动失败",
                  "Classic Tab 监听启动失败：请确认辅助功能 / 输入监控权限后重启。", false},
         }) {
        SCOPED_TRACE(c.name);
        accessibility->setTrusted(c.trusted);
        inputMonitoring->setGranted(c.listening);
        // Both tap locations fail together, so a tap created at the other location cannot turn the
        // failure into a successful start.
        taps->setCreationFails(EventTap::Location::hid, c.tapFails);
        taps->setCreationFails(EventTap::Location::session, c.tapFails);
        AppModel& m = startModel(true);
        EXPECT_EQ(*m.classicTabSwitcherRunning, c.running);
        EXPECT_EQ(*m.classicTabSwitcherStatusText, c.statusText);
        // The primary text follows the setting and the secondary one the start result: in the "no
        // tap" case the first still says enabled while nothing is running.
        EXPECT_EQ(m.classicTabSwitcherPrimaryStatusText(), "已开启");
        EXPECT_EQ(m.classicTabSwitcherSecondaryStatusText(), c.statusText);
        EXPECT_EQ(m.classicTabSwitcherNeedsPermission(), c.needsPermission);
        // A substring search lets the status line carry more text around the switcher's message;
        // the running case has no message to look for.
        if (c.statusMessage) {
            EXPECT_NE(m.statusMessage->find(c.statusMessage), std::string::npos);
        }

        m.setClassicTabSwitcherEnabled(false);
        EXPECT_EQ(*m.classicTabSwitcherStatusText, "未监听");
        EXPECT_EQ(m.classicTabSwitcherSecondaryStatusText(), "未监听");
        EXPECT_EQ(m.classicTabSwitcherPrimaryStatusText(), "默认关闭");
        EXPECT_FALSE(m.classicTabSwitcherNeedsPermission());
        EXPECT_EQ(*m.statusMessage, "内置 Tab 备用已关闭，AltTab 可接管 Windows 式切换。");
        // valueOr(true) makes a missing entry fail the check, so disabling must really have stored
        // false.
        EXPECT_EQ(defaults->boolValue("classicTabSwitcherEnabledV1").valueOr(true), false);
        // Ends this case's model before the next case builds another one on the same simulated
        // services.
        dropModel();
    }
}

TEST_F(SwitcherModelTest, PausedComesBeforeDisabledAndEnablingWhilePausedChangesNoStatusLine) {
    AppModel& m = startModel(false);
    EXPECT_EQ(*m.classicTabSwitcherStatusText, "未监听");
    m.togglePaused();
    // The setting is still off here, yet the text says paused: the pause is tested first.
    EXPECT_EQ(*m.classicTabSwitcherStatusText, "已暂停");
    // A marker text that must survive enabling while paused.
    m.statusMessage = "之前";
    m.setClassicTabSwitcherEnabled(true);
    EXPECT_TRUE(*m.classicTabSwitcherEnabled);
    EXPECT_FALSE(*m.classicTabSwitcherRunning);
    EXPECT_EQ(*m.classicTabSwitcherStatusText, "已暂停");
    EXPECT_EQ(*m.statusMessage, "之前");
    m.togglePaused();
    // The setting saved during the pause takes effect on resuming, with no second call to enable.
    EXPECT_TRUE(*m.classicTabSwitcherRunning);
    m.setClassicTabSwitcherEnabled(true);
    EXPECT_EQ(*m.statusMessage, "内置 Tab 备用已开启；完整 Windows 习惯建议使用 AltTab。");
}

TEST_F(SwitcherModelTest, OverlayStatesReachTheModelAndTheHandlerAndDisablingHidesIt) {
    const auto editor = workspace->addRunning(RunningApplication{
        .bundleIdentifier = "com.example.editor", .localizedName = "Editor", .isActive = true});
    desktop->addWindow(SimDesktop::Window{editor, "a", {0, 0, 800, 600}});
    AppModel& m = startModel(true);
    ASSERT_TRUE(*m.classicTabSwitcherRunning);
    // A Tab with one window waits for a scan and shows its message a turn later.
    ASSERT_FALSE(
        taps->post(InputEvent::keyboard(EventType::keyDown, 48, ClassicTabSwitcher::commandFlag)));
    // The scan answers from outside the main queue, so real time is allowed for its result to
    // arrive before the queue is run.
    ASSERT_TRUE(time.queue.waitForReadyWork(std::chrono::milliseconds(2000)));
    time.queue.runReady();
    ASSERT_TRUE(m.classicTabSwitcherHUDState->message.has_value());
    ASSERT_FALSE(handled.empty());
    EXPECT_EQ(handled.back(), *m.classicTabSwitcherHUDState);

    m.setClassicTabSwitcherEnabled(false);
    EXPECT_EQ(*m.classicTabSwitcherHUDState, ClassicTabSwitcherHUDState::hidden());
    EXPECT_EQ(handled.back(), ClassicTabSwitcherHUDState::hidden());
    // Two simulated seconds let timers left over from the message fire; none may publish a visible
    // state after the switcher was disabled.
    time.advance(2);
    EXPECT_EQ(handled.back(), ClassicTabSwitcherHUDState::hidden());
}

}  // namespace
}  // namespace nuvek::test
