#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/InlineSerialQueue.h"
#include "scroll/ScrollEngineArithmetic.h"
#include "shell/AppDiagnostics.h"
#include "support/scroll/ScrollEngineFixture.h"

namespace nuvek::test {
namespace {

using Wheels = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The loop's arithmetic written out from its description: per axis a target, the eased distance
// covered, a sub-pixel carry, and the last input for the direction; a frame covers the factor's
// share of what remains; the motion ends when both what remains and the frame's unrounded
// output are inside the dead zone.
struct ExpectedMotion {
    double factor;
    double bx = 0, by = 0, cx = 0, cy = 0, rx = 0, ry = 0, lx = 0, ly = 0;
    Wheels posted;  // (wheel 1, wheel 2) = (y, x)
    int frames = 0;
    int zeroFrames = 0;

    static void axis(double value, double& last, double& buffer, double& covered, double& carry) {
        if (value * last > 0) {
            buffer += value;
        } else {
            buffer = value;
            covered = 0;
            carry = 0;
        }
    }
    void input(double x, double y) {
        axis(x, lx, bx, cx, rx);
        axis(y, ly, by, cy, ry);
        lx = x;
        ly = y;
    }
    // One frame; false once the motion has ended with it.
    bool frame() {
        ++frames;
        const double px = (bx - cx) * factor;
        const double py = (by - cy) * factor;
        cx += px;
        cy += py;
        const double sx = px + rx;
        const double sy = py + ry;
        const double ox = std::round(sx);
        const double oy = std::round(sy);
        rx = sx - ox;
        ry = sy - oy;
        if (ox != 0 || oy != 0) {
            posted.emplace_back(static_cast<std::int32_t>(oy), static_cast<std::int32_t>(ox));
        } else {
            ++zeroFrames;
        }
        return !(std::max(std::abs(bx - cx), std::abs(by - cy)) <= 0.8 &&
                 std::max(std::abs(sx), std::abs(sy)) <= 0.8);
    }
    // Frames until the end, with inputs applied before the frames of the given numbers.
    void run(const std::multimap<int, std::pair<double, double>>& inputs) {
        int index = 0;
        do {
            const auto [from, to] = inputs.equal_range(index);
            for (auto it = from; it != to; ++it) input(it->second.first, it->second.second);
            ++index;
        } while (frame());
    }
};

class ScrollEngineSmoothingTest : public ScrollEngineFixture {
  protected:
    // Smoothing on with a step of `step` pixels per line at speed 1, both axes reversed.
    static ScrollEngineSettings smooth(double step = 34) {
        ScrollEngineSettings settings = ScrollEngineSettings::mosPreset();
        settings.speed = 1;
        settings.step = step;
        return settings;
    }
    static double factor() { return 1 - std::sqrt(4.35 / 5.2); }
    std::string lastStop() const {
        const auto lines = events("scroll_smooth_frame_stats");
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->find("reason=stop") != std::string::npos) return *it;
        }
        return {};
    }
};

TEST_F(ScrollEngineSmoothingTest, OneInputsWholeMotionFollowsTheFormulas) {
    start(ScrollEngineSettings::mosPreset());  // step 33.6, speed 2.7, duration 4.35
    EXPECT_NEAR(smoothScrollEasingFactor(4.35), 0.0854, 1e-4);
    EXPECT_FALSE(send(wheel(1)));  // up: 90.72 pixels, reversed
    time.advance(1.0);

    ExpectedMotion expected{smoothScrollEasingFactor(4.35)};
    expected.run({{0, {0, -(1.0 * 33.6 * 2.7)}}});
    ASSERT_EQ(expected.frames, 54);
    const Wheels posted = postedWheels();
    EXPECT_EQ(posted, expected.posted);
    ASSERT_GE(posted.size(), 6u);
    const Wheels firstSix(posted.begin(), posted.begin() + 6);
    EXPECT_EQ(firstSix, (Wheels{{-8, 0}, {-7, 0}, {-6, 0}, {-6, 0}, {-6, 0}, {-5, 0}}));
    std::int64_t sum = 0;
    for (const auto& w : posted) sum += w.first;
    EXPECT_EQ(sum, -90);
    for (const auto& post : poster->posts()) {
        EXPECT_EQ(post.location, EventTap::Location::session);
        EXPECT_EQ(post.event.sourceUserData, ScrollEngine::syntheticEventMarker);
    }
    // The motion's own statistics, then cleared: the next motion starts afresh.
    const std::string stop = lastStop();
    EXPECT_NE(stop.find("frameCount=54"), std::string::npos) << stop;
    EXPECT_NE(stop.find("generatedEvents=" + std::to_string(expected.posted.size())),
              std::string::npos);
    EXPECT_NE(stop.find("avgFrameIntervalMs=7.852"), std::string::npos) << stop;  // 53 × 8 / 54
    EXPECT_EQ(engine().smoothingCounters(), ScrollEngine::SmoothingCounters{});
    EXPECT_FALSE(engine().isSmoothing());
    // Frames were posted from the smoothing queue while the user's wheel had long been answered.
    EXPECT_EQ(taps->delivered().size(), expected.posted.size());
}

