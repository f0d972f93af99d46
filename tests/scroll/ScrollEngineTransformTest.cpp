/*
 * Pins the wheel arithmetic first through plain function calls, then through a running engine with
 * controllable taps, poster and clock. In the first half settings, event traits, flags and deltas
 * go in, and a ScrollTransform comes out that says whether to pass the event, rewrite it in place
 * or post a substitute. In the second half send() feeds a wheel to the engine and returns true if
 * the event goes on to the applications, false if it was swallowed. Notices are compared after
 * runMain() has delivered them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "scroll/ScrollEventTransform.h"
#include "support/scroll/ScrollEngineFixture.h"

namespace nuvek::test {
namespace {

using Kind = ScrollTransform::Kind;
// These two must equal the step and speed of mosPreset(), which settingsWith() leaves alone. One
// smoothed line is then 33.6 × 2.7 = 90.72, and 1.8 × 90.72 = 163.296 with Option.
constexpr double lineStep = 33.6;
constexpr double speedFactor = 2.7;
constexpr std::uint64_t shiftFlag = ScrollModifierFlags::shift;
constexpr std::uint64_t optionFlag = ScrollModifierFlags::option;

ScrollEngineSettings settingsWith(bool smooth, bool reverseV, bool reverseH) {
    ScrollEngineSettings settings = ScrollEngineSettings::mosPreset();
    settings.smooth = smooth;
    settings.reverseVertical = reverseV;
    settings.reverseHorizontal = reverseH;
    return settings;
}

// Rows are filled by position, vertical before horizontal in both pairs, whereas transformScroll()
// takes dx before dy. Rows that pass or redirect expect 0 for y and x.
struct Row {
    bool smooth, reverseV, reverseH;
    std::uint64_t flags;
    double dy, dx;
    Kind kind;
    double y, x;
    std::string decision;
};

// Every row of the scaling rule and of the Shift rule, with the reverse flags one at a time.
TEST(ScrollEventTransform, ScalesReversesAndTurnsShiftHorizontalAsTheTablesSay) {
    // Each axis gets its sign separately: in the first row a dy of 1 is reversed to -90.72, and a
    // dx of -2 becomes 181.44. Direct scrolling leaves the speed out until Option is held, so its
    // plain rows stay at 33.6.
    const std::vector<Row> rows{
        // smoothing: step × speed, 1.8 times with Option; each axis by its own reverse flag
        {true, true, true, 0, 1, -2, Kind::post, -lineStep * speedFactor,
         2 * lineStep * speedFactor, "mouse_synthetic"},
        {true, false, false, 0, 1, -2, Kind::post, lineStep * speedFactor,
         -2 * lineStep * speedFactor, "mouse_synthetic"},
        {true, true, false, optionFlag, -1, 1, Kind::post, 1.8 * lineStep * speedFactor,
         1.8 * lineStep * speedFactor, "mouse_synthetic"},
        // direct: the step alone, step × speed with Option; one reverse flag is enough
        {false, true, true, 0, 1, 0, Kind::post, -lineStep, 0, "mouse_synthetic"},
        {false, false, true, 0, 1, 1, Kind::post, lineStep, -lineStep, "mouse_synthetic"},
        {false, true, false, optionFlag, 2, 0, Kind::post, -2 * lineStep * speedFactor, 0,
         "mouse_synthetic"},
        // direct with both flags off: nothing to do, no decision
        {false, false, false, optionFlag, 1, 1, Kind::pass, 0, 0, ""},
        // Shift: the vertical movement goes horizontal, by the horizontal flag
        {true, false, true, shiftFlag, 1, 0, Kind::post, 0, -lineStep * speedFactor,
         "mouse_horizontal_synthetic"},
        {true, true, false, shiftFlag | optionFlag, 1, 0, Kind::post, 0,
         1.8 * lineStep * speedFactor, "mouse_horizontal_synthetic"},
        {false, true, true, shiftFlag, 1, 0, Kind::post, 0, -lineStep,
         "mouse_horizontal_synthetic"},
        {false, false, true, shiftFlag | optionFlag, -1, 0, Kind::post, 0, lineStep * speedFactor,
         "mouse_horizontal_synthetic"},
        // Shift with a diagonal movement is an ordinary one
        {false, true, true, shiftFlag, 1, 1, Kind::post, -lineStep, -lineStep, "mouse_synthetic"},
        // Shift with both flags off and no smoothing rewrites the event in place
        {false, false, false, shiftFlag, 1, 0, Kind::redirect, 0, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "smooth " << row.smooth << " reverse " << row.reverseV << row.reverseH
                     << " flags " << row.flags << " dy " << row.dy << " dx " << row.dx);
        const auto t = transformScroll(settingsWith(row.smooth, row.reverseV, row.reverseH), {},
                                       row.flags, row.dx, row.dy);
        EXPECT_EQ(t.kind, row.kind);
        EXPECT_DOUBLE_EQ(t.y, row.y);
        EXPECT_DOUBLE_EQ(t.x, row.x);
        EXPECT_EQ(std::string(t.decision), row.decision);
        if (row.kind == Kind::post) {
            EXPECT_EQ(t.smooth, row.smooth);
        }
    }
    // A redirect has no movement to post; it carries the two flags that
    // redirectVerticalScrollToHorizontal() needs. Option sets accelerated, and with both reversals
    // off reversed stays false.
    const auto redirect =
        transformScroll(settingsWith(false, false, false), {}, shiftFlag | optionFlag, 0, 1);
    EXPECT_TRUE(redirect.accelerated);
    EXPECT_FALSE(redirect.reversed);
}

// With both reversals on, these wheels would otherwise be posted, so the three checks must come
// before any scaling. Command passes without a decision, even with Shift held beside it.
TEST(ScrollEventTransform, TrackpadsDisabledScrollingAndCommandPassFirst) {
    ScrollEventTraits trackpad;
    trackpad.scrollPhase = 1;
    trackpad.pointDeltas = {-5, 0};
    ScrollEngineSettings on = settingsWith(false, true, true);
    on.affectTrackpad = true;  // never consulted
    EXPECT_EQ(transformScroll(on, trackpad, 0, 0, -1).decision, "trackpad_passthrough");
    ScrollEngineSettings off = on;
    off.enabled = false;
    EXPECT_EQ(transformScroll(off, {}, 0, 0, 1).decision, "mouse_passthrough_disabled");
    const auto command = transformScroll(on, {}, ScrollModifierFlags::command | shiftFlag, 0, 1);
    EXPECT_EQ(command.kind, Kind::pass);
    EXPECT_TRUE(command.decision.empty());
}

// Momentum is enough by itself. A scroll phase needs a second sign, either the continuous flag or
// a non-zero point or fixed-point delta, so a phase of 1 with nothing else is still a mouse.
TEST(ScrollEventTraits, TrackpadLikeIsAMomentumOrAPhaseWithAnyContinuousSign) {
    struct Case {
        std::int64_t phase, momentum, continuous, point;
        double fixed;
        bool trackpad;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0, 0, 0, false},
                                           {0, 0, 1, 5, 1.5, false},  // a pixel mouse wheel
                                           {0, 2, 0, 0, 0, true},
                                           {1, 0, 0, 0, 0, false},
                                           {1, 0, 1, 0, 0, true},
                                           {1, 0, 0, -3, 0, true},
                                           {4, 0, 0, 0, 0.25, true}}) {
        InputEvent event = ScrollEngineFixture::wheel(1);
        event.scroll.scrollPhase = c.phase;
        event.scroll.momentumPhase = c.momentum;
        event.scroll.isContinuous = c.continuous;
        event.scroll.pointDeltaAxis2 = c.point;
        event.scroll.fixedPtDeltaAxis2 = c.fixed;
        EXPECT_EQ(ScrollEventTraits::of(event).isTrackpadLike(), c.trackpad)
            << c.phase << " " << c.momentum << " " << c.continuous << " " << c.point;
    }
}

// The arguments are the line, point and fixed-point deltas in falling priority. A line count is
// used whole; the other two give just their sign, so 40 points become 1 even against a fixed delta
// of -2.
TEST(ScrollEventTransform, DeltasComeFromLinesElseTheSignOfPointOrFixedDeltas) {
    EXPECT_EQ(axisDelta(3, -5, 2.0), 3);
    EXPECT_EQ(axisDelta(0, -5, 2.0), -1);
    EXPECT_EQ(axisDelta(0, 40, -2.0), 1);
    EXPECT_EQ(axisDelta(0, 0, 0.1), 1);
    EXPECT_EQ(axisDelta(0, 0, -0.1), -1);
    EXPECT_EQ(axisDelta(0, 0, 0), 0);
}

// 3 × 0.1 = 0.3 would round to 0 and drop the movement, so a non-zero product yields at least one
// unit in its own direction. Products beyond 64 bits, such as max × 4, are clamped, because
// converting such a double to an integer is undefined behaviour.
TEST(ScrollEventTransform, ScaledIntegerNeverLosesAMovementAndSaturates) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t value;
        double multiplier;
        std::int64_t result;
    };
    for (const Case& c : std::vector<Case>{{3, 0.1, 1},
                                           {-3, 0.1, -1},
                                           {5, 0, 0},
                                           {3, -2, -6},
                                           {5, 0.5, 3},  // halves away from zero
                                           {-5, 0.5, -3},
                                           {0, 7, 0},
                                           {max, 4, max},
                                           {max, -4, min},
                                           {2, 1e300, max}}) {
        EXPECT_EQ(scaledInteger(c.value, c.multiplier), c.result)
            << c.value << " × " << c.multiplier;
    }
}

// The last two arguments are reversed and accelerated, in that order, and here make the factor
// -2.7. The 7 in field176 becomes -18.9, stored in field175 as -19, while the fixed-point value is
// not rounded. The vertical fields must end at zero, or the event would scroll on both axes.
TEST(ScrollEventTransform, TheRedirectMovesEveryVerticalFieldToItsHorizontalCounterpart) {
    InputEvent event = ScrollEngineFixture::wheel(2);
    event.scroll.pointDeltaAxis1 = 20;
    event.scroll.fixedPtDeltaAxis1 = 2.5;
    event.scroll.field176 = 7;
    event.scroll.field178 = -3;
    redirectVerticalScrollToHorizontal(event, 2.7, true, true);
    EXPECT_EQ(event.scroll.deltaAxis2, -5);  // 2 × -2.7 = -5.4
    EXPECT_EQ(event.scroll.pointDeltaAxis2, -54);
    EXPECT_DOUBLE_EQ(event.scroll.fixedPtDeltaAxis2, -6.75);
    EXPECT_EQ(event.scroll.field175, -19);  // -18.9
    EXPECT_EQ(event.scroll.field177, 8);    // 8.1
    EXPECT_EQ(event.scroll.deltaAxis1, 0);
    EXPECT_EQ(event.scroll.pointDeltaAxis1, 0);
    EXPECT_EQ(event.scroll.fixedPtDeltaAxis1, 0.0);
    EXPECT_EQ(event.scroll.field176, 0);
    EXPECT_EQ(event.scroll.field178, 0);

    // Not accelerated, the speed plays no part; a slow speed never slows an accelerated one.
    InputEvent plain = ScrollEngineFixture::wheel(2);
    redirectVerticalScrollToHorizontal(plain, 5, false, false);
    EXPECT_EQ(plain.scroll.deltaAxis2, 2);
    InputEvent slow = ScrollEngineFixture::wheel(2);
    redirectVerticalScrollToHorizontal(slow, 0.2, false, true);
    EXPECT_EQ(slow.scroll.deltaAxis2, 2);
}

// ---- through the running engine

class ScrollEngineCallbackTest : public ScrollEngineFixture {};

// Posts are in whole units: 33.6 becomes 34, and 90.72 with Option becomes 91. Shift moves the 34
// to the second axis. The signs are negative because direct() reverses both axes.
TEST_F(ScrollEngineCallbackTest, ADirectPostReplacesTheWheelAndItsOwnEventsPassBack) {
    start(direct());
    EXPECT_FALSE(send(wheel(1)));
    EXPECT_FALSE(send(wheel(1, 0, option)));
    EXPECT_FALSE(send(wheel(1, 0, shift)));
    EXPECT_EQ(postedWheels(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{-34, 0}, {-91, 0}, {0, -34}}));
    // A session post comes back through the engine's own tap, so it has to carry the marker;
    // without it the callback would take the post for a new wheel.
    for (const auto& post : poster->posts()) {
        EXPECT_EQ(post.location, EventTap::Location::session);
        EXPECT_EQ(post.event.sourceUserData, ScrollEngine::syntheticEventMarker);
    }
    // Posted from inside the callback, each came back through the tap once the callback was
    // done and passed it for its marker: the applications got exactly the engine's three.
    const auto delivered = taps->delivered();
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[1].scroll.pointDeltaAxis1, -91);
    EXPECT_EQ(count("scroll_event"), 1u);  // decisions are sampled once a second
    EXPECT_NE(events("scroll_event")[0].find("decision=mouse_synthetic"), std::string::npos);
}

TEST_F(ScrollEngineCallbackTest, WhatIsNotAnOrdinaryWheelMovementPassesUntouched) {
    start(direct());
    InputEvent marked = wheel(1);
    marked.sourceUserData = ScrollEngine::syntheticEventMarker;
    InputEvent still = wheel(0);
    // Clearing the line count is not enough for a still wheel, since axisDelta() falls back to the
    // sign of the fixed-point delta.
    still.scroll.fixedPtDeltaAxis1 = 0;
    InputEvent withCommand = wheel(1, 0, command);
    InputEvent momentum = wheel(1);
    momentum.scroll.momentumPhase = 1;
    for (const InputEvent& event : {marked, still, withCommand, momentum}) {
        EXPECT_TRUE(send(event));
    }
    EXPECT_TRUE(poster->posts().empty());
    EXPECT_EQ(taps->delivered(), (std::vector<InputEvent>{marked, still, withCommand, momentum}));
}

// Another program's tap, ahead of the engine's, strips the marker off the engine's events: those
// arriving while a smoothing frame's post is in progress still pass, and nothing loops.
TEST_F(ScrollEngineCallbackTest, AnUnmarkedWheelArrivingDuringAPostPasses) {
    ScrollEngineSettings smooth = direct();
    smooth.smooth = true;
    start(smooth);
    // Created after start() and inserted at the head, so it sees a posted event before the
    // engine's tap does.
    std::shared_ptr<EventTap> stripper = taps->createTap(
        EventTap::Location::session, EventTap::Placement::headInsert, EventTap::Options::defaultTap,
        eventMaskBit(EventType::scrollWheel), [](InputEvent& e) {
            e.sourceUserData = 0;
            return EventTap::Decision::pass;
        });
    const auto loop = threads->makeRunLoop();
    stripper->addToRunLoop(loop);
    std::thread thread = threads->makeThread("stripper", [loop] { loop->run(); });

    EXPECT_FALSE(send(wheel(-1)));
    time.advance(1.0);
    // The thread ends when run() returns, so the loop is stopped before the join. The tap is
    // invalidated after its thread has gone.
    loop->stop();
    thread.join();
    stripper->invalidate();

    const auto posted = postedWheels();
    const auto delivered = taps->delivered();
    ASSERT_FALSE(posted.empty());
    // Equal sizes show that no frame was swallowed as a new wheel and none was added. The original
    // wheel is absent because send() returned false.
    ASSERT_EQ(delivered.size(), posted.size());
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(delivered[i].sourceUserData, 0);
        EXPECT_EQ(delivered[i].scroll.pointDeltaAxis1, posted[i].first);
        sum += posted[i].first;
    }
    EXPECT_EQ(sum, 90);  // 90.72, less what the dead zone drops
}

// A step of 0.3 rounds to 0 on both axes. The wheel is still swallowed, so the applications get
// neither it nor a substitute, and a notice says why. The second wheel falls within the two
// seconds and adds none.
TEST_F(ScrollEngineCallbackTest, ADirectPostRoundingToNothingIsSwallowedWithOneNoticeInTwoSeconds) {
    ScrollEngineSettings tiny = direct();
    tiny.step = 0.3;
    start(tiny);
    EXPECT_FALSE(send(wheel(1)));
    EXPECT_FALSE(send(wheel(1)));
    runMain();
    EXPECT_TRUE(poster->posts().empty());
    EXPECT_TRUE(taps->delivered().empty());
    EXPECT_EQ(notices, std::vector<std::string>{std::string(ScrollEngine::roundedAwayText)});
    // The limit follows the wall clock, not uptime.
    time.clock->shiftWall(2.5);
    EXPECT_FALSE(send(wheel(1)));
    runMain();
    EXPECT_EQ(notices.size(), 2u);
}

// 33.6 × 1e12 is far beyond a 32-bit delta, so the value is clamped with its sign kept: a reversed
// 1 gives min, a reversed -1 gives max. Option is held because plain direct scrolling ignores the
// speed.
TEST_F(ScrollEngineCallbackTest, AHugeStoredSpeedPostsSaturatedWheels) {
    ScrollEngineSettings huge = direct();
    huge.speed = 1e12;
    start(huge);
    EXPECT_FALSE(send(wheel(1, 0, option)));
    EXPECT_FALSE(send(wheel(-1, 0, option)));
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(postedWheels(),
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{min, 0}, {max, 0}}));
}

// With smoothing and both reversals off nothing is posted: the callback edits the event it was
// given and lets it through, so send() returns true.
TEST_F(ScrollEngineCallbackTest, ShiftWithoutReversalRewritesTheEventInPlace) {
    ScrollEngineSettings plain = direct();
    plain.reverseVertical = plain.reverseHorizontal = false;
    start(plain);
    EXPECT_TRUE(send(wheel(1, 0, shift | option)));
    ASSERT_EQ(taps->delivered().size(), 1u);
    EXPECT_EQ(taps->delivered()[0].scroll.deltaAxis2, 3);  // 2.7 rounded
    EXPECT_EQ(taps->delivered()[0].scroll.deltaAxis1, 0);
    EXPECT_TRUE(poster->posts().empty());
}

// Losing both the event's own source and the HID one still leaves a post. When the event itself
// cannot be created, the wheel is swallowed all the same and a notice is queued.
TEST_F(ScrollEngineCallbackTest, FailedSourcesFallBackAndAnEventThatCannotBeMadeIsReported) {
    start(direct());
    poster->setSourceFromEventFails(true);
    poster->setHidSourceFails(true);
    EXPECT_FALSE(send(wheel(1)));
    EXPECT_EQ(postedWheels().size(), 1u);  // the system's default source serves
    poster->setCreationFails(true);
    EXPECT_FALSE(send(wheel(1)));
    runMain();
    EXPECT_EQ(postedWheels().size(), 1u);
    EXPECT_EQ(notices, std::vector<std::string>{std::string(ScrollEngine::cannotCreateText)});
}

}  // namespace
}  // namespace nuvek::test
