// Where the main window goes when shown: the screen, the target frame and when the current frame
// stays.

#include <gtest/gtest.h>

#include "shell/MainWindowPlacement.h"

namespace nuvek {
namespace {

using P = MainWindowPlacement;

ScreenInfo screenWithVisibleFrame(WindowRect visible) {
    return ScreenInfo{visible, visible};
}

TEST(MainWindowPlacementTest, TargetIsMostOfTheFrameWithinMinimumAndDefault) {
    struct Case {
        WindowRect frame;
        WindowRect target;
    };
    const Case cases[] = {
        {{0, 0, 1440, 900}, {160, 81, 1120, 738}},
        {{0, 0, 1280, 775}, {115.2, 37.5, 1049.6, 700}},
        {{0, 0, 2560, 1415}, {720, 327.5, 1120, 760}},  // capped at the default size
        {{100, 50, 1000, 700}, {80, 50, 1040, 700}},    // held at the minimum
    };
    for (const Case& c : cases) {
        const WindowRect target = P::targetFrame(c.frame);
        EXPECT_DOUBLE_EQ(target.x, c.target.x);
        EXPECT_DOUBLE_EQ(target.y, c.target.y);
        EXPECT_DOUBLE_EQ(target.width, c.target.width);
        EXPECT_DOUBLE_EQ(target.height, c.target.height);
    }
}

TEST(MainWindowPlacementTest, ChoosesTheFirstScreenLargeEnoughElseMainElseFallback) {
    const WindowRect small{0, 0, 800, 600};
    const WindowRect large{800, 0, 1920, 1055};
    const WindowRect main{0, 0, 1280, 775};
    EXPECT_EQ(P::visibleFrame({screenWithVisibleFrame(small), screenWithVisibleFrame(large)},
                              screenWithVisibleFrame(small)),
              large);
    // Every screen below 900 x 560: the fallback, also when the main screen is that small.
    EXPECT_EQ(P::visibleFrame({screenWithVisibleFrame(small)}, screenWithVisibleFrame(small)),
              P::fallbackFrame);
    EXPECT_EQ(P::visibleFrame({}, std::nullopt), P::fallbackFrame);
    // No listed screen fits but the main one does.
    EXPECT_EQ(P::visibleFrame({screenWithVisibleFrame(small)}, screenWithVisibleFrame(main)), main);
}

TEST(MainWindowPlacementTest, CurrentFrameStaysWithinTheTolerances) {
    const WindowRect frame{0, 0, 1440, 900};
    const WindowRect target = P::targetFrame(frame);  // 1120 x 738
    struct Case {
        WindowRect current;
        bool applies;
    };
    const Case cases[] = {
        {{}, true},                        // never placed
        {{10, 10, 1254, 856}, false},      // just within 1.12 and 1.16
        {{10, 10, 1255, 700}, true},       // wider than 1.12 x the target
        {{10, 10, 1100, 857}, true},       // higher than 1.16 x the target
        {{10, 10, 1039, 760}, true},       // narrower than the minimum
        {{10, 10, 1100, 699}, true},       // lower than the minimum
        {{1440, 0, 1100, 740}, true},      // only touches the frame's edge
        {{-1000, 100, 1100, 740}, false},  // partly on the frame
    };
    for (const Case& c : cases) {
        EXPECT_EQ(P::shouldApply(c.current, target, frame), c.applies)
            << c.current.x << "," << c.current.y << " " << c.current.width << "x"
            << c.current.height;
    }
}

}  // namespace
}  // namespace nuvek