TEST_F(ScrollEngineSmoothingTest, SameDirectionExtendsAndAReversalRestartsTheAxis) {
    start(smooth());
    EXPECT_FALSE(send(wheel(1)));  // y -34; frames at 0, 8 and 16 ms
    time.advance(0.020);
    EXPECT_FALSE(send(wheel(1)));  // taken before the frame at 24 ms: target -68
    time.advance(0.016);
    EXPECT_FALSE(send(wheel(-1)));  // before the frame at 40 ms: +34 from 0
    time.advance(2.0);

    ExpectedMotion expected{factor()};
    expected.run({{0, {0, -34}}, {3, {0, -34}}, {5, {0, 34}}});
    EXPECT_EQ(postedWheels(), expected.posted);
    EXPECT_NE(lastStop().find("queuedInputs=3"), std::string::npos);
    EXPECT_NE(lastStop().find("coalescedInputs=2"), std::string::npos);
}

TEST_F(ScrollEngineSmoothingTest, AnInputWithoutHorizontalMovementEndsTheHorizontalMotion) {
    start(smooth());
    EXPECT_FALSE(send(wheel(0, 1)));  // x -34
    time.advance(0.020);
    EXPECT_FALSE(send(wheel(1)));  // y -34, x 0: the horizontal axis starts over at 0
    time.advance(2.0);

    ExpectedMotion expected{factor()};
    expected.run({{0, {-34, 0}}, {3, {0, -34}}});
    const Wheels posted = postedWheels();
    EXPECT_EQ(posted, expected.posted);
    for (std::size_t i = 3; i < posted.size(); ++i) EXPECT_EQ(posted[i].second, 0);
}

TEST_F(ScrollEngineSmoothingTest, FramesRoundingToNothingPostNothingAndCountAsDropped) {
    start(smooth(1.5));
    EXPECT_FALSE(send(wheel(1)));
    time.advance(1.0);
    ExpectedMotion expected{factor()};
    expected.run({{0, {0, -1.5}}});
    ASSERT_GT(expected.zeroFrames, 0);
    EXPECT_EQ(postedWheels(), expected.posted);
    const std::string stop = lastStop();
    EXPECT_NE(stop.find("zeroOutputFrames=" + std::to_string(expected.zeroFrames)),
              std::string::npos)
        << stop;
    EXPECT_NE(stop.find("droppedFrames=" + std::to_string(expected.zeroFrames)), std::string::npos);
}

TEST_F(ScrollEngineSmoothingTest, CancellingStopsTheFramesAndTheNextInputStartsAfresh) {
    start(smooth());
    EXPECT_FALSE(send(wheel(1)));
    time.advance(0.020);
    const std::size_t before = postedWheels().size();
    ScrollEngineSettings off = smooth();
    off.smooth = false;
    ASSERT_TRUE(engine().update(off));  // queues the cancel
    time.advance(0.5);
    EXPECT_EQ(postedWheels().size(), before);
    EXPECT_FALSE(engine().isSmoothing());

    ASSERT_TRUE(engine().update(smooth()));
    poster->clear();
    EXPECT_FALSE(send(wheel(1)));
    time.advance(2.0);
    ExpectedMotion fresh{factor()};
    fresh.run({{0, {0, -34}}});
    EXPECT_EQ(postedWheels(), fresh.posted);
    EXPECT_NE(lastStop().find("maxFrameIntervalMs=8.000"), std::string::npos);
}

// A frame made late by 32 ms (interval 40 ms) counts one slow frame and 4 dropped; one of 19 ms
// one slow and 1 dropped. The timer then keeps its 8 ms schedule.
TEST_F(ScrollEngineSmoothingTest, LateFramesCountAsSlowAndAsTheFramesTheyStandFor) {
    start(ScrollEngineSettings::mosPreset());
    EXPECT_FALSE(send(wheel(1)));
    runMain();                   // the first frame at once, at 0 ms
    time.clock->advance(0.040);  // the frame due at 8 ms runs at 40
    runMain();
    auto c = engine().smoothingCounters();
    EXPECT_EQ(c.frameCount, 2);
    EXPECT_EQ(c.slowFrames, 1);
    EXPECT_EQ(c.droppedFrames, 4);
    EXPECT_DOUBLE_EQ(c.maxFrameInterval, 0.040);
    time.advance(0.008);         // on its schedule again: 48 ms
    time.clock->advance(0.019);  // the frame due at 56 ms runs at 67
    runMain();
    c = engine().smoothingCounters();
    EXPECT_EQ(c.frameCount, 4);
    EXPECT_EQ(c.slowFrames, 2);
    EXPECT_EQ(c.droppedFrames, 5);
    EXPECT_NEAR(c.frameIntervalTotal, 0.067, 1e-12);
    EXPECT_EQ(c.generatedEvents, 4);
}

TEST_F(ScrollEngineSmoothingTest, WithTheLogOffTheCountersStillRunAndNothingIsWritten) {
    AppDiagnosticsConfig config;
    config.clock = time.clock;
    config.paths = folder.paths();
    config.environment = [](const std::string&) { return std::optional<std::string>(); };
    config.queue = std::make_shared<InlineSerialQueue>();
    AppDiagnostics::configure(std::move(config));
    start(ScrollEngineSettings::mosPreset());
    EXPECT_FALSE(send(wheel(-1)));
    time.advance(0.1);
    EXPECT_GT(engine().smoothingCounters().frameCount, 10);
    EXPECT_GT(engine().smoothingCounters().generatedEvents, 10);
    time.advance(1.0);
    EXPECT_TRUE(eventsLogNames().empty());
}

}  // namespace
}  // namespace nuvek::test
