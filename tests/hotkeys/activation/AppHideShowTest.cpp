/*
 * Checks what pressing an application's shortcut does: hide it when it is in front, show it when
 * it is not, and avoid hiding it again while an earlier hide or activation is still settling.
 * Presses go straight to the model with the application's state as it is at that moment, and the
 * outcome is read from the fake workspace, the event log and the status message. The last tests
 * follow opening a bundle, whose result arrives through the main queue and counts only while that
 * launch is still the current one.
 */
#include "support/hotkeys/ActivationFixture.h"

namespace nuvek::test {
namespace {

class AppHideShowTest : public ActivationFixture {
  protected:
    // Takes the application as it was when added but passes on its current state, since an earlier
    // press may have hidden it or moved it behind.
    void press(const RunningApplication& app,
               OpenAppTriggerMode mode = OpenAppTriggerMode::toggle) {
        model().toggleRunningApp(current(app), mode);
    }
};

TEST_F(AppHideShowTest, HideThenPressAgainShowsWithinAndAfterTheProtection) {
    // 0.5 s falls within the protection after a hide, 1.5 s after it; both must show A, the first
    // because of the protection, the second because A is hidden.
    for (double pause : {0.5, 1.5}) {
        SCOPED_TRACE(pause);
        // The pause is part of the identifier, so the second round uses a different application
        // and meets no protection left from the first.
        const auto a = addApp("com.example.a" + std::to_string(pause), "A", true);
        makeActivationModel();
        // The log runs on through both rounds, so hides are compared with the number before this
        // round.
        const std::size_t hidesBefore = count("app_hide_start");
        press(a);
        EXPECT_EQ(count("app_hide_start"), hidesBefore + 1);
        EXPECT_TRUE(current(a).isHidden);
        EXPECT_FALSE(isFront(a));

        time.advance(pause);
        press(a);
        EXPECT_FALSE(current(a).isHidden);
        EXPECT_TRUE(isFront(a));
        // An unchanged count shows that the second press did not start another hide.
        EXPECT_EQ(count("app_hide_start"), hidesBefore + 1);
    }
}

TEST_F(AppHideShowTest, PressWithinProtectionBringsForwardEvenBeforeTheHideShows) {
    const auto a = addApp("com.example.a", "A", true);
    makeActivationModel();
    press(a);
    // The system has not carried the hide out yet: A still looks in front and visible.
    workspace->setHidden(a.processIdentifier, false);
    // Undoes what the fake workspace did at once. By visible state alone the next press would hide
    // A again, so only the model's memory of the hide can make it bring A forward.
    workspace->setFrontmost(a.processIdentifier);
    // Just inside the protection: a press 1.19 s after the hide must still count as a wish to see
    // A.
    time.advance(1.19);
    press(a);
    EXPECT_EQ(count("app_hide_start"), 1u);
    EXPECT_EQ(count("app_foreground_focus_token_started"), 1u);
}

TEST_F(AppHideShowTest, RefusedHideIsReportedWhenStillInFrontAfterTheRecheck) {
    struct Case {
        const char* name;
        bool goesBehind;
        const char* status;
    };
    const Case cases[] = {
        {"still in front", false, "暂时无法隐藏：A"},
        {"gone behind meanwhile", true, "正在启动..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto other = addApp("com.example.other", "Other");
        const auto a = addApp("com.example.a", "A", true);
        workspace->setHideRefused(a.processIdentifier, true);
        AppModel& m = makeActivationModel();
        press(a);
        // The recheck comes after 0.15 s and no later than 0.16 s. Stopping here shows that
        // nothing is reported early, and leaves room to move A behind before the recheck looks.
        time.advance(0.15);
        EXPECT_EQ(*m.statusMessage, "正在启动...");
        if (c.goesBehind) workspace->setFrontmost(other.processIdentifier);
        time.advance(0.01);
        // If A has gone behind by the recheck, the refused hide is not reported and the earlier
        // status stays.
        EXPECT_EQ(*m.statusMessage, c.status);
        // Reported: the hide protection is lifted, so the next press acts normally.
        EXPECT_EQ(m.isAppRecentlyHidden("com.example.a", time.now()), c.goesBehind);
        // The next round reuses both identifiers, so these instances must be gone before it
        // starts.
        workspace->terminate(a.processIdentifier);
        workspace->terminate(other.processIdentifier);
    }
}

TEST_F(AppHideShowTest, PressDuringPendingActivationBringsForwardUntilSatisfied) {
    const auto a = addApp("com.example.a", "A", false, false);
    const auto window = addWindow(a.processIdentifier, true);
    addApp("com.example.b", "B", true);
    accessibility->setTrusted(true);
    AppModel& m = makeActivationModel();
    // A first press starts an activation; A comes in front but its window stays minimised.
    desktop->setWriteError(window, "AXMinimized", AXError::cannotComplete);
    press(a);
    EXPECT_TRUE(isFront(a));
    // Being in front is not enough: with its window minimised, A does not count as activated.
    EXPECT_FALSE(m.appActivationIsSatisfied(current(a), true));

    time.advance(0.01);
    press(a);
    EXPECT_EQ(count("app_hide_start"), 0u);
    // The second press starts a new activation instead of hiding A, because the first one is still
    // unfinished.
    EXPECT_EQ(count("app_foreground_focus_token_started"), 2u);

    // Once its window shows, the next press completes the activation and then hides.
    desktop->setWriteError(window, "AXMinimized", std::nullopt);
    desktop->setMinimized(window, false);
    time.advance(0.001);
    press(a);
    EXPECT_GE(count("app_foreground_repair_owner_completed"), 1u);
    // A single press does both: it finds the activation satisfied, closes it and goes on to hide
    // A.
    EXPECT_EQ(count("app_hide_start"), 1u);
    EXPECT_TRUE(current(a).isHidden);
}

TEST_F(AppHideShowTest, ActivateOnlyNeverHides) {
    const auto a = addApp("com.example.a", "A", true);
    AppModel& m = makeActivationModel();
    press(a, OpenAppTriggerMode::activateOnly);
    EXPECT_EQ(count("app_activate_only_already_front"), 1u);
    EXPECT_TRUE(workspace->hideRequests().empty());
    // An application already in front is left alone, without even a repeated activation request.
    EXPECT_TRUE(workspace->activationRequests().empty());

    // Hidden by a toggle press, then brought back by activate-only at once.
    press(a);
    ASSERT_TRUE(current(a).isHidden);
    press(a, OpenAppTriggerMode::activateOnly);
    EXPECT_TRUE(isFront(a));
    // Showing A again lifts the protection, so a later toggle press is free to hide it.
    EXPECT_FALSE(m.isAppRecentlyHidden("com.example.a", time.now()));
}

TEST_F(AppHideShowTest, ApplicationWithoutBundleIdentifierTogglesByFrontAlone) {
    const auto tool = addApp("", "Tool", true);
    addApp("com.example.b", "B");
    makeActivationModel();
    press(tool);
    EXPECT_TRUE(current(tool).isHidden);
    press(tool);  // at once: not in front any more, so it comes back
    EXPECT_TRUE(isFront(tool));
    EXPECT_EQ(count("app_hide_start"), 1u);
}

TEST_F(AppHideShowTest, OpeningBundleReportsTheOutcome) {
    const auto withID = makeApp(paths.applications, "Notes.app", "com.example.notes", "笔记");
    const auto bare = makeBundle(paths.applications, "Bare.app", {});
    workspace->installApplication(withID, "com.example.notes");
    workspace->installApplication(bare, std::nullopt, RunningApplication{});
    AppModel& m = makeActivationModel();

    m.openApplication(withID);
    EXPECT_EQ(events("app_foreground_repair_owner_started").size(), 1u);
    time.queue.runReady();
    // The message uses the file name, not the display name 笔记 given to the bundle above.
    EXPECT_EQ(*m.statusMessage, "已打开：Notes");

    m.openApplication(bare);  // no identifier: no token of the launch, the ladder issues one
    EXPECT_EQ(events("app_foreground_repair_owner_started").size(), 1u);
    time.queue.runReady();
    EXPECT_EQ(*m.statusMessage, "已打开：Bare");
    // The count goes from 1 to 2 only once the completion has run, whereas the bundle with an
    // identifier had its owner as soon as it was opened.
    EXPECT_EQ(events("app_foreground_repair_owner_started").size(), 2u);

    const auto missing = paths.applications / "Gone.app";
    m.openApplication(missing);
    time.queue.runReady();
    EXPECT_EQ(*m.statusMessage, "打开 App 失败：找不到应用程序。");
}

TEST_F(AppHideShowTest, LaunchCompletionOfASupersededLaunchIsDropped) {
    const auto notes = makeApp(paths.applications, "Notes.app", "com.example.notes");
    workspace->installApplication(notes, "com.example.notes");
    const auto other = addApp("com.example.other", "Other");
    workspace->setOpenCompletionsHeld(true);
    AppModel& m = makeActivationModel();
    m.openAppOrFolder(notes.string(), OpenAppTriggerMode::toggle);
    m.openAppOrFolder("bundle:com.example.other", OpenAppTriggerMode::toggle);
    ASSERT_TRUE(isFront(other));
    const std::string status = *m.statusMessage;
    // Taken after the second activation, so any ladder started by the late completion would show
    // as a difference.
    const std::size_t ladders = count("app_foreground_focus_token_started");

    EXPECT_EQ(workspace->deliverOpenCompletions(), 1u);
    // Three seconds give a wrongly accepted completion time to change the status or bring Notes
    // forward.
    time.advance(3);
    EXPECT_EQ(*m.statusMessage, status);
    EXPECT_EQ(count("app_foreground_focus_token_started"), ladders);
    EXPECT_TRUE(isFront(other));
}

}  // namespace
}  // namespace nuvek::test
