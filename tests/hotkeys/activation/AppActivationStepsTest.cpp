/*
 * Runs the single steps that bring an application to the front, one at a time: the fast request,
 * opening through the workspace, the AppleScript, the repair and the raising of a window. Tests
 * arrange applications and windows, make the simulated system refuse or fail where needed, call
 * one step and compare the recorded requests, writes and events. A step given a token has to check
 * that it is still the current owner before acting, and the script step checks again after its
 * wait.
 */
#include "support/hotkeys/ActivationFixture.h"

namespace nuvek::test {
namespace {

class AppActivationStepsTest : public ActivationFixture {
  protected:
    // "A" behind "B", both with one window; B is in front.
    void arrangeBehind() {
        a = addApp("com.example.a", "A");
        b = addApp("com.example.b", "B", true);
    }
    // Copies taken when the applications were added. They do not follow later changes, so tests
    // use current() where the present state matters.
    RunningApplication a;
    RunningApplication b;
};

TEST_F(AppActivationStepsTest, FastActivationUnhidesThenActivatesAndReports) {
    arrangeBehind();
    workspace->setHidden(a.processIdentifier, true);
    AppModel& m = makeActivationModel();
    // A was hidden after its copy was made, so the step gets a fresh one that says it is hidden.
    m.activateRunningAppFast(current(a), true, std::nullopt);

    EXPECT_TRUE(isFront(a));
    EXPECT_FALSE(current(a).isHidden);
    ASSERT_FALSE(workspace->unhideRequests().empty());
    const auto requests = workspace->activationRequests();
    ASSERT_EQ(requests.size(), 1u);  // in front after the first request: no second one
    EXPECT_EQ(requests[0].options, (ActivationOptions{true, true}));
    EXPECT_EQ(count("app_ax_frontmost"), 0u);
    const auto end = events("app_activate_fast_end");
    ASSERT_EQ(end.size(), 1u);
    // The whole map is compared, so a field added to this event or dropped from it fails here too.
    const std::map<std::string, std::string> expected{{"activated", "true"},
                                                      {"app", "A"},
                                                      {"axFrontmost", "true"},
                                                      {"frontmost", "true"},
                                                      {"satisfied", "true"}};
    EXPECT_EQ(end[0].fields, expected);
}

TEST_F(AppActivationStepsTest, RefusedActivationTriesAccessibilityAndRequestsAgain) {
    arrangeBehind();
    // Refusal makes each way of coming to the front fail, so the step goes through its full
    // sequence. The accessibility write reports cannotComplete, and the raw number of that error
    // is what the event holds.
    workspace->setActivationRefused(a.processIdentifier, true);
    AppModel& m = makeActivationModel();
    m.activateRunningAppFast(a, true, std::nullopt);

    EXPECT_FALSE(isFront(a));
    EXPECT_EQ(workspace->activationRequests().size(), 3u);  // request, AXFrontmost, again
    const auto ax = events("app_ax_frontmost");
    ASSERT_EQ(ax.size(), 1u);
    EXPECT_EQ(ax[0].fields.at("result"), std::to_string(rawValue(AXError::cannotComplete)));
    const auto end = events("app_activate_fast_end");
    EXPECT_EQ(end[0].fields.at("activated"), "false");
    EXPECT_EQ(end[0].fields.at("axFrontmost"), "false");
    EXPECT_EQ(end[0].fields.at("satisfied"), "false");
}

TEST_F(AppActivationStepsTest, StaleOrRecentlyHiddenOwnerTouchesNothing) {
    arrangeBehind();
    AppModel& m = makeActivationModel();
    // The second token for the same key makes this one stale. Each of the four steps below is
    // called with it and must return before any request, launch or log line.
    const auto old = m.issueAppActivationToken(AppModel::activationKey(a));
    m.issueAppActivationToken(AppModel::activationKey(a));
    m.activateRunningAppFast(a, true, old);
    m.activateRunningAppThroughWorkspace(a, old);
    m.activateRunningAppThroughAppleScript(a, old);
    m.repairAndActivateRunningApp(a, true, old);
    EXPECT_EQ(events().size(), 2u);  // the two owners started, nothing else
    EXPECT_TRUE(workspace->activationRequests().empty());
    EXPECT_TRUE(workspace->openRequests().empty());
    EXPECT_TRUE(processes->requests().empty());
}

TEST_F(AppActivationStepsTest, WithoutBundleLocationReopensThenFastThenScript) {
    arrangeBehind();
    // An application without a bundle location, so there is nothing the workspace could open. The
    // step falls back to /usr/bin/open with the identifier.
    RunningApplication noURL;
    noURL.bundleIdentifier = "com.example.c";
    noURL.localizedName = "C";
    noURL.processIdentifier = workspace->addRunning(noURL);
    // Keeps C behind B, so the fast step that follows the reopening does not bring it forward and
    // the script still has work to do.
    workspace->setActivationRefused(noURL.processIdentifier, true);
    AppModel& m = makeActivationModel();
    m.activateRunningAppThroughWorkspace(current(noURL), std::nullopt);

    EXPECT_TRUE(workspace->openRequests().empty());
    const auto requests = processes->requests();
    // Exactly two launches, in this order. The fast step between them starts no process and shows
    // in its event instead.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].executable, "/usr/bin/open");
    EXPECT_EQ(requests[0].arguments, (std::vector<std::string>{"-b", "com.example.c"}));
    EXPECT_EQ(requests[1].executable, "/usr/bin/osascript");
    EXPECT_EQ(count("app_activate_fast_start"), 1u);
    EXPECT_EQ(count("app_applescript_activate"), 1u);
}

TEST_F(AppActivationStepsTest, WorkspaceCompletionActsLaterOnTheMainQueue) {
    arrangeBehind();
    AppModel& m = makeActivationModel();
    // The open request is made during the call, but its completion is queued. The fast step must
    // not have started until the queue runs, which needs no time to pass.
    m.activateRunningAppThroughWorkspace(a, std::nullopt);
    ASSERT_EQ(workspace->openRequests().size(), 1u);
    EXPECT_EQ(workspace->openRequests()[0].configuration, (OpenConfiguration{true, false}));
    EXPECT_EQ(count("app_activate_fast_start"), 0u);
    time.queue.runReady();
    EXPECT_EQ(count("app_activate_fast_start"), 1u);
}

TEST_F(AppActivationStepsTest, ScriptReturningAfterOwnerChangedLeavesTheApplicationAlone) {
    arrangeBehind();
    AppModel& m = makeActivationModel();
    const auto token = m.issueAppActivationToken(AppModel::activationKey(a));
    // Runs while the script's process is being waited for, so the owner changes in the middle of
    // the step. The token was current when the step began, and only a second check after the wait
    // can notice the change.
    processes->setWhileWaiting([&] { m.issueAppActivationToken(AppModel::activationKey(a)); });
    // Forgets what the set-up wrote, so the empty writes and actions below speak for this call
    // alone.
    desktop->clearRecords();
    m.activateRunningAppThroughAppleScript(a, token);

    const auto stale = events("app_foreground_repair_stale_ignored");
    ASSERT_EQ(stale.size(), 1u);
    const std::map<std::string, std::string> expected{
        {"bundle", "com.example.a"},
        {"currentToken", std::to_string(token->value + 1)},
        {"delay", "0.00"},
        {"key", "bundle:com.example.a"},
        {"reason", "applescript_returned_after_owner_changed"},
        {"token", std::to_string(token->value)}};
    EXPECT_EQ(stale[0].fields, expected);
    EXPECT_EQ(count("app_applescript_activate"), 0u);
    EXPECT_TRUE(desktop->writes().empty());
    EXPECT_TRUE(desktop->actions().empty());
}

TEST_F(AppActivationStepsTest, ScriptNamesExactlyAnIdentifierWithQuotes) {
    const auto odd = addApp(R"(com.example."odd")", "Odd");
    // Puts B in front, so that finding Odd there afterwards shows the script reached it despite
    // the quotes in its identifier.
    addApp("com.example.b", "B", true);
    AppModel& m = makeActivationModel();
    m.activateRunningAppThroughAppleScript(odd, std::nullopt);
    EXPECT_TRUE(isFront(odd));
    const auto logged = events("app_applescript_activate");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].fields.at("ok"), "true");

