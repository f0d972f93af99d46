#include <gtest/gtest.h>

#include "support/switcher/SwitcherFixture.h"

namespace nuvek::test {
namespace {

using Result = ClassicTabSwitcherStartResult;

class SwitcherLifecycleTest : public SwitcherFixture {};

// One start attempt: five switches for the surroundings, then what must follow. `requests` counts
// the prompts for input monitoring, and an empty `tapAt` means that no tap may be left alive.
struct StartCase {
    const char* name;
    bool trusted;
    bool listening;
    bool grantOnRequest;
    bool hidFails;
    bool sessionFails;
    Result expected;
    std::size_t requests;
    std::vector<std::string> events;
    std::optional<EventTap::Location> tapAt;
};

TEST_F(SwitcherLifecycleTest, StartChecksAccessibilityThenInputMonitoringThenTheTwoTapLocations) {
    const std::string failedText(ClassicTabSwitcher::tapFailedText);
    // Each row fails or succeeds at a later step, so its event list shows where the start ended.
    // With the hid location failing the tap is made at the session location; with both failing the
    // start reports the failure text and logs no started event.
    const std::vector<StartCase> cases{
        {"untrusted",
         false,
         false,
         false,
         false,
         false,
         Result::missingAccessibility(),
         0,
         {"classic_tab_switcher_accessibility_preflight"},
         std::nullopt},
        {"listening refused",
         true,
         false,
         false,
         false,
         false,
         Result::missingInputMonitoring(),
         1,
         {"classic_tab_switcher_accessibility_preflight",
          "classic_tab_switcher_input_monitoring_preflight",
          "classic_tab_switcher_input_monitoring_request"},
         std::nullopt},
        {"listening granted on request",
         true,
         false,
         true,
         false,
         false,
         Result::running(),
         1,
         {"classic_tab_switcher_accessibility_preflight",
          "classic_tab_switcher_input_monitoring_preflight",
          "classic_tab_switcher_input_monitoring_request",
          "classic_tab_switcher_secure_input_state", "classic_tab_switcher_started"},
         EventTap::Location::hid},
        {"session tap",
         true,
         true,
         false,
         true,
         false,
         Result::running(),
         0,
         {"classic_tab_switcher_accessibility_preflight",
          "classic_tab_switcher_input_monitoring_preflight",
          "classic_tab_switcher_secure_input_state", "classic_tab_switcher_started"},
         EventTap::Location::session},
        {"no tap",
         true,
         true,
         false,
         true,
         true,
         Result::failed(failedText),
         0,
         {"classic_tab_switcher_accessibility_preflight",
          "classic_tab_switcher_input_monitoring_preflight",
          "classic_tab_switcher_secure_input_state"},
         std::nullopt},
    };
    // All cases share one engine and one log, so requests and events are measured from a baseline,
    // and each case ends with a stop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trust->setTrusted(c.trusted);
        inputMonitoring->setGranted(c.listening);
        inputMonitoring->setGrantOnRequest(c.grantOnRequest);
        taps->setCreationFails(EventTap::Location::hid, c.hidFails);
        taps->setCreationFails(EventTap::Location::session, c.sessionFails);
        const std::size_t requestsBefore = inputMonitoring->requestCount();
        const std::size_t lines = eventNames().size();

        EXPECT_EQ(engine().start(), c.expected);
        EXPECT_EQ(engine().isRunning(), c.expected == Result::running());
        EXPECT_EQ(inputMonitoring->requestCount() - requestsBefore, c.requests);
        std::vector<std::string> startEvents;
        const auto names = eventNames();
        for (std::size_t i = lines; i < names.size(); ++i) {
            // A successful start also logs its first scan and the tap's own start; leaving these
            // out keeps just the steps of the start itself.
            if (names[i].starts_with("classic_tab_switcher_") &&
                names[i].find("candidate") == std::string::npos &&
                names[i] != "classic_tab_switcher_eventtap_started") {
                startEvents.push_back(names[i]);
            }
        }
        EXPECT_EQ(startEvents, c.events);
        const auto live = taps->liveTaps();
        if (c.tapAt) {
            ASSERT_EQ(live.size(), 1u);
            EXPECT_EQ(live.front()->location(), *c.tapAt);
            // The mask is compared exactly, so a tap that listened to further event types would
            // fail too.
            EXPECT_EQ(live.front()->mask(),
                      eventMaskBit(EventType::keyDown) | eventMaskBit(EventType::flagsChanged));
        } else {
            EXPECT_TRUE(live.empty());
        }
        engine().stop();
    }
}

TEST_F(SwitcherLifecycleTest, RestartLeavesOneTapOneThreadAndOneObserver) {
    const auto editor = addApp("com.example.editor", "Editor");
    window(editor, "a");
    window(editor, "b");
    ASSERT_EQ(engine().start(), Result::running());
    // The second start replaces the first: two taps have been created in total, but the older one
    // is invalidated and one is live.
    ASSERT_EQ(engine().start(), Result::running());
    finishScans();
    EXPECT_EQ(taps->liveTaps().size(), 1u);
    EXPECT_EQ(taps->taps().size(), 2u);
    EXPECT_TRUE(taps->taps().front()->isInvalidated());
    // One thread answers: a Tab with Command is swallowed; released before the main thread
    // saw it, it opens nothing.
    EXPECT_FALSE(tab(command));
    modifiers(command);
    modifiers(0);
    runMain();
    // A second tap thread left over from the first start would count the same Tab again.
    EXPECT_EQ(count("classic_tab_switcher_command_tab_suppressed"), 1u);
    EXPECT_EQ(count("classic_tab_switcher_stale_tab_ignored"), 1u);

    time.advance(2);
    const auto browser = addApp("com.example.browser", "Browser");
    workspace->setFrontmost(browser);
    runMain();
    // One observer: one activation, one refresh request.
    std::size_t activationRequests = 0;
    // A request may start a scan, join a running one or be answered from the cache. Adding up all
    // three finds it whichever way it went, and a second observer would make the sum 2.
    for (const auto* name :
         {"classic_tab_candidate_refresh_started", "classic_tab_candidate_refresh_coalesced",
          "classic_tab_candidate_cache_used"}) {
        for (const auto& line : events(name)) {
            if (line.find("reason=activation") != std::string::npos) ++activationRequests;
        }
    }
    EXPECT_EQ(activationRequests, 1u);
    EXPECT_EQ(engine().lastActivatedBundleIDs().front(), "com.example.browser");
}

TEST_F(SwitcherLifecycleTest, DisabledTapIsReenabledOnceWithOneNotice) {
    ASSERT_EQ(engine().start(), Result::running());
    const auto tap = taps->liveTaps().front();
    // Turned on so that the disabled event has to report the current secure input state, not a
    // default.
    secureInput->setEnabled(true);
    static_cast<void>(tap->disableBySystem(EventType::tapDisabledByTimeout));
    // Checked before runMain(): the tap is enabled again without waiting for the main thread, so
    // keys are not missed while that is busy.
    EXPECT_TRUE(tap->isEnabled());
    runMain();
    EXPECT_EQ(notices, std::vector<std::string>{std::string(ClassicTabSwitcher::tapRestoredText)});
    ASSERT_EQ(count("classic_tab_switcher_eventtap_disabled"), 1u);
    EXPECT_EQ(events("classic_tab_switcher_eventtap_disabled").front(),
              "classic_tab_switcher_eventtap_disabled reason=timeout secureInput=true");
    EXPECT_EQ(events("classic_tab_switcher_eventtap_reenabled"),
              std::vector<std::string>{"classic_tab_switcher_eventtap_reenabled reason=timeout"});
}

TEST_F(SwitcherLifecycleTest, StopKeepsOnlyTheActivationHistory) {
    const auto editor = addApp("com.example.editor", "Editor", true);
    const auto browser = addApp("com.example.browser", "Browser");
    window(editor, "a");
    window(browser, "b");
    startAndScan();
    ASSERT_EQ(engine().candidateCache().size(), 2u);
    // Opens a session; releasing Command below commits it, and the non-zero focus token shows that
    // the commit has begun to move the focus.
    holdAndTab(command, 1);
    ASSERT_TRUE(engine().isSessionActive());
    modifiers(0);
    runMain();
    ASSERT_NE(engine().currentFocusToken(), 0u);
    // Emptied so that the comparison at the end sees only what the stop and the time after it
    // publish.
    states.clear();

    engine().stop();
    EXPECT_FALSE(engine().isRunning());
    EXPECT_FALSE(engine().isSessionActive());
    EXPECT_FALSE(engine().isCommitInProgress());
    EXPECT_TRUE(engine().candidateCache().empty());
    EXPECT_EQ(engine().currentFocusToken(), 0u);
    // The history outlives the stop, whereas the cache, the session and the focus token are reset.
    EXPECT_EQ(engine().lastActivatedBundleIDs().front(), "com.example.editor");
    EXPECT_TRUE(taps->liveTaps().empty());
    // The commit's retries, the commit lock and its post-commit scan all end with the stop.
    const std::size_t focusAttempts = count("classic_tab_switcher_window_focus");
    // Gives leftover retries and scans their chance to run. An unchanged number of focus attempts
    // and an empty cache then prove that they were cancelled, not merely late.
    time.advance(2);
    finishScans();
    EXPECT_EQ(count("classic_tab_switcher_window_focus"), focusAttempts);
    EXPECT_TRUE(engine().candidateCache().empty());
    // Exactly one state: the stop hides the overlay once, and nothing is published after it.
    EXPECT_EQ(states, std::vector{ClassicTabSwitcherHUDState::hidden()});
    // Tabs are no longer seen.
    EXPECT_TRUE(tab(command));
}

TEST_F(SwitcherLifecycleTest, ScanStartedBeforeStopIsVoided) {
    const auto editor = addApp("com.example.editor", "Editor");
    window(editor, "a");
    window(editor, "b");
    ASSERT_EQ(engine().start(), Result::running());
    // start() itself begins a scan, so there is one under way for the stop to void.
    ASSERT_TRUE(engine().isCandidateRefreshInFlight());
    engine().stop();
    // Lets the voided scan run to its end; its result must neither fill the cache nor be logged as
    // finished.
    finishScans();
    EXPECT_TRUE(engine().candidateCache().empty());
    EXPECT_EQ(count("classic_tab_candidate_refresh_finished"), 0u);
}

TEST_F(SwitcherLifecycleTest, DestroyingARunningEngineJoinsItsThreadAndPublishesHidden) {
    const auto editor = addApp("com.example.editor", "Editor");
    window(editor, "a");
    ASSERT_EQ(engine().start(), Result::running());
    // Fetched now because the engine, which is gone after dropEngine(), can no longer be used to
    // check what became of its tap.
    const auto tap = taps->liveTaps().front();
    // A message is up, its hide still pending, when the engine goes.
    holdAndTab(command, 1);
    ASSERT_TRUE(states.back().message.has_value());
    dropEngine();
    EXPECT_TRUE(tap->isInvalidated());
    // Moves past the time of the pending hide, which must do no harm without its engine; the last
    // state is still the hidden one.
    time.advance(2);
    EXPECT_EQ(states.back(), ClassicTabSwitcherHUDState::hidden());
    // A true result means the key passed through: no tap is left to swallow it.
    EXPECT_TRUE(taps->post(InputEvent::keyboard(EventType::keyDown, 48, command)));
}

}  // namespace
}  // namespace nuvek::test
