/*
 * Drives the repeated attempts to bring an application to the front on a controlled clock, and
 * checks when each kind of attempt happens and what ends the series. A test arranges the
 * applications, creates the model, marks the start of time, triggers an opening and then moves the
 * clock to offsets counted from that mark. Attempts are read from the event log and from the list
 * of workspace open requests, and a reading covers only what came after the previous one. The
 * scenarios are an application that never arrives, one that arrives midway, a competing one and a
 * cold launch.
 */
#include <cmath>

#include "support/hotkeys/ActivationFixture.h"

namespace nuvek::test {
namespace {

// Holds the start time and two read positions. Call startClock after the model exists and before
// the action under test, or offsets count from uptime zero and earlier events enter the first
// reading.
class AppForegroundLadderTest : public ActivationFixture {
  protected:
    // "A" behind "B"; A refuses every activation, so no attempt ever gets it in front.
    // Workspace opens never complete, so each workspace activation shows as one open request.
    void arrangeStubbornApp(const std::string& bundleID = "com.example.a") {
        a = addApp(bundleID, "A");
        b = addApp("com.example.b", "B", true);
        // Refusal is set per process identifier, so A must already be registered here.
        workspace->setActivationRefused(a.processIdentifier, true);
        workspace->setOpenCompletionsHeld(true);
    }

    // What happened since the last call, as "verify fast×2 workspace applescript repair";
    // every logged event must carry the current time.
    std::string attemptsSinceLastLook() {
        const auto all = events();
        std::map<std::string, int> counts;
        for (std::size_t i = seenEvents_; i < all.size(); ++i) {
            // This forces a test to stop the clock at every moment that logs something: without a
            // stop at 0.08, the fast attempt made there would be read at 0.1 and fail by 0.02.
            EXPECT_NEAR(all[i].time, time.now(), 1e-9) << all[i].name;
            if (all[i].name == "app_foreground_verify") ++counts["verify"];
            if (all[i].name == "app_activate_fast_start") ++counts["fast"];
            if (all[i].name == "app_applescript_activate") ++counts["applescript"];
            if (all[i].name == "app_repair_start") ++counts["repair"];
        }
        seenEvents_ = all.size();
        const std::size_t opens = workspace->openRequests().size();
        // Opens are counted by the growth of the request list, not from the log, so two new
        // requests since the last reading give "workspace×2".
        counts["workspace"] = static_cast<int>(opens - seenOpens_);
        seenOpens_ = opens;
        std::string text;
        // The fixed order of kinds makes the text independent of the order in which steps ran
        // within one moment. Expected strings must use this order too.
        for (const char* kind : {"verify", "fast", "workspace", "applescript", "repair"}) {
            const int n = counts[kind];
            if (n == 0) continue;
            if (!text.empty()) text += ' ';
            text += kind;
            if (n > 1) text += "×" + std::to_string(n);
        }
        return text;
    }
    void advanceTo(double offset) {
        // The target is absolute: after advanceTo(0.03), advanceTo(0.04) moves only the remaining
        // 10 ms. Offsets within a test must therefore not decrease.
        time.queue.advanceNanos(secondsToNanos(offset) - (time.clock->uptimeNanos() - startNanos_));
    }
    void startClock() {
        startNanos_ = time.clock->uptimeNanos();
        forgetAttempts();
    }
    void forgetAttempts() {
        // Both positions move together; moving just one would let old attempts of the other sort
        // leak into the next reading.
        seenEvents_ = events().size();
        seenOpens_ = workspace->openRequests().size();
    }

    RunningApplication a;
    RunningApplication b;

