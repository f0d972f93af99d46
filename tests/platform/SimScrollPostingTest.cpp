/*
 * Checks simulated scroll posting, the manual timer queue and the desktop's screen geometry. The
 * first test runs two taps on a real run loop thread while the main thread posts into them; the
 * others stay on the test's own thread, and time there moves only when a test advances the clock.
 * Expected results are mostly ordered logs, so a callback that comes too early, too late or twice
 * shows as a wrong list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/linux/SystemThreadFactory.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/ManualTimerQueue.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimScrollEventPoster.h"
#include "platform/sim/SimWorkspace.h"

namespace nuvek {
namespace {

// Sets the line delta only. The pixel delta stays 0, which is how the log tells this event from
// the pixel scroll posted in answer to it.
InputEvent wheel(std::int64_t lines) {
    InputEvent event;
    event.type = EventType::scrollWheel;
    event.scroll.deltaAxis1 = lines;
    return event;
}

// A post from inside a tap's callback reaches the taps after that callback answered; a post from
// elsewhere goes through them at once. Taps before the posting location never see it.
TEST(SimScrollEventPoster, APostInsideACallbackWaitsForItsReturnAndStartsAtItsLocation) {
    auto taps = std::make_shared<SimEventTaps>();
    auto poster = std::make_shared<SimScrollEventPoster>(taps);
    std::vector<std::string> seen;  // tap thread only while the main thread waits for it
    std::shared_ptr<EventTap> session = taps->createTap(
        EventTap::Location::session, EventTap::Placement::headInsert, EventTap::Options::defaultTap,
        eventMaskBit(EventType::scrollWheel), [&](InputEvent& e) {
            seen.push_back("session " + std::to_string(e.scroll.pointDeltaAxis1) + " " +
                           std::to_string(e.scroll.deltaAxis1));
            // A wheel event with lines is swallowed and replaced by a pixel scroll of -34. The
            // replacement comes back to this same callback with a line delta of 0 and is passed
            // on; without this test each replacement would post another one.
            if (e.scroll.deltaAxis1 != 0) {
                const auto made = poster->pixelScrollEvent(*poster->hidSystemSource(), -34, 0);
                poster->post(*made, EventTap::Location::session);
                // Logged as soon as post returns. It stands before "session -34 0" in the expected
                // list, which shows that the post did not re-enter the callback.
                seen.push_back("posted");
                return EventTap::Decision::swallow;
            }
            return EventTap::Decision::pass;
        });
    // Only listens, to show which events pass the earlier location: it hears the wheel event but
    // not the replacement, which starts at the session location.
    std::shared_ptr<EventTap> hid = taps->createTap(
        EventTap::Location::hid, EventTap::Placement::headInsert, EventTap::Options::listenOnly,
        eventMaskBit(EventType::scrollWheel), [&](InputEvent&) {
            seen.push_back("hid");
            return EventTap::Decision::pass;
        });
    SystemThreadFactory threads;
    const auto loop = threads.makeRunLoop();
    // Both taps share one loop, so their callbacks run on one thread and can append to seen
    // without a lock.
    session->addToRunLoop(loop);
    hid->addToRunLoop(loop);
    std::thread thread = threads.makeThread("tap", [loop] { loop->run(); });

    // False because the session tap swallowed the event. The join that follows also makes the tap
    // thread's writes to seen visible here.
    EXPECT_FALSE(taps->post(wheel(1)));
    loop->stop();
    thread.join();

    EXPECT_EQ(seen, (std::vector<std::string>{"hid", "session 0 1", "posted", "session -34 0"}));
    ASSERT_EQ(poster->posts().size(), 1u);
    EXPECT_EQ(poster->posts()[0].location, EventTap::Location::session);
    // Only the replacement gets past the taps; the swallowed wheel event is not among the
    // delivered ones.
    ASSERT_EQ(taps->delivered().size(), 1u);
    EXPECT_EQ(taps->delivered()[0].scroll.pointDeltaAxis1, -34);
}

// With no taps and a history of 0, a post has nowhere to go and is only counted. The creation
// failure is switched off again because the last step needs a real event; the two source failures
// can stay on, as that step brings its own source.
TEST(SimScrollEventPoster, EachStepFailsOnDemandAndAPosterWithoutHistoryKeepsOnlyTheCount) {
    SimScrollEventPoster poster(nullptr, 0);
    poster.setSourceFromEventFails(true);
    EXPECT_FALSE(poster.sourceFromEvent(wheel(1)));
    poster.setHidSourceFails(true);
    EXPECT_FALSE(poster.hidSystemSource());
    poster.setCreationFails(true);
    EXPECT_FALSE(poster.pixelScrollEvent(SyntheticEventSource{}, 1, 1));
    poster.setCreationFails(false);
    poster.post(*poster.pixelScrollEvent(SyntheticEventSource{}, 1, 1), EventTap::Location::hid);
    EXPECT_EQ(poster.postCount(), 1u);
    EXPECT_TRUE(poster.posts().empty());
}

// The manual timer runs in due order with the main queue's work; a fire made late by moving the
// clock on runs once at the later time, and the timer keeps to its schedule.
TEST(ManualTimerQueue, RunsInDueOrderWithTheMainQueueAndALateFireIsNotMadeUp) {
    ManualClock clock(0);
    ManualMainQueue main(clock);
    ManualTimerQueue queue(main);
    std::vector<std::pair<std::string, std::int64_t>> ran;
    const auto stamp = [&](std::string what) {
        ran.emplace_back(what, clock.uptimeNanos() / 1000000);
    };
    // Fires fall due at 0, 8, 16, 24 ms and so on, counted from the start and not from the last
    // fire.
    const WorkItemRef timer = queue.every(0, 0.008, [&] { stamp("frame"); });
    static_cast<void>(main.after(0.010, [&] { stamp("main"); }));
    queue.async([&] { stamp("queued"); });
    // Stops at each due time on the way, so the stamps read 0, 8, 10 and 16 although the clock
    // ends at 17 ms.
    main.advance(0.017);
    // Moving the clock alone runs nothing. It goes from 17 to 40 ms, past the fires due at 24 and
    // 32 and up to the one at 40; runReady then makes a single fire, stamped 40, and the next
    // comes at 48.
    clock.advance(0.023);  // the frame due at 24 ms is late
    main.runReady();
    main.advance(0.008);
    // The 100 ms that follow would hold a dozen more fires; the expected list ends at 48, so none
    // came.
    timer->cancel();
    main.advance(0.1);

    EXPECT_EQ(ran, (std::vector<std::pair<std::string, std::int64_t>>{{"frame", 0},
                                                                      {"queued", 0},
                                                                      {"frame", 8},
                                                                      {"main", 10},
                                                                      {"frame", 16},
                                                                      {"frame", 40},
                                                                      {"frame", 48}}));
}

TEST(SimDesktopScreens, BoundsAreFramesInGlobalDisplayCoordinatesAndChangesAreHeard) {
    auto workspace = std::make_shared<SimWorkspace>();
    SimDesktop desktop(workspace, nullptr, nullptr);
    int heard = 0;
    ObserverToken token = desktop.observeChanges([&] { ++heard; });
    // Three screens set in one call are one change, so the observer is called once.
    desktop.setScreens({ScreenInfo{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 1},
                        ScreenInfo{{1440, 100, 1920, 1080}, {1440, 100, 1920, 1055}, 7},
                        ScreenInfo{{-800, 0, 800, 600}, {-800, 0, 800, 600}, std::nullopt}});
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(desktop.displayBounds(1), (WindowRect{0, 0, 1440, 900}));
    // The vertical axis is turned over against the 900 high screen at the origin: 900 - (100 +
    // 1080) = -280. The horizontal position stays as it is.
    EXPECT_EQ(desktop.displayBounds(7), (WindowRect{1440, -280, 1920, 1080}));
    // No screen carries the number 3. The third one has no number at all, and its place in the
    // list does not stand in for one.
    EXPECT_EQ(desktop.displayBounds(3), std::nullopt);
    token.remove();
    desktop.setScreens({});
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace nuvek
