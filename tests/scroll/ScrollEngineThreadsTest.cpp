#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "support/scroll/ScrollEngineFixture.h"

namespace nuvek::test {
namespace {

// The real tap thread, watchdog and smoothing queues under load: a sender turns the wheel
// 10,000 times (some in the volume corner, some with modifiers, some from a trackpad) while the
// main thread changes the settings, flips both switches, stops and starts, and the displays
// change. Everything ends cleanly with the engine.
class ScrollEngineThreadsTest : public ScrollEngineFixture {};

TEST_F(ScrollEngineThreadsTest, WheelStormsAgainstSettingsChangesStopsAndDestruction) {
    makeEngine(/*realQueues=*/true);
    ScrollEngineSettings settings = ScrollEngineSettings::mosPreset();
    settings.volumeHotCornerEnabled = true;
    ASSERT_TRUE(engine().update(settings));

    std::atomic<bool> done{false};
    std::atomic<int> sent{0};
    std::thread sender([&] {
        std::mt19937 random(7);
        for (int i = 0; i < 10000; ++i) {
            const bool corner = i % 9 == 0;
            std::uint64_t flags = 0;
            if (i % 5 == 0) flags |= shift;
            if (i % 7 == 0) flags |= option;
            InputEvent event =
                wheel(static_cast<std::int64_t>(random() % 5) - 2, i % 11 == 0 ? 1 : 0, flags,
                      corner ? 1435 : 600, corner ? 5 : 400);
            if (i % 13 == 0) {
                event.scroll.scrollPhase = 1;
                event.scroll.pointDeltaAxis1 = 3;
            }
            static_cast<void>(send(event));
            ++sent;
        }
        done = true;
    });

    std::mt19937 random(11);
    int round = 0;
    while (!done.load()) {
        ++round;
        switch (random() % 6) {
            case 0:
                settings.smooth = !settings.smooth;
                break;
            case 1:
                settings.enabled = !settings.enabled;
                break;
            case 2:
                settings.volumeHotCornerEnabled = !settings.volumeHotCornerEnabled;
                break;
            case 3:
                engine().stop();
                break;
            case 4:
                desktop->setScreens({ScreenInfo{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 1},
                                     ScreenInfo{{1440, 0, 1280, 800},
                                                {1440, 0, 1280, 775},
                                                static_cast<std::uint32_t>(2 + round % 2)}});
                break;
            default:
                settings.step = 10 + random() % 40;
                break;
        }
        static_cast<void>(engine().update(settings));
        time.queue.runReady();
        time.clock->advance(0.003);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    sender.join();
    EXPECT_EQ(sent.load(), 10000);
    // Let the last motion run a little on the real smoothing queue, then end it all.
    settings.enabled = settings.volumeHotCornerEnabled = true;
    settings.smooth = true;
    static_cast<void>(engine().update(settings));
    for (int i = 0; i < 50; ++i) static_cast<void>(send(wheel(1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    dropEngine();
    time.queue.runReady();
    time.advance(1.0);
    EXPECT_TRUE(taps->liveTaps().empty());
    EXPECT_GT(poster->postCount(), 0u);
}

}  // namespace
}  // namespace nuvek::test
