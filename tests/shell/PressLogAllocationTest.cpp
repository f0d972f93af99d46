// The events log's texts for a press (the combination as shown, the fields) are built only while
// the log is on. Allocations are counted by this test program (AppDiagnosticsAllocationTest.cpp
// replaces the allocation functions); a rule with short texts and no modifier words copies
// without allocating, so that anything counted here was made for the log.

#include <gtest/gtest.h>

#include "rules/HotkeyText.h"
#include "support/AllocationCounter.h"
#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

class PressLogAllocation : public ModelFixture {
  protected:
    // A Carbon hot key and a tap-served key, both showing the panel.
    void SetUp() override {
        hotKeys->refuse(*keyCode("F6"), 0, -1);
        AppModel& m = makeModel(/*withEngine=*/true);
        m.items = std::vector<ShortcutItem>{makeRule("面板", "F5", {}, ShortcutAction::showPanel),
                                            makeRule("监听", "F6", {}, ShortcutAction::showPanel)};
        m.showWindowHandler = [this] { ++shown; };
        m.reloadHotkeys();
        tap = taps->liveTaps().at(0);
    }
    // What one press allocates from the engine's match to the start of the action.
    std::size_t carbonPress() {
        EXPECT_TRUE(hotKeys->press(*keyCode("F5"), 0));
        return allocationsDuring([this] { time.queue.runReady(); });
    }
    std::size_t tapPress() {
        InputEvent event = InputEvent::keyboard(EventType::keyDown, *keyCode("F6"), 0);
        return allocationsDuring([&] { (void)tap->callNow(event); });
    }

    std::shared_ptr<SimEventTap> tap;
    int shown = 0;
};

TEST_F(PressLogAllocation, AMatchedPressAllocatesNothingWhileTheLogIsOff) {
    // The first press of a rule keeps its trigger time; later ones only replace it.
    (void)carbonPress();
    (void)tapPress();
    time.advance(1);
    EXPECT_EQ(carbonPress(), 0u) << "Carbon hot key";
    EXPECT_EQ(tapPress(), 0u) << "tap";
    EXPECT_EQ(shown, 4);

    defaults->set("diagnosticsEnabled", true);
    time.advance(1);
    EXPECT_GT(carbonPress(), 0u) << "the counting sees this path";
    EXPECT_GT(tapPress(), 0u);
    EXPECT_EQ(shown, 6);
}

}  // namespace
}  // namespace nuvek::test
