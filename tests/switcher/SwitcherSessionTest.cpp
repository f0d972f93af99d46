/*
 * Follows a switcher session from the first Tab to its commit or cancellation, including the wait
 * for a first scan. Keys are posted to the tap, which answers at once whether they pass; sessions
 * change when the main queue runs, and scans finish when the test lets them. The tests choose the
 * order of these three steps, because much of the behaviour depends on which comes first. Results
 * are read from the published overlay states and from counted log events.
 */
#include <gtest/gtest.h>

#include "support/switcher/SwitcherFixture.h"

namespace nuvek::test {
namespace {

class SwitcherSessionTest : public SwitcherFixture {
  protected:
    // `count` applications with one window each; the last one's window is in front.
    std::vector<AXElement> desktopOf(int count) {
        std::vector<AXElement> windows;
        for (int i = 0; i < count; ++i) {
            // Names run A, B, C and so on, with windows wA, wB, wC, so windows[i] belongs to the
            // i-th letter.
            const std::string name = std::string(1, static_cast<char>('A' + i));
            const auto pid = addApp("com.example." + name, name, i == count - 1);
            windows.push_back(window(pid, "w" + name));
        }
        return windows;
    }
    // Falls back to the hidden state when nothing has been published, so callers may ask before a
    // session has opened.
    ClassicTabSwitcherHUDState lastState() const {
        return states.empty() ? ClassicTabSwitcherHUDState::hidden() : states.back();
    }
    std::int64_t shownSelection() const { return lastState().selectedIndex; }
    // Needs a state with a selection: a negative index would turn into a huge size_t and make at()
    // throw.
    std::string shownTitle() const {
        const auto s = lastState();
        return s.apps.at(static_cast<std::size_t>(s.selectedIndex)).windowTitle;
    }
};

TEST_F(SwitcherSessionTest, QuickSwitchSkipsTheFrontWindowOnlyWhenItIsFrontmost) {
    const auto windows = desktopOf(3);
    startAndScan();
    holdAndTab(command, 1);
    ASSERT_TRUE(engine().isSessionActive());
    EXPECT_EQ(lastState().apps.size(), 3u);
    // Front to back the windows are wC, wB, wA. wC is already in use, so the first Tab lands on
    // the second entry.
    EXPECT_EQ(shownTitle(), "wB");
    modifiers(0);
    runMain();
    EXPECT_EQ(desktop->stackingOrder().front(), windows[1]);
    EXPECT_EQ(workspace->frontmostApplication()->localizedName, "B");
    EXPECT_EQ(lastState(), ClassicTabSwitcherHUDState::hidden());

    // Something else in front of every window: the first candidate is chosen at once.
    time.advance(2);
    finishScans();
    // An entry of a process that is no known application, placed before every window, so the first
    // candidate is no longer what the user is looking at.
    WindowInfo panel{{"kCGWindowNumber", 9999}, {"kCGWindowOwnerPID", 4242}, {"kCGWindowLayer", 0}};
    desktop->setExtraFrontEntries({panel});
    // The cached list predates the panel, so a new scan has to pick it up before the Tab.
    engine().refreshCandidateCache("start", {});
    finishScans();
    holdAndTab(option, 1);
    EXPECT_EQ(shownSelection(), 0);
}

TEST_F(SwitcherSessionTest, TabsWhileWaitingForTheFirstScanCountTowardsTheStart) {
    struct Case {
        int windows;
        int tabs;
        std::int64_t index;
    };
    // The first Tab stands for index 1 and each further one adds a step, wrapping at the end: 3
    // Tabs on 5 windows give 3, and 3 Tabs on 2 windows give 3 % 2 = 1.
    for (const Case c : {Case{5, 3, 3}, Case{2, 3, 1}}) {
        SCOPED_TRACE(c.windows);
        // Removes the previous case's applications, which would otherwise add to the number of
        // windows.
        for (const auto& app : workspace->runningApplications()) {
            workspace->terminate(app.processIdentifier);
        }
        desktopOf(c.windows);
        ASSERT_EQ(engine().start(), ClassicTabSwitcherStartResult::running());
        states.clear();
        holdAndTab(command, c.tabs);
        ASSERT_TRUE(lastState().message.has_value());
        EXPECT_EQ(*lastState().message, "正在准备窗口");
        EXPECT_FALSE(engine().isSessionActive());
        finishScans();
        ASSERT_TRUE(engine().isSessionActive());
        EXPECT_EQ(shownSelection(), c.index);
        EXPECT_TRUE(states.back().isVisible);
        engine().stop();
        runMain();
    }
    // The first Tab of each case begins the wait and the other two are queued: 2 cases * 2 = 4.
    EXPECT_EQ(count("classic_tab_switcher_session_start_queued_tab"), 4u);
}

TEST_F(SwitcherSessionTest, ReleaseWhileWaitingCancelsTheStartEitherWay) {
    desktopOf(3);
    ASSERT_EQ(engine().start(), ClassicTabSwitcherStartResult::running());
    // The release reaches the main thread before the scan's answer.
    holdAndTab(command, 1);
    modifiers(0);
    finishScans();
    EXPECT_FALSE(engine().isSessionActive());
    EXPECT_EQ(lastState(), ClassicTabSwitcherHUDState::hidden());
    ASSERT_EQ(count("classic_tab_switcher_session_start_canceled"), 1u);
    EXPECT_NE(events("classic_tab_switcher_session_start_canceled")
                  .front()
                  .find("reason=command_released_before_candidates"),
              std::string::npos);

    // The answer comes first, but the tap had already seen the release.
    engine().stop();
    ASSERT_EQ(engine().start(), ClassicTabSwitcherStartResult::running());
    holdAndTab(option, 1);
    // Finishes the scan without running the main queue. Its answer is therefore queued ahead of
    // the release that follows, and the start must notice the release by itself.
    scans->drain();
    modifiers(0);
    runMain();
    EXPECT_FALSE(engine().isSessionActive());
    EXPECT_NE(events("classic_tab_switcher_session_start_canceled")
                  .back()
                  .find("reason=released_before_refresh"),
              std::string::npos);
    // Neither order may switch to an application.
    EXPECT_EQ(workspace->activationRequests().size(), 0u);
}

TEST_F(SwitcherSessionTest, EscapeCancelsOnlyAnOpenSession) {
    desktopOf(3);
    startAndScan();
    // Without a session Escape belongs to the application in front, so it passes; in an open
    // session it is swallowed.
    EXPECT_TRUE(escape());
    holdAndTab(command, 2);
    ASSERT_TRUE(engine().isSessionActive());
    EXPECT_FALSE(escape());
    runMain();
    EXPECT_FALSE(engine().isSessionActive());
    EXPECT_EQ(lastState(), ClassicTabSwitcherHUDState::hidden());
    // The trigger is still held when Escape ends the session; letting it go afterwards must not
    // commit.
    modifiers(0);
    runMain();
    EXPECT_TRUE(workspace->activationRequests().empty());
    EXPECT_FALSE(engine().isCommitInProgress());
    EXPECT_EQ(count("classic_tab_switcher_session_cancel"), 1u);
}

TEST_F(SwitcherSessionTest, TabsDuringTheCommitLockAreSwallowedAndIgnored) {
    desktopOf(3);
    startAndScan();
    holdAndTab(command, 1);
    modifiers(0);
    runMain();
    ASSERT_TRUE(engine().isCommitInProgress());
    time.advance(0.1);
    // The key is swallowed although no session opens, so the Tab does not reach the application
    // just raised.
    EXPECT_FALSE(tab(command));
    runMain();
    EXPECT_FALSE(engine().isSessionActive());
    EXPECT_EQ(count("classic_tab_switcher_tab_ignored"), 1u);
    // 0.22 seconds after the commit the lock is over.
    time.advance(0.12);
    EXPECT_FALSE(engine().isCommitInProgress());
    std::size_t postCommit = 0;
    // The refresh after a commit may use the cache or start a scan, so both events are searched;
    // together they must show exactly one request.
    for (const auto* name :
         {"classic_tab_candidate_cache_used", "classic_tab_candidate_refresh_started"}) {
        for (const auto& line : events(name)) {
            if (line.find("reason=post_commit") != std::string::npos) ++postCommit;
        }
    }
    EXPECT_EQ(postCommit, 1u);
}

TEST_F(SwitcherSessionTest, OneWindowShowsAMessageForOnePointTwoSecondsAndATabRetries) {
    desktopOf(1);
    startAndScan();
    // One entry is not enough to open from: the first Tab waits for a scan.
    holdAndTab(command, 1);
    finishScans();
    EXPECT_FALSE(engine().isSessionActive());
    ASSERT_TRUE(lastState().message.has_value());
    EXPECT_EQ(*lastState().message, "没有可切换的窗口");
    time.advance(1.0);
    // Comes 1.0 second after the first message, before it expires, and shows the message afresh.
    static_cast<void>(tab(command));
    finishScans();
    time.advance(1.0);
    // 2.0 seconds after the first message: its own 1.2 seconds are over, but the second message
    // has been up for 1.0 and stays until 2.2.
    EXPECT_TRUE(lastState().isVisible);
    time.advance(0.2);
    EXPECT_EQ(lastState(), ClassicTabSwitcherHUDState::hidden());
    EXPECT_EQ(count("classic_tab_switcher_no_candidates"), 2u);
}

TEST_F(SwitcherSessionTest, KeyCombinationsThatStepAndThoseThatPass) {
    desktopOf(4);
    startAndScan();
    struct Case {
        const char* name;
        std::uint64_t flags;
        std::int64_t autorepeat;
        bool passes;
    };
    for (const Case c :
         {Case{"plain Tab", 0, 0, true}, Case{"Command-Option-Tab", command | option, 0, true},
          Case{"Control-Command-Tab", control | command, 0, true},
          Case{"Control-Option-Tab", control | option, 0, true}}) {
        // These cases run before any session opens, so a combination taken by mistake would show
        // up as an active session below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tab(c.flags, c.autorepeat), c.passes);
    }
    runMain();
    EXPECT_FALSE(engine().isSessionActive());

    holdAndTab(command, 1);
    ASSERT_EQ(shownSelection(), 1);
    // Shift-Tab steps forward too; a held Tab's repeats are swallowed without stepping.
    EXPECT_FALSE(tab(command | shift));
    EXPECT_FALSE(tab(command, 1));
    EXPECT_FALSE(tab(command, 1));
    // Longer than the 28 ms between published states, so the step from 1 to 2 is visible.
    time.advance(0.05);
    EXPECT_EQ(shownSelection(), 2);
    EXPECT_EQ(count("classic_tab_switcher_autorepeat_ignored"), 2u);

    // The other trigger is swallowed and ignored; releasing it commits nothing.
    EXPECT_FALSE(tab(option));
    runMain();
    // Option goes down and up while Command stays held. The session belongs to Command, so it
    // stays open with its selection unchanged.
    modifiers(command | option);
    modifiers(command);
    time.advance(0.05);
    EXPECT_TRUE(engine().isSessionActive());
    EXPECT_EQ(shownSelection(), 2);
    ASSERT_EQ(count("classic_tab_switcher_tab_ignored"), 1u);
    EXPECT_NE(
        events("classic_tab_switcher_tab_ignored").back().find("activeTrigger=command eventID="),
        std::string::npos);
    // Releasing the trigger that opened the session ends it, and the release is logged for Command
    // alone.
    modifiers(0);
    runMain();
    EXPECT_FALSE(engine().isSessionActive());
    EXPECT_EQ(count("classic_tab_switcher_session_release_command"), 1u);
    EXPECT_EQ(count("classic_tab_switcher_session_release_option"), 0u);
}

TEST_F(SwitcherSessionTest, FastTabsPublishAtMostEvery28MillisecondsAndAlwaysTheLast) {
    desktopOf(7);
    startAndScan();
    holdAndTab(command, 1);
    // Index of the state that opened the session; the gaps are measured from there.
    const std::size_t first = states.size() - 1;
    for (int press = 0; press < 10; ++press) {
        time.advance(0.005);
        static_cast<void>(tab(command));
        runMain();
    }
    // Lets the last held-back state be published once the presses have stopped.
    time.advance(0.1);
    for (std::size_t i = first + 1; i < states.size(); ++i) {
        // The small tolerance absorbs rounding in the sums of simulated time.
        EXPECT_GE(stateTimes[i] - stateTimes[i - 1], 0.028 - 1e-9) << i;
    }
    EXPECT_EQ(shownSelection(), engine().selectedIndex());
    // Index 1 from the opening Tab plus ten steps is 11, and 11 % 7 = 4: dropped states must not
    // drop steps.
    EXPECT_EQ(shownSelection(), (1 + 10) % 7);
    // Ten presses take 50 ms. With the opening state at 0, at most one fits near 28 ms and a last
    // one near 56 ms, so three in all.
    EXPECT_LE(states.size() - first, 3u);
}

}  // namespace
}  // namespace nuvek::test
