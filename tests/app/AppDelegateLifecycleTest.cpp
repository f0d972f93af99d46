// Bootstrap once, the teardown order, and what the delegate gives the model.

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <vector>

#include "shell/NotificationNames.h"
#include "support/app/ShellFixture.h"

namespace nuvek::test {
namespace {

// Adds nothing to the shared fixture; the type gives these tests their suite name.
class AppDelegateLifecycleTest : public ShellFixture {};

std::string text(std::string_view name) {
    return std::string(name);
}

// Mixes the entry points on purpose: three calls that may bootstrap, then two that may finish the
// launch. If either stage ran again, the counts below would exceed one set of items, observers and
// activities.
TEST_F(AppDelegateLifecycleTest, BootstrapRunsOnceWhicheverCallComesFirst) {
    AppDelegate& shell = makeDelegate();
    shell.applicationDidFinishLaunching();
    shell.bootstrapIfNeeded();
    shell.bootstrapIfNeeded();
    shell.finishLaunching();  // the window's first frame
    shell.finishLaunching();

    EXPECT_TRUE(shell.didBootstrap());
    EXPECT_EQ(statusBar->added, 2);  // the primary and the memory item, once each
    // These four are observed on the distributed center, where other processes can post them.
    for (const auto name :
         {NotificationNames::showWindow, NotificationNames::showLauncher,
          NotificationNames::showPluginCenter, NotificationNames::showSleepManagement}) {
        EXPECT_EQ(distributed->observerCounts[text(name)], 1) << name;
    }
    // The local center has its own four. The launcher's name is in both lists, so it has one
    // observer on each center.
    for (const auto name : {NotificationNames::showLauncher, NotificationNames::showVolumeFeedback,
                            NotificationNames::networkSpeedPluginVisibilityChanged,
                            NotificationNames::sleepStatusItemChanged}) {
        EXPECT_EQ(local->observerCounts[text(name)], 1) << name;
    }
    // Stops the test here when the count is wrong, because the next lines index the first entry.
    ASSERT_EQ(activities->begun.size(), 1u);
    EXPECT_EQ(activities->begun[0].first, 0xff00ffffffULL);
    EXPECT_EQ(activities->begun[0].second,
              "Keep global hotkeys responsive while the window is hidden.");
    EXPECT_TRUE(shell.isPermissionPollRunning());
    EXPECT_TRUE(shell.isStatusMetricsTimerRunning());
    EXPECT_TRUE(shell.hasCloseWindowKeyMonitor());
    ASSERT_NE(shell.window(), nullptr);
    EXPECT_TRUE(shell.window()->isVisible());
    // The launcher window is built during start-up but stays hidden until it is asked for.
    ASSERT_NE(shell.launcherWindow(), nullptr);
    EXPECT_FALSE(shell.launcherWindow()->isVisible());
}

// The start-up's last word before the window appears (it hands the first frame its memory): once,
// with the window built and not yet shown, never again at a later show.
TEST_F(AppDelegateLifecycleTest, TheHookBeforeTheFirstShowRunsOnceBeforeTheWindowAppears) {
    // Filled in only after makeDelegate() returns, so the hook, which dereferences it, must not
    // run before bootstrapIfNeeded().
    AppDelegate* shell = nullptr;
    std::vector<bool> windowShownAtHook;
    // A failed assertion leaves only the lambda; nothing is recorded then, and the comparison at
    // the end fails as well.
    beforeFirstShow = [&] {
        ASSERT_NE(shell->window(), nullptr);
        windowShownAtHook.push_back(shell->window()->isVisible());
    };
    shell = &makeDelegate();
    shell->bootstrapIfNeeded();
    EXPECT_TRUE(shell->window()->isVisible());
    // Hiding, showing again and bootstrapping again are the chances for the hook to run a second
    // time.
    shell->window()->hide();
    shell->showWindow();
    shell->bootstrapIfNeeded();
    // One element that is false: the hook ran once, and the window was not visible then. A second
    // run would add an element.
    EXPECT_EQ(windowShownAtHook, std::vector<bool>{false});
}

// Everything but the window waits for its first frame: the real one, drawn by the event loop.
TEST_F(AppDelegateLifecycleTest, TheRestOfTheStartUpFollowsTheWindowsFirstFrame) {
    AppDelegate& shell = makeDelegate();
    shell.bootstrapIfNeeded();
    ASSERT_TRUE(shell.window()->isVisible());
    // No event has been processed yet, so no frame is drawn: the status items, launcher window and
    // timers are still absent, while the key monitor and the show-window observer already exist.
    EXPECT_EQ(statusBar->added, 0);
    EXPECT_EQ(shell.launcherWindow(), nullptr);
    EXPECT_FALSE(shell.isStatusMetricsTimerRunning());
    EXPECT_FALSE(shell.isPermissionPollRunning());
    EXPECT_TRUE(shell.hasCloseWindowKeyMonitor());
    EXPECT_EQ(distributed->observerCounts[text(NotificationNames::showWindow)], 1);

    // The number of turns is bounded, so a frame that never comes fails the assertion below
    // instead of hanging the test.
    for (int turn = 0; turn < 20 && !shell.didFinishLaunching(); ++turn) {
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(shell.didFinishLaunching());
    EXPECT_EQ(statusBar->added, 2);
    EXPECT_NE(shell.launcherWindow(), nullptr);
    EXPECT_TRUE(shell.isStatusMetricsTimerRunning());
    EXPECT_TRUE(shell.isPermissionPollRunning());
    // The first show is logged at the frame, before what follows it.
    std::vector<std::string> events;
    // Drops each line's first word, so that the searches below can match the event name at the
    // start. A line without a space is kept whole, since npos + 1 wraps to 0.
    for (const std::string& line : logLines()) events.push_back(line.substr(line.find(' ') + 1));
    const auto shown = std::find_if(events.begin(), events.end(), [](const std::string& event) {
        return event.starts_with("main_window_shown ");
    });
    const auto items = std::find_if(events.begin(), events.end(), [](const std::string& event) {
        return event.starts_with("status_item_volume_started ");
    });
    ASSERT_NE(shown, events.end());
    // Both iterators point into the same vector, so the smaller one is the earlier log line.
    EXPECT_LT(shown, items);

    // Once only: the later deadline changes nothing.
    time.advance(AppDelegate::firstFrameWaitLimit);
    // Still two items: had the deadline finished the launch a second time, they would have been
    // added again.
    EXPECT_EQ(statusBar->added, 2);
}

// Covers the fallback: when no frame arrives, a deadline on the fixture's hand-moved clock
// finishes the launch.
TEST_F(AppDelegateLifecycleTest, AWindowThatIsNeverDrawnHoldsTheRestBackForASecondAtMost) {
    AppDelegate& shell = makeDelegate();
    shell.bootstrapIfNeeded();
    shell.window()->hide();  // before the event loop could draw it
    // Stops 0.001 short of the limit, where nothing may have started; the second step of 0.001
    // reaches the limit, and the rest must start at that point.
    time.advance(AppDelegate::firstFrameWaitLimit - 0.001);
    EXPECT_EQ(statusBar->added, 0);
    time.advance(0.001);
    EXPECT_TRUE(shell.didFinishLaunching());
    EXPECT_EQ(statusBar->added, 2);
    EXPECT_TRUE(shell.isStatusMetricsTimerRunning());
    EXPECT_TRUE(shell.isPermissionPollRunning());
}

// Quits while the second stage is still pending, then tries both ways into it, the deadline and a
// direct call. Neither may add items or start timers after the teardown.
TEST_F(AppDelegateLifecycleTest, QuittingBeforeTheFirstFrameStartsNothingMore) {
    AppDelegate& shell = makeDelegate();
    shell.bootstrapIfNeeded();
    shell.applicationWillTerminate();
    time.advance(AppDelegate::firstFrameWaitLimit);
    shell.finishLaunching();
    EXPECT_FALSE(shell.didFinishLaunching());
    EXPECT_EQ(statusBar->added, 0);
    EXPECT_FALSE(shell.isStatusMetricsTimerRunning());
    EXPECT_FALSE(shell.isPermissionPollRunning());
}

// Both entry points are called, yet termination is requested once and no window is built, so the
// second call must not start what the first one refused.
TEST_F(AppDelegateLifecycleTest, AStartedInstallationEndsTheApplicationBeforeBootstrap) {
    installStarts = true;
    AppDelegate& shell = makeDelegate();
    shell.applicationDidFinishLaunching();
    shell.bootstrapIfNeeded();
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(shell.didBootstrap());
    EXPECT_EQ(shell.window(), nullptr);
    // The teardown copes with everything that was never made.
    shell.applicationWillTerminate();
    // The trail records ended activities, removed observers and terminated helpers; empty means
    // the teardown touched none of them.
    EXPECT_TRUE(trail->empty());
}

TEST_F(AppDelegateLifecycleTest, TeardownEndsEverythingInOrderWithoutStaleCleanup) {
    const auto sleepHelper = installHelper("nuvek-sleep-status");
    const auto speedHelper = installHelper("nuvek-network-speed-status");
    // The helper programs and both settings are in place before the bootstrap, so that both
    // helpers are running once it returns.
    appModel().sleepStatusItemVisible = true;
    model().networkSpeedPluginEnabled = true;
    AppDelegate& shell = bootstrapped();
    ASSERT_TRUE(shell.sleepStatusHelper().isRunning());
    ASSERT_TRUE(shell.networkSpeedHelper().isRunning());
    // Read while the helpers run, because the expected trail needs the pids after they have ended.
    const pid_t sleepPid = *shell.sleepStatusHelper().pid();
    const pid_t speedPid = *shell.networkSpeedHelper().pid();
    // A copy left by an earlier run stays: teardown cleans up only its own children.
    processes->entries.push_back(ProcessEntry{77, 501, sleepHelper});
    // The switcher window is created by the first visible state; without this there would be no
    // window to check after the teardown.
    shell.handleClassicTabSwitcherHUD(ClassicTabSwitcherHUDState{.isVisible = true});
    // Discards what start-up recorded, so that the exact comparison below covers the teardown
    // alone.
    trail->clear();

    shell.applicationWillTerminate();

    // The activity ends first, then the observers go, then the helpers, network speed before
    // sleep. Comparing the whole list also rejects extra entries, such as a "terminate 77" for the
    // copy from the earlier run.
    const std::vector<std::string> expected{
        "activity ended",
        "remove distributed cn.vorn.nuvek.hotkeys.showWindow",
        "remove distributed cn.vorn.nuvek.hotkeys.showLauncher",
        "remove local cn.vorn.nuvek.hotkeys.showLauncher",
        "remove distributed cn.vorn.nuvek.hotkeys.showPluginCenter",
        "remove distributed cn.vorn.nuvek.hotkeys.showSleepManagement",
        "remove local cn.vorn.nuvek.hotkeys.networkSpeedPluginVisibilityChanged",
        "remove local cn.vorn.nuvek.hotkeys.sleepStatusItemChanged",
        "remove local cn.vorn.nuvek.hotkeys.showVolumeFeedback",
        "terminate " + std::to_string(speedPid),
        "terminate " + std::to_string(sleepPid),
    };
    EXPECT_EQ(*trail, expected);
    EXPECT_FALSE(shell.isPermissionPollRunning());
    EXPECT_FALSE(shell.isStatusMetricsTimerRunning());
    EXPECT_FALSE(shell.hasCloseWindowKeyMonitor());
    EXPECT_FALSE(shell.classicTabSwitcherWindow()->isVisible());
    EXPECT_FALSE(shell.sleepStatusHelper().isRunning());
    EXPECT_FALSE(shell.networkSpeedHelper().isRunning());

    // Nothing observes any more.
    time.advance(1);  // the start-up's own later shows
    shell.window()->hide();
    // With the window hidden, an observer left behind would show it again; the clock then moves on
    // so that a delayed show would be noticed too.
    distributed->post(text(NotificationNames::showWindow));
    time.advance(2);
    EXPECT_FALSE(shell.window()->isVisible());
}

TEST_F(AppDelegateLifecycleTest, ModelHandlersShowHideAndPresentTheWindow) {
    AppDelegate& shell = bootstrapped();
    QWidget& window = *shell.window();
    window.activateWindow();
    // activateWindow() only asks the window system, which may answer later; this call tells Qt
    // directly, so the assertion need not wait.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(window.isActiveWindow());

    // The show-window handler toggles; the menu entry does not.
    model().showWindowHandler();
    EXPECT_FALSE(window.isVisible());
    model().showWindowHandler();
    EXPECT_TRUE(window.isVisible());
    QApplication::setActiveWindow(&window);
    // Starts from the same visible, active window that the handler hid above, so staying visible
    // shows that the menu entry does not toggle.
    shell.perform(MenuAction::showWindow);
    EXPECT_TRUE(window.isVisible());

    // While the launcher holds the main window back, only presenting shows it.
    shell.showLauncher();
    EXPECT_FALSE(window.isVisible());
    shell.hideLauncher();
    // No time passes after the launcher is hidden, so its hold on the main window is still in
    // force and a plain show is refused.
    shell.showWindow();
    EXPECT_FALSE(window.isVisible());
    model().presentWindowHandler();
    EXPECT_TRUE(window.isVisible());

    // The update installer has started: the model quits through the shell.
    ASSERT_TRUE(model().terminateHandler);
    model().terminateHandler();
    EXPECT_EQ(terminations, 1);
}

TEST_F(AppDelegateLifecycleTest, MenuActionsOpenTheModelsPages) {
    AppDelegate& shell = bootstrapped();
    time.advance(2);  // past the start-up's own shows
    QWidget& window = *shell.window();

    // Seeds an old query, so that the empty one afterwards proves that opening the launcher
    // cleared it.
    model().launcherQuery = std::string("旧的搜索");
    shell.perform(MenuAction::showLauncher);
    EXPECT_EQ(model().launcherQuery.get(), "");
    EXPECT_TRUE(shell.launcherWindow()->isVisible());
    shell.hideLauncher();
    time.advance(2);  // past the launcher's hold on the main window

    // Hidden before each action, so that its visibility afterwards is due to that action.
    window.hide();
    shell.perform(MenuAction::showPhraseWindow);
    EXPECT_EQ(model().selectedModuleName.get(), "快捷短语");
    EXPECT_TRUE(window.isVisible());

    window.hide();
    shell.perform(MenuAction::checkForUpdates);
    EXPECT_EQ(model().selectedModuleName.get(), "关于");
    EXPECT_EQ(model().selectedAboutSection.get(), "设置");
    EXPECT_TRUE(window.isVisible());
}

TEST_F(AppDelegateLifecycleTest, SwitcherOverlayFollowsTheStatesWithoutTakingFocus) {
    AppDelegate& shell = bootstrapped();
    // A hidden state that arrives before any visible one must not create the overlay.
    shell.handleClassicTabSwitcherHUD(ClassicTabSwitcherHUDState::hidden());
    EXPECT_EQ(shell.classicTabSwitcherWindow(), nullptr);

    // Goes through the model's handler instead of the delegate's method, so it also checks that
    // the two are connected.
    model().classicTabSwitcherHUDHandler(ClassicTabSwitcherHUDState{.isVisible = true});
    QWidget* overlay = shell.classicTabSwitcherWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->size(), QSize(780, 430));
    // These two flags let mouse input pass through the overlay and keep the keyboard focus where
    // it was.
    EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));

    model().classicTabSwitcherHUDHandler(ClassicTabSwitcherHUDState::hidden());
    EXPECT_FALSE(overlay->isVisible());
    // The same pointer as before: hiding keeps the overlay window instead of destroying it.
    EXPECT_EQ(shell.classicTabSwitcherWindow(), overlay);
}

}  // namespace
}  // namespace nuvek::test
