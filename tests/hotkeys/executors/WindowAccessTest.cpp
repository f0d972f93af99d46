/*
 * Checks how windows are found and read through Accessibility, how the front application and
 * stacking order are judged, and how full-screen waits and AppleScript runs end. Tests arrange a
 * simulated desktop, sometimes replacing a single read with a wrong value or an error, and then
 * ask `access`. Failed reads must come back as neutral answers such as no value, an empty list or
 * an empty title. In these tests a window added later is listed in front of earlier ones and takes
 * the focus, which several expectations depend on. Waits run on the fixture's clock, so their
 * length can be compared exactly.
 */
#include <gtest/gtest.h>

#include "support/platform/DesktopFixture.h"

namespace nuvek::test {
namespace {

class WindowAccessTest : public DesktopFixture {
  protected:
    // Members are initialised in the order of declaration, so pid must stay above appElement,
    // which is made from it.
    std::int32_t pid = addApp("com.example.editor", "编辑器", true);
    AXElement appElement = access.applicationElement(pid);
};

// ---------------------------------------------------------------- the window to act on

TEST_F(WindowAccessTest, FocusedWindowCountsFromExactly320By180) {
    const auto large = addWindow(pid, {0, 0, 1000, 800});
    const auto focused = addWindow(pid, {0, 0, 320, 180});
    // The focused window wins over a much larger one as long as it meets the minimum size.
    EXPECT_EQ(access.controllableWindow(appElement), focused);

    // One point less in either direction disqualifies the focused window, and the search moves on
    // to the largest one.
    desktop->setFrame(focused, {0, 0, 319, 180});
    EXPECT_EQ(access.controllableWindow(appElement), large);
    desktop->setFrame(focused, {0, 0, 320, 179});
    EXPECT_EQ(access.controllableWindow(appElement), large);
}

TEST_F(WindowAccessTest, LargestQualifyingWindowWinsAndTheEarlierOfEqualOnes) {
    const auto back = addWindow(pid, {0, 0, 600, 400});
    // 400 by 600 and 600 by 400 both cover 240000 square points, so only the list order can decide
    // between them.
    const auto middle = addWindow(pid, {0, 0, 400, 600});  // equal area, listed before `back`
    const auto front = addWindow(pid, {0, 0, 100, 100});   // focused, too small
    // The tie rule depends on this order, so it is asserted before the choice is tested.
    ASSERT_EQ(access.axWindows(*app(pid)), (std::vector{front, middle, back}));
    EXPECT_EQ(access.controllableWindow(appElement), middle);

    desktop->setMinimized(middle, true);
    // Focus goes back to the window that is too small, so the choice has to come from the size
    // search and not from focus.
    desktop->setFocusedWindow(pid, front);
    EXPECT_EQ(access.controllableWindow(appElement), back);
}

TEST_F(WindowAccessTest, WithNoQualifyingWindowFallsBackToFocusedThenFirst) {
    // A minimized window does not qualify by itself, whatever its size. It is still returned,
    // first because it has the focus and then, once focus is cleared, because it is first in the
    // list.
    const auto only = addWindow(pid, {0, 0, 800, 600}, "唯一", /*minimized=*/true);
    desktop->setFocusedWindow(pid, only);
    EXPECT_EQ(access.controllableWindow(appElement), only);

    desktop->setFocusedWindow(pid, std::nullopt);
    EXPECT_EQ(access.controllableWindow(appElement), only);

    desktop->removeWindow(only);
    EXPECT_EQ(access.controllableWindow(appElement), std::nullopt);
}

TEST_F(WindowAccessTest, UnreadableOrNonBooleanMinimizedCountsAsNotMinimized) {
    const auto window = addWindow(pid, {0, 0, 800, 600});
    desktop->setFocusedWindow(pid, std::nullopt);
    // The number 1.0 is not taken for true: only a real boolean can mark a window as minimized. A
    // failed read, tried further down, has the same effect, so an application that answers badly
    // does not lose its window.
    desktop->setReadOverride(window, "AXMinimized", AXValue(1.0));
    EXPECT_FALSE(access.isWindowMinimized(window));
    EXPECT_EQ(access.controllableWindow(appElement), window);
    desktop->setReadError(window, "AXMinimized", AXError::cannotComplete);
    EXPECT_EQ(access.controllableWindow(appElement), window);
}

// ---------------------------------------------------------------- attribute reads

TEST_F(WindowAccessTest, FrameNeedsBothReadsWithTheirOwnValueTypes) {
    const auto window = addWindow(pid, {10, 20, 800, 600});
    EXPECT_EQ(access.windowFrame(window), (WindowRect{10, 20, 800, 600}));

    // A size also consists of two numbers, yet it is not accepted where a position is expected.
    desktop->setReadOverride(window, "AXPosition", AXValue(AXSize{1, 2}));
    EXPECT_EQ(access.windowFrame(window), std::nullopt);
    // The position override is lifted first, so the next result can only come from the failing
    // size read.
    desktop->setReadOverride(window, "AXPosition", std::nullopt);
    desktop->setReadError(window, "AXSize", AXError::noValue);
    EXPECT_EQ(access.windowFrame(window), std::nullopt);
}

TEST_F(WindowAccessTest, ValuesOfTheWrongTypeReadAsNothing) {
    const auto window = addWindow(pid, {0, 0, 800, 600}, "文稿");
    desktop->setReadOverride(appElement, "AXFocusedWindow", AXValue("not an element"));
    EXPECT_EQ(access.focusedWindow(appElement), std::nullopt);
    // The main window is read on its own and is not affected by the bad focused value.
    EXPECT_EQ(access.mainWindow(appElement), window);

    // A single entry that is not an element empties the whole list; the valid window beside it is
    // not kept.
    desktop->setReadOverride(appElement, "AXWindows",
                             AXValue(AXValue::Array{AXValue(window), AXValue("x")}));
    EXPECT_TRUE(access.axWindows(*app(pid)).empty());

    desktop->setReadOverride(window, "AXTitle", AXValue(true));
    EXPECT_EQ(access.axWindowTitle(window), "");
}

TEST_F(WindowAccessTest, WithoutTrustEveryReadIsNeutral) {
    const auto window = addWindow(pid, {0, 0, 800, 600}, "文稿");
    // The window stays on the desktop, so the neutral answers below come from the missing trust
    // alone.
    trust->setTrusted(false);
    EXPECT_TRUE(access.axWindows(*app(pid)).empty());
    EXPECT_EQ(access.controllableWindow(appElement), std::nullopt);
    EXPECT_EQ(access.axWindowTitle(window), "");
}

// ---------------------------------------------------------------- front test

TEST_F(WindowAccessTest, FrontmostBySameProcessOrSameBundleIdentifier) {
    // The twin runs as another process but shares the bundle identifier, which is enough for it to
    // count as frontmost while the first one is in front.
    const auto twin = addApp("com.example.editor", "编辑器 2");
    RunningApplication bare;
    bare.localizedName = "无标识";
    const auto barePid = workspace->addRunning(bare);

    EXPECT_TRUE(access.isFrontmost(*app(pid)));
    EXPECT_TRUE(access.isFrontmost(*app(twin)));
    EXPECT_FALSE(access.isFrontmost(*app(barePid)));

    workspace->setFrontmost(barePid);
    EXPECT_FALSE(access.isFrontmost(*app(pid)));  // no identifier on the front side
    EXPECT_TRUE(access.isFrontmost(*app(barePid)));

    // With no frontmost application there is no process or identifier to compare with, so the
    // answer rests on the application's own flag.
    workspace->setFrontmost(std::nullopt);
    RunningApplication active = *app(pid);
    EXPECT_FALSE(access.isFrontmost(active));  // its own flag, read now
}

// ---------------------------------------------------------------- stacking snapshot

WindowInfo entry(std::int64_t pid, std::string name, WindowInfoValue layer = 0,
                 std::optional<WindowInfoValue> alpha = 1.0,
                 std::optional<std::pair<double, double>> size = std::pair{800.0, 600.0}) {
    // The keys are those of the system's window list. Alpha and bounds are left out when the
    // caller passes nullopt, so tests can also cover entries that lack them.
    WindowInfo info{{"kCGWindowOwnerPID", pid},
                    {"kCGWindowOwnerName", "App " + std::to_string(pid)},
                    {"kCGWindowName", std::move(name)},
                    {"kCGWindowLayer", std::move(layer)}};
    if (alpha) info["kCGWindowAlpha"] = *alpha;
    if (size) {
        // The four values mix plain integer, boxed number and double on purpose of coverage:
        // reading the bounds has to cope with each form within one dictionary.
        info["kCGWindowBounds"] = WindowInfo{{"X", 0},
                                             {"Y", WindowInfoNumber{0}},
                                             {"Width", size->first},
                                             {"Height", WindowInfoNumber{size->second}}};
    }
    return info;
}

TEST_F(WindowAccessTest, VisibleEntriesFollowLayerAlphaAndSize) {
    struct Case {
        const char* what;
        WindowInfo info;
        bool visible;
    };
    WindowInfo noBounds = entry(7, "x", 0, 1.0, std::nullopt);
    WindowInfo noLayer = entry(7, "x");
    noLayer.erase("kCGWindowLayer");
    WindowInfo textLayer = entry(7, "x", "menu");
    // An entry is visible on layer 0 with an alpha above 0 and at least 80 by 60 points. Missing
    // or unreadable details count in its favour: no bounds, no alpha, no layer and a text layer
    // all pass. Zero is recognised in integer and double form alike.
    const std::vector<Case> cases = {
        {"no bounds", noBounds, true},
        {"79 wide", entry(7, "x", 0, 1.0, std::pair{79.0, 200.0}), false},
        {"80 by 60", entry(7, "x", 0, 1.0, std::pair{80.0, 60.0}), true},
        {"59 high", entry(7, "x", 0, 1.0, std::pair{200.0, 59.0}), false},
        {"alpha 0", entry(7, "x", 0, 0.0), false},
        {"alpha as integer 0", entry(7, "x", 0, WindowInfoValue(0)), false},
        {"no alpha", entry(7, "x", 0, std::nullopt), true},
        {"layer 25", entry(7, "x", WindowInfoNumber{25}), false},
        {"layer as double 0", entry(7, "x", 0.0), true},
        {"no layer", noLayer, true},
        {"text layer counts as 0", textLayer, true},
    };
    for (const auto& c : cases) {
        // The list holds just this entry, so the count is 1 or 0. Its owner is process 7 and not
        // the application asked about, because visibleWindowCount covers all owners.
        desktop->setWindowListOverride(std::vector{c.info});
        const auto snapshot = access.windowLevelSnapshot(*app(pid));
        EXPECT_EQ(snapshot.visibleWindowCount, c.visible ? 1 : 0) << c.what;
    }
}

TEST_F(WindowAccessTest, SnapshotRanksTheApplicationsFirstVisibleWindow) {
    const auto focused = addWindow(pid, {0, 0, 800, 600}, "草稿");
    desktop->setTitle(focused, "草稿");
    desktop->setWindowListOverride(std::vector{
        entry(99, "面板", 0, 0.0),  // invisible, not counted
        entry(42, "其他"),
        entry(pid, "第一"),
        entry(42, "更多"),
        entry(pid, "第二"),
    });
    const auto snapshot = access.windowLevelSnapshot(*app(pid));
    // Ranks start at 0 and skip invisible entries. With the panel gone the order is 其他 0, 第一 1, 更多
    // 2, 第二 3, so the application's first window has rank 1 and four windows count as visible.
    EXPECT_EQ(snapshot.targetWindowRank, 1);
    EXPECT_EQ(snapshot.targetWindowTitle, "第一");
    EXPECT_EQ(snapshot.targetWindowCount, 2);
    EXPECT_EQ(snapshot.topPID, 42);
    EXPECT_EQ(snapshot.topOwner, "App 42");
    EXPECT_EQ(snapshot.topTitle, "其他");
    EXPECT_EQ(snapshot.visibleWindowCount, 4);
    // These two titles come from Accessibility reads and not from the window list, which has no
    // window called 草稿.
    EXPECT_EQ(snapshot.axFocusedTitle, "草稿");
    EXPECT_EQ(snapshot.axMainTitle, "草稿");
    EXPECT_EQ(snapshot.payload().at("targetWindowTopmost"), "false");
}

TEST_F(WindowAccessTest, SnapshotPayloadWithoutWindows) {
    desktop->setWindowListOverride(std::vector{entry(42, "其他")});
    auto payload = access.windowLevelSnapshot(*app(pid)).payload();
    // The payload keeps its ten keys when the application has no window; absent numbers are
    // written as "none" and a count as "0".
    EXPECT_EQ(payload.size(), 10u);
    EXPECT_EQ(payload.at("targetWindowRank"), "none");
    EXPECT_EQ(payload.at("targetWindowTopmost"), "false");
    EXPECT_EQ(payload.at("targetWindowCount"), "0");
    EXPECT_EQ(payload.at("topPID"), "42");

    // A list that cannot be obtained is treated like an empty one.
    desktop->setWindowListUnavailable(true);
    payload = access.windowLevelSnapshot(*app(pid)).payload();
    EXPECT_EQ(payload.at("topPID"), "none");
    EXPECT_EQ(payload.at("topOwner"), "");
    EXPECT_EQ(payload.at("topTitle"), "");
    EXPECT_EQ(payload.at("visibleWindowCount"), "0");
    EXPECT_EQ(payload.at("axFocusedTitle"), "");
}

TEST_F(WindowAccessTest, SnapshotOfTheLiveDesktopFollowsActivation) {
    const auto other = addApp("com.example.browser", "浏览器");
    addWindow(pid, {0, 0, 800, 600}, "文稿");
    addWindow(other, {0, 0, 800, 600}, "网页");
    // The browser window was added last and lies in front, so the editor starts at rank 1.
    // Activating the editor brings it to rank 0.
    EXPECT_EQ(access.windowLevelSnapshot(*app(pid)).targetWindowRank, 1);
    workspace->activate(pid, {});
    const auto snapshot = access.windowLevelSnapshot(*app(pid));
    EXPECT_EQ(snapshot.targetWindowRank, 0);
    EXPECT_EQ(snapshot.topOwner, "编辑器");
    // Hiding takes the application's windows out of the list, so it has no rank at all rather than
    // a low one.
    workspace->setHidden(pid, true);
    EXPECT_EQ(access.windowLevelSnapshot(*app(pid)).targetWindowRank, std::nullopt);
}

TEST_F(WindowAccessTest, NumberValueAcceptsTheThreeNumberForms) {
    const WindowInfoValue integer(7), real(7.5), boxed(WindowInfoNumber{8}), text("7");
    EXPECT_EQ(WindowAccess::numberValue(&integer), WindowInfoNumber{7});
    EXPECT_EQ(WindowAccess::numberValue(&real), WindowInfoNumber{7.5});
    EXPECT_EQ(WindowAccess::numberValue(&boxed), WindowInfoNumber{8});
    // Text is not parsed, even when it spells a number. The null pointer below stands for a
    // missing key and gives no value either.
    EXPECT_EQ(WindowAccess::numberValue(&text), std::nullopt);
    EXPECT_EQ(WindowAccess::numberValue(nullptr), std::nullopt);
}

// ---------------------------------------------------------------- full-screen wait

TEST_F(WindowAccessTest, FullScreenWaitGivesUpAfterTheTimeoutWhenUnreadable) {
    const auto window = addWindow(pid, {0, 0, 800, 600});
    desktop->setReadError(window, "AXFullScreen", AXError::cannotComplete);
    // An unreadable state matches neither true nor false, so both waits have to run to the end.
    for (bool expected : {true, false}) {
        const double start = time.now();
        EXPECT_FALSE(access.waitForFullScreenState(window, expected, 0.45));
        // The limit is checked between steps: after eleven steps 0.44 s have passed, which is
        // below 0.45, so a twelfth follows and the wait ends at 0.48.
        EXPECT_NEAR(time.now() - start, 0.48, 0.001);  // twelve steps of 0.04 s
    }
}

TEST_F(WindowAccessTest, FullScreenWaitSeesTheTransition) {
    const auto window = addWindow(pid, {0, 0, 800, 600});
    desktop->setFullScreenTransitionDelay(0.2);
    // The desktop takes this key press as the full-screen shortcut, and the state changes only
    // after the delay set above.
    desktop->handleKeyEvent(InputEvent{EventType::keyDown, 0x40000 | 0x100000, 3});
    const double start = time.now();
    EXPECT_TRUE(access.waitForFullScreenState(window, true, 0.45));
    // The delay equals five steps of 0.04 s, so the poll meets the change without overshooting.
    EXPECT_NEAR(time.now() - start, 0.2, 0.001);

    // A readable value that is not a boolean counts as not full screen, unlike a read error, which
    // matches neither state.
    desktop->setReadOverride(window, "AXFullScreen", AXValue("yes"));
    EXPECT_TRUE(access.waitForFullScreenState(window, false, 0.45));
    EXPECT_FALSE(access.waitForFullScreenState(window, true, 0.45));
    // With a timeout of zero the answer is false even though the state already matches.
    EXPECT_FALSE(access.waitForFullScreenState(window, false, 0));
}

// ---------------------------------------------------------------- AppleScript

TEST_F(WindowAccessTest, AppleScriptAnswersByExitStatus) {
    const std::string closeTab =
        "tell application \"编辑器\"\n"
        "  if (count of windows) > 0 then close active tab of front window\n"
        "end tell";
    EXPECT_TRUE(access.runAppleScript(closeTab));
    EXPECT_EQ(desktop->closedTabs(), std::vector<std::string>{"编辑器"});
    ASSERT_EQ(processes->requests().size(), 1u);
    EXPECT_EQ(processes->requests()[0].executable, "/usr/bin/osascript");
    // The script travels as a single argument with its line breaks, without a shell in between, so
    // its quotes need no escaping.
    EXPECT_EQ(processes->requests()[0].arguments, (std::vector<std::string>{"-e", closeTab}));

    EXPECT_FALSE(access.runAppleScript("beep"));
    processes->setScriptFailureStatus(1);
    EXPECT_FALSE(access.runAppleScript(closeTab));
    // The failure status is cleared first, so the last call can fail only because the interpreter
    // is missing. Both causes give the same false.
    processes->setScriptFailureStatus(std::nullopt);
    processes->setInterpreterMissing(true);
    EXPECT_FALSE(access.runAppleScript(closeTab));
}

TEST_F(WindowAccessTest, AHangingScriptIsEndedAtTheTimeLimit) {
    processes->setScriptsHang(true);
    const double start = time.now();
    EXPECT_FALSE(access.runAppleScript("tell application \"Finder\" to activate"));
    // The elapsed time must equal the limit exactly, which works because waiting moves the
    // fixture's clock and not real time.
    EXPECT_DOUBLE_EQ(time.now() - start, WindowAccess::appleScriptTimeLimit);
}

TEST_F(WindowAccessTest, MainQueueWorkMayRunWhileAScriptRuns) {
    bool ran = false;
    time.queue.async([&] { ran = true; });
    // This hook runs the main queue in the middle of runAppleScript. Code calling it must
    // therefore expect other main-queue work to change state before it returns.
    processes->setWhileWaiting([this] { time.queue.runReady(); });
    static_cast<void>(access.runAppleScript("beep"));  // only the queue matters here
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace nuvek::test
