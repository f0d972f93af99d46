/*
 * Checks what happens after a switch is committed: the target is raised, retried on a schedule,
 * and given up when the user moves on. Each test arranges simulated windows, commits through a
 * real key sequence and moves the simulated clock past the retries. Stacking order and frontmost
 * application show the result, while counted log events show which attempts ran. A focus token
 * names the switch in progress and is 0 once it has ended.
 */
#include <gtest/gtest.h>

#include "hotkeys/activation/AppActivationScript.h"
#include "support/switcher/SwitcherFixture.h"

namespace nuvek::test {
namespace {

class SwitcherRaiseTest : public SwitcherFixture {
  protected:
    // Opens a Command session, steps to the tile with this title and releases Command.
    void commitTo(const std::string& title) {
        // The first Tab already selects an entry, so the loop steps only while another title is
        // shown.
        holdAndTab(command, 1);
        ASSERT_TRUE(engine().isSessionActive());
        // Twenty steps bound the search, so a title that is not in the list fails the assertion
        // below instead of looping forever.
        for (std::size_t i = 0; i < 20 && shownTitle() != title; ++i) {
            static_cast<void>(tab(command));
            // The overlay publishes fast steps at intervals of at least 28 ms; 0.03 seconds make
            // sure the title read next belongs to the new selection.
            time.advance(0.03);
        }
        // A fatal assertion in a helper returns from the helper alone; the calling test goes on.
        ASSERT_EQ(shownTitle(), title);
        modifiers(0);
        runMain();
    }
    // Reads the last published state, so at least one must exist and it must carry a selection;
    // at() throws on an index out of range.
    std::string shownTitle() const {
        const auto& s = states.back();
        return s.apps.at(static_cast<std::size_t>(s.selectedIndex)).windowTitle;
    }
    // Matches plain substrings, so `text` has to be specific: "focusToken=1" would also match a
    // token of 10.
    std::size_t countWith(std::string_view event, std::string_view text) const {
        std::size_t n = 0;
        for (const auto& line : events(event)) {
            if (line.find(text) != std::string::npos) ++n;
        }
        return n;
    }
    // Members are initialised in the order they are declared, so the applications must stand
    // before the window that uses `editor`.
    std::int32_t editor = addApp("com.example.editor", "Editor", true);
    std::int32_t browser = addApp("com.example.browser", "Browser");
    AXElement editorWindow = window(editor, "Doc");
};

TEST_F(SwitcherRaiseTest, MinimizedAndHiddenTargetsComeBackOnTopAndRetriesDoNothingMore) {
    const auto minimized = window(browser, "Later", true);
    const auto viewer = addApp("com.example.viewer", "Viewer");
    const auto hiddenWindow = window(viewer, "Photo");
    workspace->setHidden(viewer, true);
    workspace->setFrontmost(editor);
    startAndScan();

    commitTo("Later");
    EXPECT_FALSE(desktop->window(minimized)->minimized);
    EXPECT_EQ(desktop->stackingOrder().front(), minimized);
    // Passes the last retry at 0.6 seconds. One focus event in total means that no retry repeated
    // the work after the first attempt had succeeded.
    time.advance(0.7);
    EXPECT_EQ(count("classic_tab_switcher_window_focus"), 1u);
    EXPECT_EQ(count("classic_tab_foreground_repair_owner_completed"), 1u);

    time.advance(1);
    // The next commit needs a list that reflects the desktop after the first switch.
    finishScans();
    commitTo("Photo");
    EXPECT_FALSE(workspace->runningApplication(viewer)->isHidden);
    EXPECT_EQ(desktop->stackingOrder().front(), hiddenWindow);
    EXPECT_EQ(workspace->frontmostApplication()->processIdentifier, viewer);
}

TEST_F(SwitcherRaiseTest, RetriesStopOnceTheWindowIsOnTop) {
    const auto later = window(browser, "Later");
    workspace->setFrontmost(editor);
    desktop->raise(editorWindow);
    startAndScan();
    // Makes the immediate attempt fail, which leaves the work to the retries.
    desktop->setRaiseRefused(later, true);
    commitTo("Later");
    EXPECT_NE(desktop->stackingOrder().front(), later);
    time.advance(0.1);  // the retry at 0.06 fails too
    // From 0.1 seconds on the window can be raised, so the retry at 0.14 is the first that can
    // succeed. That gives one attempt for 0.14 and none for 0.30 and 0.60.
    desktop->setRaiseRefused(later, false);
    time.advance(1);
    EXPECT_EQ(desktop->stackingOrder().front(), later);
    // Retries at 0.3 and 0.6 find the window on top and act no more.
    EXPECT_EQ(countWith("classic_tab_stage_manager_reveal_attempt", "reason=retry_0.30"), 0u);
    EXPECT_EQ(countWith("classic_tab_stage_manager_reveal_attempt", "reason=retry_0.60"), 0u);
    EXPECT_EQ(countWith("classic_tab_stage_manager_reveal_attempt", "reason=retry_0.14"), 1u);
}

TEST_F(SwitcherRaiseTest, PlatformLimitedIsLoggedOnlyAtTheLastRetry) {
    const auto elsewhere = window(browser, "Elsewhere");
    workspace->setFrontmost(editor);
    desktop->raise(editorWindow);
    startAndScan();
    // Refusing both the raise and the activation closes both ways to the front, so every attempt
    // fails up to the last.
    desktop->setRaiseRefused(elsewhere, true);
    workspace->setActivationRefused(browser, true);
    commitTo("Elsewhere");
    time.advance(1);
    const auto limited = events("classic_tab_stage_manager_reveal_limited");
    ASSERT_EQ(limited.size(), 2u);  // the last retry's attempt and its page after recovery
    // Retries run at 0.06, 0.14, 0.30 and 0.60 seconds, so attempt 4 is the last one.
    for (const auto& line : limited) EXPECT_NE(line.find("attempt=4"), std::string::npos);
    EXPECT_EQ(countWith("classic_tab_stage_manager_reveal_result", "platform_limited=true"), 2u);
    // Even after the last failure the application is not asked to open again.
    EXPECT_TRUE(workspace->openRequests().empty());
}

TEST_F(SwitcherRaiseTest, ANewSessionEndsTheRetriesOfThePreviousSwitch) {
    const auto elsewhere = window(browser, "Elsewhere");
    window(browser, "Other");
    workspace->setFrontmost(editor);
    desktop->raise(editorWindow);
    startAndScan();
    desktop->setRaiseRefused(elsewhere, true);
    workspace->setActivationRefused(browser, true);
    commitTo("Elsewhere");
    // 0.25 seconds lie between the second retry and the third, so two retries are still pending
    // when the new session opens.
    time.advance(0.25);
    const std::size_t attemptsOfFirst =
        countWith("classic_tab_switcher_window_focus", "focusToken=1");
    holdAndTab(command, 1);
    EXPECT_EQ(countWith("classic_tab_foreground_repair_pending_cancelled", "reason=session_start"),
              1u);
    time.advance(1);
    // The pending retries would have run within this second; an unchanged count proves that they
    // were dropped.
    EXPECT_EQ(countWith("classic_tab_switcher_window_focus", "focusToken=1"), attemptsOfFirst);
    modifiers(0);
    runMain();
    // The second commit takes the next token, so log lines of the two switches can be told apart.
    EXPECT_EQ(engine().currentFocusToken(), 2u);
}

TEST_F(SwitcherRaiseTest, AnotherApplicationActivatedAfterTheGraceTakesTheSwitchBack) {
    window(browser, "Page");
    const auto chat = addApp("com.example.chat", "Chat");  // no windows: its activation moves none
    workspace->setFrontmost(editor);
    desktop->raise(editorWindow);
    startAndScan();

    // Within the grace the decision waits; the target is in front again by then: nothing.
    commitTo("Page");
    // 0.05 seconds after the commit is still within the grace: the other application's activation
    // is noted and the decision put off.
    time.advance(0.05);
    workspace->setFrontmost(chat);
    runMain();
    EXPECT_EQ(countWith("classic_tab_post_commit_user_interaction_deferred", "activeApp=Chat"), 1u);
    time.advance(0.02);
    workspace->setFrontmost(browser);
    // 0.17 seconds after the commit the decision has been made. The target was in front again from
    // 0.07, so the switch keeps its token and nothing is handed back.
    time.advance(0.1);
    EXPECT_TRUE(handedBack.empty());
    EXPECT_EQ(engine().currentFocusToken(), 1u);

    // The target's own activation never ends its token.
    workspace->setFrontmost(browser);
    runMain();
    EXPECT_EQ(engine().currentFocusToken(), 1u);

    // After the grace the token ends at once and the activation engine is told.
    time.advance(1);
    workspace->setFrontmost(chat);
    runMain();
    ASSERT_EQ(handedBack.size(), 1u);
    // The callback receives the process that was switched to, not the one the user chose, together
    // with the reason.
    EXPECT_EQ(handedBack.front(),
              std::make_pair(browser, std::string("post_commit_user_interaction")));
    EXPECT_EQ(engine().currentFocusToken(), 0u);

    // Within the grace, still in front at the decision: the token ends too.
    time.advance(2);
    finishScans();
    commitTo("Page");
    time.advance(0.05);
    workspace->setFrontmost(chat);
    runMain();
    // The count still stands at one from the earlier hand-back; the new one has to wait for the
    // decision.
    EXPECT_EQ(handedBack.size(), 1u);
    // At 0.15 seconds Chat is still in front, so this time the deferred decision ends the switch.
    time.advance(0.1);
    EXPECT_EQ(handedBack.size(), 2u);
    EXPECT_EQ(engine().currentFocusToken(), 0u);
}

TEST_F(SwitcherRaiseTest, WindowlessApplicationRunsTheScriptInEveryAttemptButNotForAnUnsafeId) {
    const auto empty = addApp("com.example.empty", "Empty");
    startAndScan();
    window(browser, "Page");
    engine().refreshCandidateCache("start", {});
    finishScans();
    commitTo("Empty");
    time.advance(1);
    // Never on top (it has no window): immediate attempt, recovery and page, and the same in
    // each of the four retries.
    const auto scripts = processes->scripts();
    // Three script runs per attempt, for the immediate attempt and four retries: 3 * 5 = 15.
    ASSERT_EQ(scripts.size(), 15u);
    EXPECT_EQ(scripts.front(), appActivationScript("com.example.empty", empty));
    EXPECT_EQ(countWith("classic_tab_switcher_windowless_activation_result", "appleScriptOK=true"),
              15u);

    RunningApplication odd;
    // The quote would close a string literal inside the script and leave the rest as script text,
    // so no script may be built from this identifier.
    odd.bundleIdentifier = "com.example.odd\" to quit";
    odd.localizedName = "Odd";
    const auto oddPid = workspace->addRunning(odd);
    time.advance(2);
    engine().refreshCandidateCache("start", {});
    finishScans();
    const auto activationsBefore = workspace->activationRequests().size();
    commitTo("Odd");
    time.advance(1);
    // Still the fifteen scripts of the first application. The fifteen results with
    // appleScriptOK=false show that the attempts ran without a script.
    EXPECT_EQ(processes->scripts().size(), 15u);
    EXPECT_EQ(countWith("classic_tab_switcher_windowless_activation_result", "appleScriptOK=false"),
              15u);
    // Plain activation requests still go out, and they are enough to bring the application to the
    // front.
    EXPECT_GT(workspace->activationRequests().size(), activationsBefore);
    EXPECT_EQ(workspace->frontmostApplication()->processIdentifier, oddPid);
}

TEST_F(SwitcherRaiseTest, ThisApplicationsOwnWindowGoesThroughItsOwnPath) {
    RunningApplication self = workspace->currentApplication();
    self.processIdentifier = 0;
    const auto selfPid = workspace->addRunning(self);
    // The current application is replaced by its running entry, so its process identifier equals
    // that of the window's owner and the window counts as its own.
    RunningApplication current = *workspace->runningApplication(selfPid);
    workspace->setCurrentApplication(current);
    window(selfPid, "设置");
    workspace->setFrontmost(editor);
    desktop->raise(editorWindow);
    startAndScan();
    commitTo("设置");
    EXPECT_GE(selfRevealRequests, 1);
    EXPECT_EQ(count("classic_tab_switcher_self_app_reveal_started"), 1u);
    EXPECT_EQ(count("classic_tab_stage_manager_reveal_started"), 0u);
    time.advance(1);
    // After all retry times have passed, no application may have been hidden on this path.
    EXPECT_TRUE(workspace->hideRequests().empty());
    EXPECT_EQ(workspace->frontmostApplication()->processIdentifier, selfPid);
}

}  // namespace
}  // namespace nuvek::test