  private:
    std::int64_t startNanos_ = 0;
    std::size_t seenEvents_ = 0;
    std::size_t seenOpens_ = 0;
};

TEST_F(AppForegroundLadderTest, TimetableOfAnApplicationThatNeverComesForward) {
    arrangeStubbornApp();
    AppModel& m = makeActivationModel();
    startClock();
    m.openAppOrFolder("bundle:com.example.a", OpenAppTriggerMode::toggle);

    // Rows must stay in time order. The nine rows with "verify" are the ladder's checks; the 0.55
    // row shows two fast attempts against one verify, so more than the check runs at that moment.
    // The empty row at 6 proves that nothing follows 2.4.
    const std::pair<double, const char*> timetable[] = {
        {0, "fast workspace"},
        {0.03, "fast"},
        {0.04, "verify fast"},
        {0.08, "fast"},
        {0.1, "workspace"},
        {0.12, "verify fast workspace"},
        {0.18, "applescript"},
        {0.22, "verify fast workspace"},
        {0.32, "workspace repair"},
        {0.36, "verify fast workspace applescript"},
        {0.55, "verify fast×2 workspace×2 applescript"},
        {0.85, "verify fast workspace×2 applescript repair"},
        {1.25, "verify fast workspace×2 applescript repair"},
        {1.75, "verify fast workspace×2 applescript repair"},
        {2.4, "verify fast workspace×2 applescript repair"},
        {6, ""},
    };
    for (const auto& [offset, attempts] : timetable) {
        advanceTo(offset);
        EXPECT_EQ(attemptsSinceLastLook(), attempts) << "at " << offset;
    }
    // The ladder gives up after its last step and leaves no timer behind, although A never came
    // forward.
    EXPECT_EQ(time.queue.pendingCount(), 0u);
    EXPECT_FALSE(isFront(a));
    const auto verifications = events("app_foreground_verify");
    ASSERT_EQ(verifications.size(), 9u);
    // The delay is logged with two decimals, hence "2.40" for the step at 2.4.
    EXPECT_EQ(verifications[0].fields.at("delay"), "0.04");
    EXPECT_EQ(verifications[8].fields.at("delay"), "2.40");
    EXPECT_EQ(verifications[8].fields.at("frontmost"), "false");
}

TEST_F(AppForegroundLadderTest, FirstStepAfterArrivalFinishesAndCancelsTheRest) {
    arrangeStubbornApp();
    AppModel& m = makeActivationModel();
    startClock();
    m.openAppOrFolder("bundle:com.example.a", OpenAppTriggerMode::toggle);
    // 0.2 lies between the AppleScript attempt at 0.18 and the check at 0.22, so that check is the
    // first step to see A in front.
    advanceTo(0.2);
    workspace->setActivationRefused(a.processIdentifier, false);
    workspace->setFrontmost(a.processIdentifier);
    // Drops the attempts made up to 0.18, so that the readings below show only what happens after
    // the arrival.
    forgetAttempts();

    advanceTo(0.22);
    const auto completed = events("app_foreground_repair_owner_completed");
    ASSERT_EQ(completed.size(), 1u);
    // Completion is dated 0.22, when the step looked, and not 0.2, when A came forward.
    EXPECT_NEAR(completed[0].time, time.now(), 1e-9);
    EXPECT_EQ(completed[0].fields.at("reason"), "satisfied");
    const auto cancelled = events("app_foreground_repair_owner_cancelled");
    ASSERT_FALSE(cancelled.empty());
    EXPECT_EQ(cancelled.back().fields.at("reason"), "owner_completed");
    // Six verify steps, 0.36 to 2.4, were still ahead at this point; a count of 8 means steps of
    // other kinds are cancelled with them.
    EXPECT_EQ(cancelled.back().fields.at("count"), "8");
    EXPECT_EQ(attemptsSinceLastLook(), "");  // found in front before any attempt

    advanceTo(5);
    EXPECT_EQ(attemptsSinceLastLook(), "");
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

TEST_F(AppForegroundLadderTest, ApplicationAlreadyInFrontFinishesAtOnce) {
    a = addApp("com.example.a", "A", true);
    AppModel& m = makeActivationModel();
    m.bringAppToFront(a, true, std::nullopt);
    // One fast attempt is logged even though A is in front already; the ladder then completes
    // without an open request or a queued step.
    EXPECT_EQ(count("app_activate_fast_start"), 1u);
    EXPECT_EQ(count("app_foreground_repair_owner_completed"), 1u);
    EXPECT_TRUE(workspace->openRequests().empty());
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

TEST_F(AppForegroundLadderTest, WithoutBundleIdentifierTheLadderEndsWithSettle) {
    arrangeStubbornApp("");
    AppModel& m = makeActivationModel();
    startClock();
    m.bringAppToFront(a, true, std::nullopt);
    advanceTo(5);
    EXPECT_EQ(count("app_foreground_verify"), 0u);
    const auto fast = events("app_activate_fast_start");
    ASSERT_FALSE(fast.empty());
    // The last fast attempt comes 0.55 after the first, where the timetable above has its doubled
    // row. The later attempts, which accompany verify steps there, do not occur without an
    // identifier.
    EXPECT_NEAR(fast.back().time - fast.front().time, 0.55, 1e-9);
    // With no bundle identifier to name the activation, the key falls back to the process
    // identifier.
    EXPECT_EQ(events("app_foreground_focus_token_started")[0].fields.at("key"),
              "pid:" + std::to_string(a.processIdentifier));
}

TEST_F(AppForegroundLadderTest, AnotherApplicationsLadderEndsTheFirst) {
    arrangeStubbornApp();
    const auto c = addApp("com.example.c", "C");
    AppModel& m = makeActivationModel();
    startClock();
    m.openAppOrFolder("bundle:com.example.a", OpenAppTriggerMode::toggle);
    // Past A's check at 0.04 and before its next at 0.12, so a surviving ladder of A would raise
    // the verify count below to two or more.
    advanceTo(0.05);
    m.openAppOrFolder("bundle:com.example.c", OpenAppTriggerMode::toggle);
    EXPECT_TRUE(isFront(c));

    bool invalidated = false;
    for (const auto& event : events("app_foreground_repair_owner_cancelled")) {
        // One matching entry anywhere in the log is enough, as other cancellations may be logged
        // beside it. The reason is looked up only for A's key.
        invalidated |= event.fields.at("key") == "bundle:com.example.a" &&
                       event.fields.at("reason") == "activation_invalidated";
    }
    EXPECT_TRUE(invalidated);
    advanceTo(5);
    EXPECT_EQ(count("app_foreground_verify"), 1u);  // A's at 0.04, before C took over
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

TEST_F(AppForegroundLadderTest, ColdLaunchWaitsForTheApplicationThenStandsDown) {
    b = addApp("com.example.b", "B", true);
    AppModel& m = makeActivationModel();
    startClock();
    m.openAppOrFolder("bundle:com.example.cold", OpenAppTriggerMode::toggle);
    EXPECT_EQ(launches("/usr/bin/open"),
              (std::vector<std::vector<std::string>>{{"-b", "com.example.cold"}}));
    advanceTo(0.2);
    EXPECT_EQ(count("app_cold_launch_reinforce"), 0u);

    advanceTo(0.3);
    // The application appears between two looks: nothing was reinforced by 0.2, and the step at
    // 0.55 is the first to find it running and bring it forward.
    a = addApp("com.example.cold", "Cold");
    advanceTo(0.55);
    EXPECT_TRUE(isFront(a));
    const auto reinforced = events("app_cold_launch_reinforce");
    ASSERT_EQ(reinforced.size(), 1u);
    EXPECT_EQ(reinforced[0].fields.at("delay"), "0.55");
    // Reaching the front at 0.55 completes the owner, and the empty queue shows that no later
    // reinforcement remains.
    EXPECT_EQ(count("app_foreground_repair_owner_completed"), 1u);
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

TEST_F(AppForegroundLadderTest, ColdLaunchWithoutTokenStopsOnceInFront) {
    AppModel& m = makeActivationModel();
    startClock();
    m.reinforceColdLaunchForeground("com.example.a", std::nullopt);
    a = addApp("com.example.a", "A", true);
    advanceTo(0.2);
    // The number of checks by 0.2 is left open; what matters is that it is above zero and has not
    // grown at 3 seconds.
    const std::size_t checks = count("app_window_level_check");
    EXPECT_GT(checks, 0u);
    advanceTo(3);
    EXPECT_EQ(count("app_window_level_check"), checks);
    EXPECT_EQ(count("app_cold_launch_reinforce"), 0u);
}

}  // namespace
}  // namespace nuvek::test
