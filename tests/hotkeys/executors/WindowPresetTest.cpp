/*
 * Applies window presets by name on a simulated desktop and checks where the front window lands,
 * what was written to it and which status text appears. A placement goes through Accessibility, is
 * checked after a short sleep, and falls back to a System Events script when the result is too far
 * off. The maximize preset is a toggle whose memory lives in the defaults store, so tests read and
 * plant that dictionary directly. Unless a test changes the screens, the expected frames are cut
 * from a usable area of {0, 25, 1440, 875}.
 */
#include <gtest/gtest.h>

#include "support/hotkeys/ExecutorFixture.h"

namespace nuvek::test {
namespace {

constexpr const char* kStoreKey = "windowMaximizeRestoreFramesV2";

class WindowPresetTest : public ExecutorFixture {
  protected:
    WindowPresetTest() { makeExecutorModel(); }

    // Counts Accessibility attempts: an attempt writes AXPosition once and then AXSize, so
    // positions give one per attempt. A placement made by the System Events script adds nothing
    // here.
    std::size_t frameWrites() const {
        std::size_t count = 0;
        for (const auto& write : desktop->writes()) count += write.attribute == "AXPosition";
        return count;
    }
    // Empty when the key was never written, which differs from an empty dictionary: using up the
    // last remembered frame leaves the dictionary behind.
    std::optional<PlistValue> stored() const { return defaults->object(kStoreKey); }
    PlistValue storedWith(const std::string& key, const std::string& text) const {
        return PlistValue(PlistValue::Dictionary{{key, PlistValue(text)}});
    }
};

TEST_F(WindowPresetTest, HalvesAndQuartersLandOnTheAreaSilently) {
    const auto window = frontWindow({100, 100, 800, 600});
    model().statusMessage = "之前";
    model().applyWindowPreset("leftHalf");
    EXPECT_EQ(frameOf(window), (WindowRect{0, 25, 720, 875}));
    model().applyWindowPreset("bottomRight");
    EXPECT_EQ(frameOf(window), (WindowRect{720, 462.5, 720, 437.5}));
    model().applyWindowPreset("topHalf");
    EXPECT_EQ(frameOf(window), (WindowRect{0, 25, 1440, 437.5}));
    EXPECT_EQ(*model().statusMessage, "之前");
    // Each placement: position, then size, once.
    const auto writes = desktop->writes();
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[0].attribute, "AXPosition");
    EXPECT_EQ(writes[1].attribute, "AXSize");
    EXPECT_EQ(sleeper->sleeps(), (std::vector<double>{0.05, 0.05, 0.05}));
}

TEST_F(WindowPresetTest, EighteenPointsOffCountsAsPlacedNineteenRetries) {
    const auto window = frontWindow({100, 100, 800, 600});
    // The offset is what the window ends up with beyond what was asked. An x of 18 instead of 0 is
    // accepted, so one attempt is enough; a height of 875 + 19 = 894 further down is not, and the
    // retries run.
    desktop->setFrameBehaviour(window, {.offset = {18, 0, 0, 0}});
    model().applyWindowPreset("leftHalf");
    EXPECT_EQ(frameWrites(), 1u);

    desktop->clearRecords();
    desktop->setFrameBehaviour(window, {.offset = {0, 0, 0, 19}});
    model().applyWindowPreset("rightHalf");
    // Accessibility twice, System Events once, Accessibility a last time.
    EXPECT_EQ(frameWrites(), 3u);
    ASSERT_EQ(processes->scripts().size(), 1u);
    EXPECT_NE(processes->scripts()[0].find("set size of bestWindow to {720, 875}"),
              std::string::npos);
    EXPECT_EQ(sleeper->sleeps(), (std::vector<double>{0.05, 0.05, 0.05, 0.08}));
}

TEST_F(WindowPresetTest, SystemEventsRescuesAWindowThatIgnoresAccessibility) {
    const auto window = frontWindow({100, 100, 800, 600});
    // Writes are still recorded although they have no effect. Two Accessibility attempts miss, the
    // script moves the window, and its accepted result makes a third attempt unnecessary.
    desktop->setFrameBehaviour(window, {.ignoresAccessibilityWrites = true});
    model().applyWindowPreset("rightHalf");
    EXPECT_EQ(frameOf(window), (WindowRect{720, 25, 720, 875}));
    EXPECT_EQ(frameWrites(), 2u);
}

TEST_F(WindowPresetTest, CenterKeepsTheWindowWithinTheArea) {
    const auto window = frontWindow({100, 100, 2000, 500});
    model().applyWindowPreset("center");
    // The width is cut from 2000 to 1440, the height of 500 is kept, and y becomes 25 + (875 -
    // 500) / 2 = 212.5.
    EXPECT_EQ(frameOf(window), (WindowRect{0, 212.5, 1440, 500}));
}

TEST_F(WindowPresetTest, WindowedFullScreenRemembersAndRestores) {
    const auto window = frontWindow({100, 100, 800, 600});
    model().applyWindowPreset("maximize");
    EXPECT_EQ(*model().statusMessage, "已窗口化全屏。");
    EXPECT_EQ(frameOf(window), (WindowRect{0, 25, 1440, 875}));
    // The entry holds x, y, width and height from before the preset, with three decimals, under
    // the application's identifier.
    EXPECT_EQ(stored(), storedWith("com.example.editor", "100.000,100.000,800.000,600.000"));

    model().applyWindowPreset("maximize");
    EXPECT_EQ(*model().statusMessage, "已恢复窗口。");
    EXPECT_EQ(frameOf(window), (WindowRect{100, 100, 800, 600}));
    EXPECT_EQ(stored(), PlistValue(PlistValue::Dictionary{}));
}

TEST_F(WindowPresetTest, StoredFrameSurvivesARestartOfTheModel) {
    const auto window = frontWindow({100, 100, 800, 600});
    model().applyWindowPreset("maximize");
    // Replaces the model while the defaults stay, so the restore below has to come from the stored
    // dictionary.
    makeExecutorModel();
    model().applyWindowPreset("maximize");
    EXPECT_EQ(*model().statusMessage, "已恢复窗口。");
    EXPECT_EQ(frameOf(window), (WindowRect{100, 100, 800, 600}));
}

TEST_F(WindowPresetTest, AlreadyFilledWindowWithoutMemory) {
    const auto window = frontWindow({0, 25, 1440, 875});
    model().applyWindowPreset("maximize");
    EXPECT_EQ(*model().statusMessage, "窗口已是窗口化全屏。");
    EXPECT_EQ(frameOf(window), (WindowRect{0, 25, 1440, 875}));

    // The extra 25 points still let the window count as filled, so its frame isn't remembered, yet
    // they are enough for it to be resized and reported differently.
    desktop->setFrame(window, {0, 25, 1440, 900});  // 25 points taller than the area
    model().applyWindowPreset("maximize");
    EXPECT_EQ(*model().statusMessage, "已调整为窗口化全屏。");
    EXPECT_EQ(frameOf(window), (WindowRect{0, 25, 1440, 875}));
    EXPECT_FALSE(stored());
}

TEST_F(WindowPresetTest, StoredTextsThatDoNotReadStay) {
    const auto window = frontWindow({0, 25, 1440, 875});
    // Three numbers, a zero width and a non-finite number are turned down in turn, and the window
    // is treated as having no memory.
    for (const std::string text : {"10,20,30", "10,20,0,40", "10,20,inf,40"}) {
        defaults->set(kStoreKey, storedWith("com.example.editor", text));
        model().applyWindowPreset("maximize");
        EXPECT_EQ(*model().statusMessage, "窗口已是窗口化全屏。") << text;
        EXPECT_EQ(stored(), storedWith("com.example.editor", text)) << text;
    }
    // Parts that aren't numbers are skipped before counting: dropping x leaves 10, 20, 330, 240, a
    // complete frame.
    defaults->set(kStoreKey, storedWith("com.example.editor", "10,x,20,330,240"));
    model().applyWindowPreset("maximize");
    EXPECT_EQ(*model().statusMessage, "已恢复窗口。");
    EXPECT_EQ(frameOf(window), (WindowRect{10, 20, 330, 240}));
    EXPECT_EQ(stored(), PlistValue(PlistValue::Dictionary{}));
}

TEST_F(WindowPresetTest, StoredDictionaryWithAnotherTypeCountsAsEmpty) {
    frontWindow({100, 100, 800, 600});
    // One value that isn't text discards the whole dictionary, including the readable entry beside
    // it, so the new frame is saved alone.
    defaults->set(kStoreKey, PlistValue(PlistValue::Dictionary{{"old.app", PlistValue(3)},
                                                               {"other.app", "1,2,3,4"}}));
    model().applyWindowPreset("maximize");
    EXPECT_EQ(stored(), storedWith("com.example.editor", "100.000,100.000,800.000,600.000"));
}

TEST_F(WindowPresetTest, RestoreFrameThatFillsTheAreaIsDropped) {
    frontWindow({0, 25, 1440, 875});
    defaults->set(kStoreKey, storedWith("com.example.editor", "0,25,1440,875"));
    model().applyWindowPreset("maximize");
    EXPECT_EQ(*model().statusMessage, "窗口已是窗口化全屏。");
    EXPECT_EQ(stored(), PlistValue(PlistValue::Dictionary{}));
}

TEST_F(WindowPresetTest, ApplicationWithoutIdentifierIsKeyedByProcessId) {
    frontWindow({100, 100, 800, 600}, "");
    model().applyWindowPreset("maximize");
    EXPECT_EQ(stored(), storedWith(std::to_string(frontPid), "100.000,100.000,800.000,600.000"));
}

TEST_F(WindowPresetTest, MinimizeOnlySetsMinimized) {
    const auto window = frontWindow({100, 100, 800, 600});
    model().statusMessage = "之前";
    model().applyWindowPreset("minimize");
    ASSERT_EQ(desktop->writes().size(), 1u);
    EXPECT_EQ(desktop->writes()[0].attribute, "AXMinimized");
    EXPECT_TRUE(desktop->window(window)->minimized);
    EXPECT_EQ(*model().statusMessage, "之前");
}

TEST_F(WindowPresetTest, UnreadableFrame) {
    const auto window = frontWindow({100, 100, 800, 600});
    // A failed size read affects presets differently: maximize can fill the area without knowing
    // the old frame, whereas center needs the current size and stops before writing.
    desktop->setReadError(window, "AXSize", AXError::cannotComplete);
    model().statusMessage = "之前";
    model().applyWindowPreset("maximize");  // fills the main display's area, remembers nothing
    EXPECT_EQ(*model().statusMessage, "之前");
    EXPECT_EQ(frameOf(window), (WindowRect{0, 25, 1440, 875}));
    EXPECT_FALSE(stored());

    desktop->clearRecords();
    model().applyWindowPreset("center");
    EXPECT_EQ(*model().statusMessage, "无法计算窗口位置。");
    EXPECT_TRUE(desktop->writes().empty());
}

TEST_F(WindowPresetTest, WindowOnTheSecondDisplayUsesThatDisplaysArea) {
    // Screens are given with y growing upwards from the main display's bottom, windows with y
    // growing downwards from its top. The second area's top edge is at -200 + 1055 = 855, which
    // becomes 900 - 855 = 45.
    desktop->setScreens({{{0, 0, 1440, 900}, {0, 0, 1440, 875}},
                         {{1440, -200, 1920, 1080}, {1440, -200, 1920, 1055}}});
    const auto window = frontWindow({1600, 900, 800, 200});
    model().applyWindowPreset("leftHalf");
    EXPECT_EQ(frameOf(window), (WindowRect{1440, 45, 960, 1055}));
}

// The steps clear one obstacle after another and so pin the order of checks: a wrong name is
// reported although no application is in front yet, and missing trust is reported before the
// missing application.
TEST_F(WindowPresetTest, RefusalsSayWhy) {
    model().applyWindowPreset("fullScreen");
    EXPECT_EQ(*model().statusMessage, "窗口动作无效：fullScreen");
    model().applyWindowPreset("LeftHalf");
    EXPECT_EQ(*model().statusMessage, "窗口动作无效：LeftHalf");

    accessibility->setTrusted(false);
    model().applyWindowPreset("leftHalf");
    EXPECT_EQ(*model().statusMessage, "窗口管理需要辅助功能授权。");
    accessibility->setTrusted(true);

    model().applyWindowPreset("leftHalf");
    EXPECT_EQ(*model().statusMessage, "没有找到当前前台 App。");

    RunningApplication app;
    app.isActive = true;
    workspace->addRunning(app);
    model().applyWindowPreset("leftHalf");
    EXPECT_EQ(*model().statusMessage, "没有找到可控制的窗口。");

    const auto window = desktop->addWindow(
        {workspace->frontmostApplication()->processIdentifier, "x", {100, 100, 800, 600}});
    desktop->setNoMainScreen();
    model().applyWindowPreset("leftHalf");
    EXPECT_EQ(*model().statusMessage, "无法计算窗口位置。");
    EXPECT_EQ(frameOf(window), (WindowRect{100, 100, 800, 600}));
}

}  // namespace
}  // namespace nuvek::test