    const auto anonymous = addApp("", "Tool");
    // The script names its application by identifier, so without one there is nothing to run.
    // Neither a script nor an event may be added to those already counted.
    const std::size_t scripts = processes->scripts().size();
    m.activateRunningAppThroughAppleScript(anonymous, std::nullopt);
    EXPECT_EQ(processes->scripts().size(), scripts);
    EXPECT_EQ(count("app_applescript_activate"), 1u);
}

TEST_F(AppActivationStepsTest, RepairReopensOnlyWhenEveryWindowIsMinimised) {
    struct Case {
        const char* name;
        std::vector<bool> minimized;
        bool unreadable;  // the first window's minimised state cannot be read
        bool reopens;
    };
    // Having no window counts like having all of them minimised, and both reopen. One shown window
    // prevents it, and so does a state that cannot be read, since it does not prove that the
    // window is minimised.
    const Case cases[] = {
        {"only window minimised", {true}, false, true},
        {"no window", {}, false, true},
        {"one window shown", {true, false}, false, false},
        {"state unreadable", {true}, true, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Applications of earlier cases keep running, so each case gets its own identifier, from
        // com.example.r1 to com.example.r4.
        const auto app = addApp("com.example.r" + std::to_string(++index), "R", false, false);
        for (bool minimized : c.minimized) {
            const auto window = addWindow(app.processIdentifier, minimized);
            // The application keeps its windows minimised when asked to restore them.
            desktop->setWriteError(window, "AXMinimized", AXError::cannotComplete);
            if (c.unreadable) desktop->setReadError(window, "AXMinimized", AXError::noValue);
        }
        AppModel& m = makeActivationModel();
        // Launches add up over the cases, so each case looks at the increase.
        const std::size_t before = launches("/usr/bin/open").size();
        m.repairAndActivateRunningApp(app, true, std::nullopt);
        EXPECT_EQ(launches("/usr/bin/open").size() - before, c.reopens ? 1u : 0u);
    }
    // Each of the four repairs logs its start and its end, whether it reopened or not.
    EXPECT_EQ(count("app_repair_start"), 4u);
    EXPECT_EQ(count("app_repair_end"), 4u);
}

TEST_F(AppActivationStepsTest, RaiseUsesTheFocusedWindowAndNeedsTrust) {
    arrangeBehind();
    const auto big = desktop->addWindow(
        SimDesktop::Window{a.processIdentifier, "大", WindowRect{0, 0, 1400, 800}});
    const auto small = addWindow(a.processIdentifier, true, "小");
    // The small window is minimised and has a larger one beside it, so it can be picked only
    // because it has the focus.
    desktop->setFocusedWindow(a.processIdentifier, small);
    AppModel& m = makeActivationModel();
    m.restoreAndRaiseWindows(a);
    const auto raised = events("app_window_ax_raise");
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].fields.at("title"), "小");
    EXPECT_EQ(raised[0].fields.at("minimizedBefore"), "true");
    // The result code of the write that restored the window, where 0 means success.
    EXPECT_EQ(raised[0].fields.at("setMinimized"), "0");
    EXPECT_FALSE(desktop->window(small)->minimized);

    // With no focused window the choice falls on the 1400 by 800 one, although the small window is
    // shown by now.
    desktop->setFocusedWindow(a.processIdentifier, std::nullopt);
    m.restoreAndRaiseWindows(a);
    EXPECT_EQ(events("app_window_ax_raise").back().fields.at("title"), "大");
    (void)big;

    // Without trust both calls must give up before touching the desktop. The raise count stays at
    // the two from above, and the cleared records stay empty.
    accessibility->setTrusted(false);
    desktop->clearRecords();
    m.restoreAndRaiseWindows(a);
    EXPECT_FALSE(m.forceFrontmostThroughAccessibility(a));
    EXPECT_EQ(count("app_window_ax_raise"), 2u);
    EXPECT_EQ(count("app_ax_frontmost"), 0u);
    EXPECT_TRUE(desktop->writes().empty());
}

}  // namespace
}  // namespace nuvek::test
