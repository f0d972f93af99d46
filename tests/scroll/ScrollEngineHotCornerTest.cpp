/*
 * Checks the top-right screen corner where the wheel changes the volume, in two layers. First come
 * VolumeHotCorner's own functions: the corner's size, the volume change an event makes, and the
 * hit test against a snapshot of simulated displays. The later tests send wheel events through a
 * running engine, which swallows a hit and adds its change to a sum; a delayed flush on the main
 * queue then writes the sum to the audio device and posts the feedback. Time is simulated, so a
 * test decides when a flush falls due, and send() returns true when the event passes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scroll/VolumeHotCorner.h"
#include "shell/NotificationNames.h"
#include "support/scroll/ScrollEngineFixture.h"

namespace nuvek::test {
namespace {

// Screen coordinates (y up); the menu bar 25 points high.
ScreenInfo display(double x, double y, double width, double height,
                   std::optional<std::uint32_t> number) {
    // The second rectangle is the part below the menu bar. With y pointing up the origin stays at
    // the bottom left, so taking 25 off the height removes the strip at the top.
    return ScreenInfo{{x, y, width, height}, {x, y, width, height - 25}, number};
}

// Width is the ratio's share of the screen, held between 56 and 180 points: 300 × 0.14 = 42
// becomes 56.
TEST(VolumeHotCorner, TheCornerIsSizedByTheScreensWidthAndItsMenuBar) {
    EXPECT_DOUBLE_EQ(VolumeHotCorner::hotWidth(1440, 0.14), 180);  // 201.6 capped
    EXPECT_DOUBLE_EQ(VolumeHotCorner::hotWidth(1024, 0.14), 143.36);
    EXPECT_DOUBLE_EQ(VolumeHotCorner::hotWidth(300, 0.14), 56);
    EXPECT_DOUBLE_EQ(VolumeHotCorner::hotWidth(400, 0.14), 56);  // exactly 56
    // Height is the menu bar plus 4 points, held between 28 and 44: 37 gives 41, 23.9 gives 27.9
    // and so 28, 50 gives 54 and so 44.
    for (const auto& [menuBar, height] : std::vector<std::pair<double, double>>{
             {24, 28}, {37, 41}, {50, 44}, {0, 28}, {23.9, 28}, {40, 44}}) {
        EXPECT_DOUBLE_EQ(VolumeHotCorner::hotHeight(menuBar), height) << menuBar;
    }
}

// The change is minus delta times step, halved by shift, doubled by option (together they cancel
// out) and scaled by 0.38 for a trackpad: the last case is 0.5 × 0.5 × 0.38 = 0.095. A trackpad
// also waits 26 ms rather than 10.
TEST(VolumeHotCorner, TheChangeFollowsTheStepTheModifiersAndTheDevice) {
    struct Case {
        double delta, step;
        std::uint64_t flags;
        bool trackpad;
        double change, delay;
    };
    constexpr std::uint64_t shift = ScrollEngineFixture::shift;
    constexpr std::uint64_t option = ScrollEngineFixture::option;
    for (const Case& c : std::vector<Case>{{1, 2, 0, false, -2, 0.01},
                                           {-1, 2, 0, false, 2, 0.01},
                                           {1, 2, shift, false, -1, 0.01},
                                           {1, 2, option, false, -4, 0.01},
                                           {1, 2, shift | option, false, -2, 0.01},
                                           {1, 2, 0, true, -0.76, 0.026},
                                           {1, 0.5, shift, true, -0.095, 0.026}}) {
        EXPECT_NEAR(VolumeHotCorner::change(c.delta, c.step, c.flags, c.trackpad), c.change, 1e-12);
        EXPECT_EQ(VolumeHotCorner::flushDelay(c.trackpad), c.delay);
    }
}

// A second display to the right of the main one, top edges aligned (global display
// coordinates: y down from the main display's top).
class VolumeHotCornerScreensTest : public ::testing::Test {
  protected:
    // The result's screen points into the snapshot member, so the snapshot has to outlive the
    // call. The next at() replaces it: compare a result's screen before then.
    VolumeHotCorner::Result at(double x, double y, double dx = 0, double dy = 1) {
        snapshot = ScreenSnapshot::of(*desktop);
        return VolumeHotCorner::test(snapshot, {x, y}, dx, dy, {}, 0.14);
    }
    std::shared_ptr<SimWorkspace> workspace = std::make_shared<SimWorkspace>();
    std::shared_ptr<SimDesktop> desktop = std::make_shared<SimDesktop>(workspace, nullptr, nullptr);
    ScreenSnapshot snapshot;
};

TEST_F(VolumeHotCornerScreensTest, DisplaysSideBySideHaveEachTheirCornerAndNoBottomOne) {
    // The second display starts at -180 with y up, so its top is at -180 + 1080 = 900, level with
    // the main display's. In display coordinates it runs from 0 to 1080.
    desktop->setScreens({display(0, 0, 1440, 900, 1), display(1440, -180, 1920, 1080, 2)});
    struct Case {
        double x, y;
        bool hit;
        std::size_t screen;  // the hit or reference screen
    };
    // Both corners are 180 wide and 25 + 4 = 29 high, and the hit area reaches 4 points past the
    // edges. For the second display that is x 3176 to 3364 and y -4 to 33.
    for (const Case& c : std::vector<Case>{
             {3355, 5, true, 1},             // the second display's top-right corner
             {3360 - 180 - 4, -4, true, 1},  // its corner's far edges, inclusive
             {3360 + 4, 29 + 4, true, 1},
             {1435, 5, true, 0},      // the main display's corner
             {1435, 895, false, 0},   // its bottom-right corner is none
             {3355, 1075, false, 1},  // nor the second's
             {3360 - 180 - 5, 5, false, 1},
             {2000, 500, false, 1},  // the reference follows the pointer
             {-500, 500, false, 0},  // on no screen: the first
         }) {
        const auto result = at(c.x, c.y);
        EXPECT_EQ(result.hit, c.hit) << c.x << "," << c.y;
        EXPECT_EQ(result.reason, c.hit ? "hit" : "outside_hotcorner");
        EXPECT_EQ(result.screen, &snapshot.screens[c.screen]) << c.x << "," << c.y;
    }
}

// A screen without a display number is tested in the same coordinates as the others: its frame
// turned over with the main display's height.
TEST_F(VolumeHotCornerScreensTest, AScreenWithoutDisplayNumberIsTestedInDisplayCoordinates) {
    desktop->setScreens({display(0, 0, 1440, 900, 1), display(1440, 0, 1280, 720, std::nullopt)});
    // Its top edge is 180 points below the main display's top.
    const auto corner = at(2715, 185);
    // The right edge is 1440 + 1280 = 2720, so the point lies 5 points inside the corner both
    // ways.
    EXPECT_TRUE(corner.hit);
    EXPECT_EQ(corner.screen, &snapshot.screens[1]);
    EXPECT_FALSE(snapshot.screens[1].hasBounds);
    EXPECT_FALSE(at(2715, 715).hit);  // where its y-up frame's top would wrongly put it
}

TEST_F(VolumeHotCornerScreensTest, MissesSayWhy) {
    EXPECT_EQ(at(1435, 5, 0, 0).reason, "vertical_zero");
    EXPECT_EQ(at(1435, 5, 2, -1).reason, "horizontal_dominant");
    EXPECT_TRUE(at(1435, 5, 1, -1).hit);  // equal is not dominant
    ScrollEventTraits momentum;
    momentum.momentumPhase = 3;
    // Uses the snapshot the last at() call took. The same point with a vertical delta of 1 would
    // hit if it were not for the momentum phase.
    EXPECT_EQ(VolumeHotCorner::test(snapshot, {1435, 5}, 0, 1, momentum, 0.14).reason, "momentum");
    desktop->setScreens({});
    const auto none = at(1435, 5);
    EXPECT_EQ(none.reason, "outside_hotcorner");
    EXPECT_EQ(none.screen, nullptr);
}

// ---- through the engine: the main thread adds up a burst and applies it once

class ScrollEngineHotCornerTest : public ScrollEngineFixture {
  protected:
    ScrollEngineHotCornerTest() {
        observer = center->addObserver(
            std::string(NotificationNames::showVolumeFeedback), [this](const Notification& n) {
                feedback.push_back(std::get<double>(n.userInfo.at("volume")));
            });
    }
    static ScrollEngineSettings corner(double step = 2) {
        ScrollEngineSettings settings;
        settings.volumeHotCornerEnabled = true;
        settings.volumeStep = step;
        return settings;
    }
    static InputEvent inCorner(std::int64_t lines, std::uint64_t flags = 0) {
        return wheel(lines, 0, flags, 1435, 5);
    }
    double volume() const { return audio->element(0).scalar * 100.0; }
    void setVolume(double percent) {
        SimAudioVolume::ElementState state = audio->element(0);
        state.scalar = static_cast<float>(percent / 100);
        audio->setElement(0, state);
    }

    // The observer's callback appends here, so the vector is declared before the token and
    // destroyed after it.
    std::vector<double> feedback;
    ObserverToken observer;
};

// The delay runs from the burst's first change and later ones don't extend it: events at 0, 5 and
// 5 ms are written together at 10 ms, 50 - 3 × 2 = 44.
TEST_F(ScrollEngineHotCornerTest, ABurstIsAppliedOnceAfterItsFirstChangesDelay) {
    start(corner());
    EXPECT_FALSE(send(inCorner(1)));
    time.advance(0.005);
    EXPECT_FALSE(send(inCorner(1)));
    EXPECT_FALSE(send(inCorner(1)));
    runMain();
    time.advance(0.0049);
    EXPECT_NEAR(volume(), 50, 1e-4);  // nothing yet
    time.advance(0.0001);             // 10 ms after the first change
    EXPECT_NEAR(volume(), 44, 1e-4);
    EXPECT_EQ(audio->writes().size(), 1u);
    ASSERT_EQ(feedback.size(), 1u);
    EXPECT_NEAR(feedback[0], 44, 1e-4);
    // Hits are swallowed whole: nothing is posted in their place and none is delivered.
    EXPECT_TRUE(poster->posts().empty());
    EXPECT_TRUE(taps->delivered().empty());
    // The next burst is one of its own.
    EXPECT_FALSE(send(inCorner(-1)));
    time.advance(0.01);
    EXPECT_NEAR(volume(), 46, 1e-4);
}

TEST_F(ScrollEngineHotCornerTest, ModifiersTrackpadsThresholdAndClampingShapeTheChange) {
    struct Case {
        double startVolume, step;
        InputEvent event;
        double wait, endVolume;
    };
    InputEvent trackpad = inCorner(1);
    trackpad.scroll.scrollPhase = 1;
    // The point delta has no share in the result: the one line still gives 1 × 2 × 0.38 = 0.76, so
    // 49.24.
    trackpad.scroll.pointDeltaAxis1 = 4;
    InputEvent smallTrackpad = inCorner(1, shift);
    smallTrackpad.scroll.scrollPhase = 1;
    smallTrackpad.scroll.isContinuous = 1;
    for (const Case& c : std::vector<Case>{{50, 2, inCorner(1, shift), 0.01, 49},
                                           {50, 2, inCorner(1, option), 0.01, 46},
                                           {50, 2, inCorner(1, shift | option), 0.01, 48},
                                           {50, 2, trackpad, 0.026, 49.24},
                                           {50, 0.5, smallTrackpad, 0.026, 50},  // 0.095: dropped
                                           {99, 2, inCorner(-1), 0.01, 100},
                                           {1, 2, inCorner(1), 0.01, 0}}) {
        setVolume(c.startVolume);
        start(corner(c.step));
        EXPECT_FALSE(send(c.event));
        runMain();
        time.advance(c.wait - 0.0001);
        EXPECT_NEAR(volume(), c.startVolume, 1e-4);
        time.advance(0.0001);
        EXPECT_NEAR(volume(), c.endVolume, 1e-4) << c.startVolume << " " << c.event.flags;
    }
    EXPECT_EQ(feedback.size(), 6u);  // not for the dropped change
}

TEST_F(ScrollEngineHotCornerTest, NoAdjustableOutputSaysSoOnEveryFlush) {
    audio->setDevice(0);
    start(corner());
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(send(inCorner(1)));
        // 20 ms is past the 10 ms delay, so each round is a flush of its own with its own notice.
        time.advance(0.02);
    }
    EXPECT_EQ(notices, (std::vector<std::string>(2, std::string(ScrollEngine::noVolumeText))));
    EXPECT_TRUE(feedback.empty());
}

TEST_F(ScrollEngineHotCornerTest, WithScrollingOffOnlyTheCornerIsTakenAndTheLogSaysWhere) {
    start(corner());
    EXPECT_TRUE(send(wheel(1)));                 // the middle of the screen
    EXPECT_TRUE(send(wheel(0, 1, 0, 1435, 5)));  // horizontal in the corner: a miss
    EXPECT_FALSE(send(inCorner(1)));
    EXPECT_EQ(taps->delivered().size(), 2u);
    // Both misses fall within the same second, so the line kept is the first one's, and its reason
    // is the position rather than the sideways movement.
    const auto miss = events("scroll_hotcorner_miss");
    ASSERT_EQ(miss.size(), 1u);  // once a second
    EXPECT_NE(miss[0].find("reason=outside_hotcorner"), std::string::npos);
    EXPECT_NE(miss[0].find("displayBounds=0.000,0.000,1440.000,900.000"), std::string::npos);
    EXPECT_NE(miss[0].find("hotWidth=180.000"), std::string::npos);
    EXPECT_NE(miss[0].find("hotHeight=29.000"), std::string::npos);
    const auto hit = events("scroll_hotcorner_hit");
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_NE(hit[0].find("eventPoint=1435.000,5.000"), std::string::npos);
    EXPECT_NE(events("scroll_event")[0].find("decision=mouse_passthrough_disabled"),
              std::string::npos);
}

// No update() or restart lies between the two sends: the point is off the only display at first,
// then in the corner of the one just added.
TEST_F(ScrollEngineHotCornerTest, TheTapThreadSeesDisplaysAsTheyChange) {
    start(corner());
    EXPECT_TRUE(send(wheel(1, 0, 0, 3355, 5)));
    desktop->setScreens({display(0, 0, 1440, 900, 1), display(1440, -180, 1920, 1080, 2)});
    EXPECT_FALSE(send(wheel(1, 0, 0, 3355, 5)));
}

TEST_F(ScrollEngineHotCornerTest, AQueuedFlushOutlivesAStop) {
    start(corner());
    EXPECT_FALSE(send(inCorner(1)));
    // The stop comes before the 10 ms are over, yet the change already taken is still applied: 50
    // - 2 = 48.
    engine().stop();
    time.advance(0.02);
    EXPECT_NEAR(volume(), 48, 1e-4);
}

}  // namespace
}  // namespace nuvek::test
