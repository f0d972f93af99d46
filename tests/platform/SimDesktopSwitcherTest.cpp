/*
 * Exercises the simulated desktop through the fixture's shared desktop, workspace and virtual
 * clock. Each test sets up one application or window behaviour, acts through Accessibility calls
 * or activation, and then checks the value read, the time passed or the stacking order.
 */
#include <gtest/gtest.h>

#include "support/platform/DesktopFixture.h"

namespace nuvek::test {
namespace {

// What the window switcher needs of the simulated desktop: window numbers through
// Accessibility, slow applications, and windows the platform will not raise.
class SimDesktopSwitcherTest : public DesktopFixture {
  protected:
    std::int32_t editor = addApp("com.example.editor", "编辑器", true);
    std::int32_t browser = addApp("com.example.browser", "浏览器");
};

TEST_F(SimDesktopSwitcherTest, WindowNumberIsTheListsNumberUnlessShapedOtherwise) {
    const auto window = addWindow(editor, {0, 0, 800, 600});
    const auto list = *desktop->copyWindowInfo(windowinfo::optionOnScreenOnly);
    const auto listed = WindowAccess::numberValue(&list.front().at("kCGWindowNumber"));
    EXPECT_EQ(desktop->copyAttributeValue(window, "AXWindowNumber").value, AXValue(listed->value));

    // A forced error makes the read fail, and nullopt lifts it again. The override then returns
    // text where a number belongs, so callers can be tested against a value of the wrong type.
    desktop->setReadError(window, "AXWindowNumber", AXError::noValue);
    EXPECT_FALSE(desktop->copyAttributeValue(window, "AXWindowNumber").succeeded());
    desktop->setReadError(window, "AXWindowNumber", std::nullopt);
    desktop->setReadOverride(window, "AXWindowNumber", AXValue("七"));
    EXPECT_EQ(desktop->copyAttributeValue(window, "AXWindowNumber").value, AXValue("七"));
}

TEST_F(SimDesktopSwitcherTest, ReadLatencyMovesVirtualTimeForThatApplicationOnly) {
    const auto slow = addWindow(editor, {0, 0, 800, 600});
    const auto quick = addWindow(browser, {0, 0, 800, 600});
    // Each read from editor costs 0.05 s on the virtual clock, be it of a window or of the
    // application element. Two such reads give the 0.1 checked below; the browser read adds
    // nothing.
    desktop->setReadLatency(editor, 0.05, time.clock);
    const double before = time.now();
    static_cast<void>(desktop->copyAttributeValue(quick, "AXTitle"));
    EXPECT_DOUBLE_EQ(time.now(), before);
    static_cast<void>(desktop->copyAttributeValue(slow, "AXTitle"));
    static_cast<void>(
        desktop->copyAttributeValue(desktop->applicationElement(editor), "AXWindows"));
    EXPECT_NEAR(time.now() - before, 0.1, 1e-9);
    // With zero latency no clock is needed, and the total stays at 0.1.
    desktop->setReadLatency(editor, 0, nullptr);
    static_cast<void>(desktop->copyAttributeValue(slow, "AXTitle"));
    EXPECT_NEAR(time.now() - before, 0.1, 1e-9);
}

TEST_F(SimDesktopSwitcherTest, RefusedWindowStaysBehindRaiseActivationAndUnminimising) {
    const auto limited = addWindow(editor, {0, 0, 800, 600}, "别处");
    const auto other = addWindow(browser, {0, 0, 800, 600});
    // A refusal is silent: the raise still reports success and activation still returns true. Only
    // the stacking order shows that limited stayed behind other, which was added later and so lies
    // in front.
    desktop->setRaiseRefused(limited, true);
    EXPECT_EQ(desktop->performAction(limited, "AXRaise"), AXError::success);
    ASSERT_TRUE(workspace->activate(editor, {}));
    desktop->setMinimized(limited, true);
    desktop->setMinimized(limited, false);
    EXPECT_EQ(desktop->stackingOrder(), (std::vector{other, limited}));
    desktop->setRaiseRefused(limited, false);
    // The same action now brings the window forward, so it was the refusal that held it back.
    EXPECT_EQ(desktop->performAction(limited, "AXRaise"), AXError::success);
    EXPECT_EQ(desktop->stackingOrder().front(), limited);
}

}  // namespace
}  // namespace nuvek::test
