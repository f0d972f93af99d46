/*
 * Pins down how the simulated desktop answers Accessibility reads and writes, window lists, posted
 * keys and AppleScript. The fixture's parts act on one shared state: activation in the workspace
 * reorders the desktop's windows, and keys and scripts change windows that the tests then read
 * back from the desktop. Two applications are added before each test, while windows are added by
 * the test itself, the newest in front.
 */
#include <gtest/gtest.h>

#include "support/platform/DesktopFixture.h"

namespace nuvek::test {
namespace {

constexpr std::uint64_t kCommand = 0x100000;
constexpr std::uint64_t kControl = 0x40000;

class SimDesktopTest : public DesktopFixture {
  protected:
    // The key test activates nothing yet expects the paste to land in editor, so it relies on
    // editor being in front from the start.
    std::int32_t editor = addApp("com.example.editor", "编辑器", true);
    std::int32_t browser = addApp("com.example.browser", "浏览器");

    // One press posts two events, down and up, which matters where posted events are counted.
    void press(std::int64_t keyCode, std::uint64_t flags) {
        keys->post(InputEvent{EventType::keyDown, flags, keyCode});
        keys->post(InputEvent{EventType::keyUp, flags, keyCode});
    }
    // Size and position are AppleScript lists given as text, such as "{720, 437}". They go into
    // the script unchanged, so a test can also pass a malformed one.
    std::string frameScript(std::int32_t pid, const char* size, const char* position) {
        return "tell application \"System Events\"\n"
               "  set matches to application processes whose unix id is " +
               std::to_string(pid) +
               "\n  if (count of matches) is 0 then error \"process not found\"\n"
               "  set size of bestWindow to " +
               size + "\n  set position of bestWindow to " + position + "\nend tell";
    }
};

TEST_F(SimDesktopTest, ActivationBringsTheApplicationsWindowsForward) {
    const auto a = addWindow(editor, {0, 0, 800, 600});
    const auto b = addWindow(browser, {0, 0, 800, 600});
    const auto hiddenAway = addWindow(editor, {0, 0, 800, 600}, "收起", true);
    EXPECT_EQ(desktop->stackingOrder(), (std::vector{hiddenAway, b, a}));
    workspace->activate(editor, {});
    // Both editor windows pass b, but hiddenAway, created with the last flag true, does not stay
    // ahead of a: it drops behind it.
    EXPECT_EQ(desktop->stackingOrder(), (std::vector{a, hiddenAway, b}));
}

TEST_F(SimDesktopTest, RaiseActionAndWritesActOnTheWindow) {
    const auto back = addWindow(editor, {0, 0, 800, 600}, "后");
    const auto front = addWindow(editor, {0, 0, 800, 600}, "前");
    EXPECT_EQ(desktop->performAction(back, "AXRaise"), AXError::success);
    EXPECT_EQ(desktop->stackingOrder().front(), back);
    EXPECT_EQ(
        desktop->copyAttributeValue(desktop->applicationElement(editor), "AXMainWindow").value,
        AXValue(back));

    // Minimising the main window hands the focus to front, the application's other window.
    EXPECT_EQ(desktop->setAttributeValue(back, "AXMinimized", AXValue(true)), AXError::success);
    EXPECT_EQ(
        desktop->copyAttributeValue(desktop->applicationElement(editor), "AXFocusedWindow").value,
        AXValue(front));
    // A value of the wrong type is rejected with its own error, distinct from that of an unknown
    // attribute or an unsupported action.
    EXPECT_EQ(desktop->setAttributeValue(back, "AXPosition", AXValue(true)),
              AXError::illegalArgument);
    EXPECT_EQ(desktop->performAction(desktop->applicationElement(editor), "AXRaise"),
              AXError::actionUnsupported);
    EXPECT_EQ(desktop->copyAttributeValue(back, "AXNoSuchThing").error,
              AXError::attributeUnsupported);
    desktop->removeWindow(back);
    EXPECT_EQ(desktop->copyAttributeValue(back, "AXTitle").error, AXError::invalidUIElement);
    // Rejected attempts are recorded too: the writes are AXMinimized and the failed AXPosition,
    // the actions are the raise of back and the failed raise of the application element.
    EXPECT_EQ(desktop->writes().size(), 2u);
    EXPECT_EQ(desktop->actions().size(), 2u);
}

TEST_F(SimDesktopTest, FrameBehaviourKeepsLimitsAndOffsets) {
    const auto window = addWindow(editor, {0, 0, 800, 600});
    desktop->setFrameBehaviour(window, {.minWidth = 500, .offset = {19, 0, 0, 0}});
    desktop->setAttributeValue(window, "AXPosition", AXValue(AXPoint{100, 50}));
    desktop->setAttributeValue(window, "AXSize", AXValue(AXSize{300, 400}));
    // x is 100 + 19 = 119, and the size write does not add the offset again. The width of 300 is
    // lifted to the minimum of 500; the height of 400 has no limit and is kept.
    EXPECT_EQ(desktop->window(window)->frame, (WindowRect{119, 50, 500, 400}));

    desktop->setFrameBehaviour(window, {.ignoresAccessibilityWrites = true});
    // An ignored write still reports success, so a caller learns of it only by reading the frame
    // back.
    EXPECT_EQ(desktop->setAttributeValue(window, "AXSize", AXValue(AXSize{10, 10})),
              AXError::success);
    EXPECT_EQ(desktop->window(window)->frame.width, 500);
}

TEST_F(SimDesktopTest, AppElementOfAnEndedProcessCannotComplete) {
    // The element is taken while the process still runs. Once it has ended, reads and writes give
    // cannotComplete, not the invalidUIElement that a removed window gives.
    const auto element = desktop->applicationElement(browser);
    workspace->terminate(browser);
    EXPECT_EQ(desktop->copyAttributeValue(element, "AXWindows").error, AXError::cannotComplete);
    EXPECT_EQ(desktop->setAttributeValue(element, "AXFrontmost", AXValue(true)),
              AXError::cannotComplete);
}

TEST_F(SimDesktopTest, SettingFrontmostActivatesUnlessRefused) {
    const auto element = desktop->applicationElement(browser);
    EXPECT_EQ(desktop->setAttributeValue(element, "AXFrontmost", AXValue(true)), AXError::success);
    EXPECT_EQ(workspace->frontmostApplication()->processIdentifier, browser);
    // Unlike a refused raise, a refused activation is reported to whoever sets AXFrontmost.
    workspace->setActivationRefused(editor, true);
    EXPECT_EQ(desktop->setAttributeValue(desktop->applicationElement(editor), "AXFrontmost",
                                         AXValue(true)),
              AXError::cannotComplete);
}

TEST_F(SimDesktopTest, WindowListShowsOnScreenWindowsFrontFirst) {
    addWindow(editor, {0, 25, 800, 600}, "文稿");
    addWindow(browser, {10, 40, 900, 700}, "");
    addWindow(browser, {0, 0, 900, 700}, "收起", true);
    auto list = desktop->copyWindowInfo(17);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    const auto& top = list->front();
    EXPECT_EQ(top.at("kCGWindowOwnerPID"), WindowInfoValue(std::int64_t{browser}));
    EXPECT_EQ(top.at("kCGWindowOwnerName"), WindowInfoValue("浏览器"));
    // An empty title leaves the key out altogether, so readers must cope with a missing name.
    EXPECT_EQ(top.count("kCGWindowName"), 0u);
    EXPECT_EQ(top.at("kCGWindowBounds"),
              WindowInfoValue(WindowInfo{{"X", WindowInfoNumber{10}},
                                         {"Y", WindowInfoNumber{40}},
                                         {"Width", WindowInfoNumber{900}},
                                         {"Height", WindowInfoNumber{700}}}));
    workspace->setHidden(browser, true);
    EXPECT_EQ(desktop->copyWindowInfo(17)->size(), 1u);
    // With 0 the list also holds the hidden browser's windows and the one put away, so all three
    // are counted.
    EXPECT_EQ(desktop->copyWindowInfo(0)->size(), 3u);
}

TEST_F(SimDesktopTest, FrontApplicationAnswersPostedCombinations) {
    const auto window = addWindow(editor, {0, 0, 800, 600});
    pasteboard->setString("你好");
    press(9, kCommand);  // Command-V
    // Modifiers must match exactly: with Control added, the same key pastes nothing, and only one
    // paste is recorded.
    press(9, kCommand | kControl);
    EXPECT_EQ(desktop->pastedTexts(),
              (std::vector<std::pair<std::int32_t, std::string>>{{editor, "你好"}}));

    press(3, kCommand | kControl);  // Control-Command-F
    EXPECT_TRUE(desktop->window(window)->fullScreen);

    press(13, kCommand);  // Command-W
    EXPECT_FALSE(desktop->window(window));
    // Four presses of two events each make 8, including the press that had no effect.
    EXPECT_EQ(keys->posted().size(), 8u);
}

TEST_F(SimDesktopTest, ActivationScriptActivatesByEscapedBundleIdentifier) {
    RunningApplication odd;
    odd.bundleIdentifier = "com.example.\"odd\\";
    odd.localizedName = "怪";
    const auto oddPid = workspace->addRunning(odd);
    // The identifier holds a quote and a backslash, each escaped once for AppleScript and again
    // for C++. The simulation must undo the AppleScript escapes to find the application.
    const std::string script =
        "tell application id \"com.example.\\\"odd\\\\\" to activate\n"
        "tell application \"System Events\"\n"
        "  repeat 4 times\n"
        "  end repeat\n"
        "end tell";
    EXPECT_TRUE(access.runAppleScript(script));
    EXPECT_EQ(workspace->frontmostApplication()->processIdentifier, oddPid);
    EXPECT_FALSE(access.runAppleScript(
        "tell application id \"com.example.none\" to activate\ntell application \"System "
        "Events\"\nend tell"));
}

TEST_F(SimDesktopTest, SystemEventsPlacesTheLargestWindowSizeFirst) {
    const auto small = addWindow(editor, {0, 0, 319, 2000});
    const auto first = addWindow(editor, {0, 0, 400, 300});
    const auto equal = addWindow(editor, {0, 0, 480, 250});
    // small has the largest area, 319 × 2000 = 638000, yet is passed over. first and equal tie at
    // 400 × 300 = 480 × 250 = 120000, and the tie goes to equal, the one further in front.
    desktop->setFrameBehaviour(first, {.maxWidth = 700});
    EXPECT_TRUE(access.runAppleScript(frameScript(editor, "{720, 437}", "{-5, 25}")));
    EXPECT_EQ(desktop->window(equal)->frame, (WindowRect{-5, 25, 720, 437}));  // listed first
    EXPECT_EQ(desktop->window(first)->frame, (WindowRect{0, 0, 400, 300}));
    EXPECT_EQ(desktop->window(small)->frame, (WindowRect{0, 0, 319, 2000}));

    // Each script fails for its own reason: browser has no window, no application added here has
    // the id 4242, and a size needs two numbers.
    EXPECT_FALSE(access.runAppleScript(frameScript(browser, "{720, 437}", "{0, 25}")));
    EXPECT_FALSE(access.runAppleScript(frameScript(4242, "{720, 437}", "{0, 25}")));
    EXPECT_FALSE(access.runAppleScript(frameScript(editor, "{720}", "{0, 25}")));
}

}  // namespace
}  // namespace nuvek::test
