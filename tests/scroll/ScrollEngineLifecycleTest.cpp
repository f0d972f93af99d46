/*
 * Checks when the scroll engine has an event tap, where it sits and what the user is told about
 * it. The tests drive the engine through update() and stop(), then read the simulated taps, the
 * collected notices and the diagnostics log. update() starts, keeps or stops the tap depending on
 * the settings and on two permissions, while a watchdog and the tap's own disable event bring a
 * disabled tap back. Recovery notices go through the main queue, so a test drains it with
 * runMain() before it looks at them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scroll/ScrollEngineFixture.h"

namespace nuvek::test {
namespace {

class ScrollEngineLifecycleTest : public ScrollEngineFixture {
  protected:
    static ScrollEngineSettings hotCornerOnly() {
        ScrollEngineSettings settings;
        settings.volumeHotCornerEnabled = true;
        return settings;
    }
    std::vector<EventTap::Location> tapLocations() const {
        std::vector<EventTap::Location> locations;
        for (const auto& tap : taps->taps()) locations.push_back(tap->location());
        return locations;
    }
    std::string text(std::string_view t) { return std::string(t); }
};

// The first case prefers the HID location, the second the session location. With the preferred one
// failing the engine falls back to the other, and because that succeeds no notice appears.
TEST_F(ScrollEngineLifecycleTest, TheHotCornerSwitchDecidesWhichLocationIsTriedFirst) {
    struct Case {
        ScrollEngineSettings settings;
        EventTap::Location first, second;
    };
    for (const Case& c :
         {Case{hotCornerOnly(), EventTap::Location::hid, EventTap::Location::session},
          Case{direct(), EventTap::Location::session, EventTap::Location::hid}}) {
        makeEngine();
        taps->setCreationFails(c.first, true);
        start(c.settings);
        EXPECT_TRUE(engine().isRunning());
        EXPECT_EQ(engine().activeTapLocation(), c.second);
        // Lifted before the next start, which would otherwise fall back again.
        taps->setCreationFails(c.first, false);
        // The next start, on a fresh engine, takes the preferred location.
        makeEngine();
        start(c.settings);
        EXPECT_EQ(engine().activeTapLocation(), c.first);
    }
    const auto attempts = events("scroll_eventtap_create_attempt");
    ASSERT_GE(attempts.size(), 2u);
    // Log order is the order of trying: the first case's failed HID attempt, then its fallback.
    EXPECT_NE(attempts[0].find("tap=hid"), std::string::npos);
    EXPECT_NE(attempts[1].find("tap=session"), std::string::npos);
    EXPECT_EQ(count("scroll_eventtap_create_failed_location"), 2u);
    EXPECT_TRUE(notices.empty());
}

TEST_F(ScrollEngineLifecycleTest, AStartWhileRunningKeepsTapThreadAndLocationAndSaysItRecovered) {
    start(direct());
    ASSERT_EQ(taps->taps().size(), 1u);
    const auto tap = taps->taps()[0];
    tap->setEnabled(false);
    ScrollEngineSettings both = direct();
    both.volumeHotCornerEnabled = true;  // would prefer the HID location on a fresh start
    // The same tap is enabled again rather than replaced, so it stays at the session location
    // although the new settings are taken over.
    ASSERT_TRUE(engine().update(both));
    EXPECT_EQ(taps->taps().size(), 1u);
    EXPECT_TRUE(tap->isEnabled());
    EXPECT_EQ(engine().activeTapLocation(), EventTap::Location::session);
    EXPECT_TRUE(engine().settings().volumeHotCornerEnabled);
    runMain();  // the notice is queued: drained before the status is read
    EXPECT_EQ(notices, std::vector<std::string>{text(ScrollEngine::recoveredText)});
    EXPECT_EQ(count("scroll_start_already_running"), 1u);
    EXPECT_EQ(count("scroll_eventtap_watchdog_started"), 1u);
    // Still the one tap on the one thread: wheels are transformed.
    EXPECT_FALSE(send(wheel(1)));
}

TEST_F(ScrollEngineLifecycleTest, LostTrustOrRefusedInputMonitoringStopsWithItsNotice) {
    start(direct());
    trust->setTrusted(false);
    EXPECT_FALSE(engine().update(direct()));
    EXPECT_FALSE(engine().isRunning());
    EXPECT_TRUE(taps->liveTaps().empty());
    // Read without draining the main queue: a refusal's notice is already there when update()
    // returns, unlike the recovery one.
    EXPECT_EQ(notices, std::vector<std::string>{text(ScrollEngine::accessibilityText)});
    EXPECT_TRUE(send(wheel(1)));  // nobody takes it now

    trust->setTrusted(true);
    inputMonitoring->setGranted(false);
    notices.clear();
    // A start without this permission asks for it once and gives up if the request brings none;
    // with a grant, as further down, it goes on within the same update() call.
    EXPECT_FALSE(engine().update(direct()));
    EXPECT_EQ(inputMonitoring->requestCount(), 1u);
    EXPECT_EQ(notices, std::vector<std::string>{text(ScrollEngine::inputMonitoringText)});
    EXPECT_EQ(count("scroll_start_denied_input_monitoring"), 1u);

    // Granted in the system's request: it starts.
    inputMonitoring->setGrantOnRequest(true);
    notices.clear();
    EXPECT_TRUE(engine().update(direct()));
    EXPECT_TRUE(engine().isRunning());
    EXPECT_TRUE(notices.empty());
}

TEST_F(ScrollEngineLifecycleTest, NoTapAtEitherLocationFailsWithItsNotice) {
    taps->setCreationFails(EventTap::Location::hid, true);
    taps->setCreationFails(EventTap::Location::session, true);
    // One failure is logged for the start as a whole, after both locations refused.
    EXPECT_FALSE(engine().update(hotCornerOnly()));
    EXPECT_FALSE(engine().isRunning());
    EXPECT_EQ(notices, std::vector<std::string>{text(ScrollEngine::tapFailedText)});
    EXPECT_EQ(count("scroll_eventtap_create_failed"), 1u);
}

TEST_F(ScrollEngineLifecycleTest, BothSwitchesOffOrAStopWhenStoppedOnlyLogs) {
    // Settings that need no tap count as success although nothing runs. This update() goes through
    // a stop as well, hence the pair of stop lines right after scroll_update.
    EXPECT_TRUE(engine().update(ScrollEngineSettings::defaults()));
    engine().stop();
    EXPECT_EQ(taps->creationAttempts(), 0u);
    EXPECT_EQ(eventsLogNames(),
              (std::vector<std::string>{"scroll_update", "scroll_stop", "scroll_stopped",
                                        "scroll_stop", "scroll_stopped"}));
    for (const auto& line : events("scroll_stopped")) {
        EXPECT_NE(line.find("wasRunning=false"), std::string::npos);
    }
    runMain();
    EXPECT_TRUE(notices.empty());
}

TEST_F(ScrollEngineLifecycleTest, StopEndsTheTapAndItsThreadAndASwitchOffStops) {
    start(direct());
    ASSERT_EQ(taps->liveTaps().size(), 1u);
    start(ScrollEngineSettings::defaults());
    EXPECT_FALSE(engine().isRunning());
    EXPECT_TRUE(taps->liveTaps().empty());
    // taps() still lists ended taps, so the invalidated one can be looked at after liveTaps() has
    // dropped it.
    EXPECT_TRUE(taps->taps()[0]->isInvalidated());
    EXPECT_TRUE(send(wheel(1)));
    EXPECT_NE(events("scroll_stopped").back().find("wasRunning=true"), std::string::npos);
    // The thread started its tap before it ran its loop.
    const auto started = events("scroll_eventtap_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_NE(started[0].find("thread=nuvek-scroll-eventtap"), std::string::npos);
}

TEST_F(ScrollEngineLifecycleTest, TheWatchdogReenablesADisabledTapSilentlyAndIdlesWhenStopped) {
    start(direct());
    const auto tap = taps->taps()[0];
    tap->setEnabled(false);
    // The watchdog looks every 2 s: the tap is still disabled at 1.9 s and enabled at 2.0 s.
    time.advance(1.9);
    EXPECT_FALSE(tap->isEnabled());
    time.advance(0.1);
    EXPECT_TRUE(tap->isEnabled());
    EXPECT_EQ(count("scroll_eventtap_watchdog_reenabled"), 1u);
    EXPECT_TRUE(notices.empty());

    engine().stop();
    // Long enough for five more watchdog rounds, none of which may log another re-enabling.
    time.advance(10);
    EXPECT_EQ(count("scroll_eventtap_watchdog_reenabled"), 1u);
    EXPECT_EQ(count("scroll_eventtap_watchdog_disabled"), 1u);
}

TEST_F(ScrollEngineLifecycleTest, ATapTheSystemDisabledIsReenabledAtOnceWithTheNotice) {
    start(direct());
    const auto tap = taps->taps()[0];
    // Re-enabling happens within this call, with no wait for the watchdog; only the notice waits
    // for the main queue.
    ASSERT_TRUE(tap->disableBySystem(EventType::tapDisabledByTimeout));
    EXPECT_TRUE(tap->isEnabled());
    runMain();
    EXPECT_EQ(notices, std::vector<std::string>{text(ScrollEngine::recoveredText)});
    const auto disabled = events("scroll_eventtap_disabled");
    ASSERT_EQ(disabled.size(), 1u);
    EXPECT_NE(disabled[0].find("reason=tapDisabledByTimeout"), std::string::npos);
}

// The two-second limit runs on the wall clock: uptime standing still does not hold a notice
// back once the wall clock moved on, and uptime moving on does not let one through early.
TEST_F(ScrollEngineLifecycleTest, FailureNoticesAreLimitedOnTheWallClock) {
    ScrollEngineSettings tiny = direct();
    // With a step this small a wheel line is taken but rounds away to nothing, which gives the
    // test a failure notice on demand.
    tiny.step = 0.1;
    start(tiny);
    const auto roundsAway = [&] {
        EXPECT_FALSE(send(wheel(1)));
        runMain();
        return notices.size();
    };
    EXPECT_EQ(roundsAway(), 1u);
    time.clock->shiftWall(1.0);
    EXPECT_EQ(roundsAway(), 1u);
    time.clock->shiftWall(1.5);  // 2.5 s after the first
    EXPECT_EQ(roundsAway(), 2u);
    time.clock->shiftWall(-3600);  // set back: the limit does not hold it for an hour
    EXPECT_EQ(roundsAway(), 3u);
    time.advance(1.0);  // uptime alone
    // advance() moves the wall clock as well. Taking that second back leaves it where the third
    // notice was sent, so a fourth is held.
    time.clock->shiftWall(-1.0);
    EXPECT_EQ(roundsAway(), 3u);
}

TEST_F(ScrollEngineLifecycleTest, AStopBeforeTheTapThreadRunsItsLoopStillEndsIt) {
    // Many starts and stops in a row: each stop may come before the new thread turned its loop.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(engine().update(direct()));
        // Whichever side comes first, a stop must leave no tap alive; a single one missed in the
        // 50 rounds shows up below.
        engine().stop();
    }
    EXPECT_TRUE(taps->liveTaps().empty());
    for (const auto& tap : taps->taps()) EXPECT_TRUE(tap->isInvalidated());
}

}  // namespace
}  // namespace nuvek::test
