// The helper programs and the notifications between the program, its helpers and other programs.

#include <gtest/gtest.h>

#include "shell/NotificationNames.h"
#include "support/app/ShellFixture.h"

namespace nuvek::test {
namespace {

// These tests install or withhold helper programs, start the delegate, change the model and then
// post a notification, because it is the post that makes the delegate act. Requests from inside
// the program go through `local`; `distributed` carries those of other programs and records in
// `posted` what the delegate sends out. Results are read back from the runner's requests, the
// trail of terminated processes, the windows and the events log. Timed work happens when a test
// advances `time`, so counts after an advance are exact.
class HelpersAndNotificationsTest : public ShellFixture {
  protected:
    std::string name(std::string_view text) { return std::string(text); }
    // The keep-awake states sent to the sleep-status helper, as "active status".
    std::vector<std::string> publishedStates() const {
        std::vector<std::string> states;
        // A state without one of the two keys makes at() throw, and a value that is not text makes
        // std::get throw, so a malformed post fails the test instead of being left out.
        for (const auto& posted : distributed->posted) {
            if (posted.name != NotificationNames::sleepStatusStateChanged) continue;
            states.push_back(std::get<std::string>(posted.userInfo.at("active")) + " " +
                             std::get<std::string>(posted.userInfo.at("status")));
        }
        return states;
    }
    // The notification carries no value. The model must therefore be written before the post, or
    // the delegate would act on the old visibility.
    void setSleepItem(bool visible) {
        model().sleepStatusItemVisible = visible;
        local->post(name(NotificationNames::sleepStatusItemChanged));
    }
};

TEST_F(HelpersAndNotificationsTest, SleepHelperStartsWithTheParentPidAndGetsTheStateEverySecond) {
    // The helper has to be in place before the item is switched on; otherwise the delegate logs it
    // as missing and the runner gets no request.
    const auto helper = installHelper("nuvek-sleep-status");
    bootstrapped();
    setSleepItem(true);

    ASSERT_EQ(runner->requests.size(), 1u);
    EXPECT_EQ(runner->requests[0].executable, helper.string());
    EXPECT_TRUE(runner->requests[0].arguments.empty());
    // The whole map is compared, so another variable added for the helper fails here too.
    EXPECT_EQ(runner->requests[0].extraEnvironment,
              (std::map<std::string, std::string>{{"NUVEK_PARENT_PID", "4242"}}));
    EXPECT_EQ(publishedStates().size(), 2u);  // at the start and by the synchronisation
    time.advance(0.25);
    EXPECT_EQ(publishedStates().size(), 3u);  // once more for a helper still starting
    // This brings the clock to 3 seconds after the start. The ticks at 1, 2 and 3 seconds add
    // three states to the three already sent, which gives six.
    time.advance(2.75);
    EXPECT_EQ(publishedStates().size(), 6u);  // and every second
    EXPECT_EQ(publishedStates().back(), "false 未开启");

    const auto started = logLinesNamed("sleep_status_helper_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], "sleep_status_helper_started name=nuvek-sleep-status pid=900");
    EXPECT_EQ(logLinesNamed("sleep_status_item_visibility").back(),
              "sleep_status_item_visibility active=false helperRunning=true itemExists=false "
              "status=未开启 visible=true");
}

TEST_F(HelpersAndNotificationsTest, SwitchingTheSleepItemOffEndsTheHelperAndStaleCopies) {
    const auto helper = installHelper("nuvek-sleep-status");
    // Each entry is a pid, a user id and an executable. Only 70 has this user's id and the
    // helper's path without being this process, so it alone may be ended.
    processes->entries = {
        {70, 501, helper},                                  // left by an earlier run
        {71, 502, helper},                                  // another user's
        {72, 501, paths.executableFolder / "nuvek-sleep"},  // another program
        {4242, 501, helper},                                // this process
    };
    bootstrapped();
    setSleepItem(true);  // a start ends stale copies first
    EXPECT_EQ(*trail, std::vector<std::string>{"terminate 70"});
    trail->clear();
    // 73 appears after the start has done its clearing, so only switching the item off can end it.
    processes->entries.push_back({73, 501, helper});

    setSleepItem(false);
    // The helper this program started, 900, is ended before the stale copies are.
    EXPECT_EQ(*trail, (std::vector<std::string>{"terminate 900", "terminate 73"}));
    EXPECT_FALSE(delegate().sleepStatusHelper().isRunning());
}

TEST_F(HelpersAndNotificationsTest, AHelperThatEndsIsForgottenAndStartedByTheNextSync) {
    installHelper("nuvek-sleep-status");
    bootstrapped();
    setSleepItem(true);
    // 900 is the pid the runner gave the first start. The delegate learns of the exit through the
    // main queue, so it is checked only after time has moved.
    runner->exit(900);
    time.advance(1);  // the exit reaches the main queue; the tick only publishes
    EXPECT_FALSE(delegate().sleepStatusHelper().isRunning());
    EXPECT_EQ(runner->requests.size(), 1u);
    // The model still wants the item, so posting again without a change is enough for the
    // synchronisation to start a second helper.
    local->post(name(NotificationNames::sleepStatusItemChanged));
    EXPECT_EQ(runner->requests.size(), 2u);
    EXPECT_TRUE(delegate().sleepStatusHelper().isRunning());
}

TEST_F(HelpersAndNotificationsTest, MissingOrFailingHelpersAreLoggedAndNeverStopTheProgram) {
    // No helper is installed yet, which is what makes the sleep helper missing rather than
    // failing.
    bootstrapped();
    setSleepItem(true);
    EXPECT_EQ(logLinesNamed("sleep_status_helper_missing"),
              std::vector<std::string>{"sleep_status_helper_missing name=nuvek-sleep-status"});
    const auto helper = installHelper("nuvek-network-speed-status");
    // Here the file exists but the runner refuses to start it, and that is logged under another
    // name than a missing file, with the error and the path.
    runner->failStarts = true;
    model().networkSpeedPluginEnabled = true;
    local->post(name(NotificationNames::networkSpeedPluginVisibilityChanged));
    EXPECT_EQ(logLinesNamed("network_speed_helper_failed"),
              std::vector<std::string>{"network_speed_helper_failed error=无法启动 path=" +
                                       helper.string()});
    // A failed start does not switch the plug-in off: enabled stays true while helperRunning is
    // false.
    EXPECT_EQ(logLinesNamed("network_speed_status_item_visibility").back(),
              "network_speed_status_item_visibility autosaveName= enabled=true "
              "helperRunning=false itemExists=false mode=native_helper");
}

TEST_F(HelpersAndNotificationsTest, DistributedRequestsShowWindowsAndPanels) {
    AppDelegate& shell = bootstrapped();
    // Hiding the window first means that only the request can have made it visible.
    shell.window()->hide();
    distributed->post(name(NotificationNames::showWindow));
    EXPECT_TRUE(shell.window()->isVisible());

    shell.window()->hide();
    distributed->post(name(NotificationNames::showPluginCenter));
    EXPECT_EQ(model().selectedModuleName.get(), "插件中心");
    EXPECT_TRUE(shell.window()->isVisible());

    // Moving to another page first shows that the sleep request selects the plug-in centre itself
    // and does not just find it still selected.
    model().selectedModuleName = std::string("功能快捷键");
    distributed->post(name(NotificationNames::showSleepManagement));
    EXPECT_EQ(model().selectedModuleName.get(), "插件中心");
    EXPECT_EQ(model().sleepPanelRequestID.get(), 1);
    EXPECT_EQ(logLinesNamed("sleep_status_item_open_sleep_management"),
              std::vector<std::string>{
                  "sleep_status_item_open_sleep_management active=false status=未开启"});

    time.advance(1);
    distributed->post(name(NotificationNames::showLauncher));
    EXPECT_TRUE(shell.launcherWindow()->isVisible());
    EXPECT_FALSE(shell.window()->isVisible());
    // While the launcher shows, the plug-in centre request changes the page only.
    distributed->post(name(NotificationNames::showPluginCenter));
    EXPECT_FALSE(shell.window()->isVisible());
    // Five requests were posted: the window, the plug-in centre twice, sleep management and the
    // launcher. Each leaves a line, even the last one, which shows no window.
    EXPECT_EQ(logLinesNamed("distributed_notification_received").size(), 5u);
}

TEST_F(HelpersAndNotificationsTest, TheLocalLauncherRequestTogglesThePanel) {
    AppDelegate& shell = bootstrapped();
    time.advance(1);
    local->post(name(NotificationNames::showLauncher));
    EXPECT_TRUE(shell.launcherWindow()->isVisible());
    // Half a second is past the 0.32 seconds in which a second toggle is ignored.
    time.advance(0.5);
    local->post(name(NotificationNames::showLauncher));
    EXPECT_FALSE(shell.launcherWindow()->isVisible());
}

}  // namespace
}  // namespace nuvek::test
