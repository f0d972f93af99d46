#include <chrono>

#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

// The main road: the program starts in an empty home on the simulated desktop, the user presses
// built-in combinations, sets up a rule of their own and presses that; each action is observed
// where it lands. Shell commands run for real.
class EndToEndTest : public DispatchFixture {
  protected:
    EndToEndTest() : DispatchFixture(/*realProcesses=*/true) {}
};

TEST_F(EndToEndTest, FromAnEmptyHomeToActionsOnTheDesktop) {
    // Obsidian is installed and runs behind the editor in front.
    installApp(paths.applications, "Obsidian.app", "md.obsidian");
    RunningApplication obsidian;
    obsidian.bundleIdentifier = "md.obsidian";
    obsidian.bundleURL = paths.applications / "Obsidian.app";
    obsidian.localizedName = "Obsidian";
    obsidian.processIdentifier = workspace->addRunning(obsidian);
    const AXElement notes = desktop->addWindow(
        SimDesktop::Window{obsidian.processIdentifier, "笔记", {300, 200, 800, 600}});
    frontWindow({100, 100, 800, 600});

    AppModel& m = startModel();
    installHandlers();  // the shell installs its handlers after start-up
    ASSERT_EQ(*m.statusMessage, "后台快捷键已启用。");

    // Caps + ⌘ + E: the main window.
    ASSERT_TRUE(pressHotKey("E", {"control", "option", "command"}));
    EXPECT_EQ(shownWindows, 1);

    // Caps + D: Obsidian comes forward.
    ASSERT_TRUE(pressHotKey("D", {"control", "option"}));
    time.advance(3);
    ASSERT_TRUE(workspace->frontmostApplication());
    EXPECT_EQ(workspace->frontmostApplication()->processIdentifier, obsidian.processIdentifier);

    // Caps + ←: its window takes the left half of the screen.
    ASSERT_TRUE(pressHotKey("Left", {"control", "option"}));
    EXPECT_EQ(frameOf(notes), (WindowRect{0, 25, 720, 875}));

    // A rule of the user's own: added, made a shell command, given a combination by pressing it.
    m.addShortcut();
    const std::string id = m.selectedID->value();
    m.applyActionPreset(id, ShortcutAction::runShell, "echo 第一行; echo 最后一行");
    m.startRecording(id);
    EXPECT_FALSE(taps->post(keyDown("J", {"control", "shift"})));
    settle();
    ASSERT_EQ(rule(id).key, "J");
    m.bindingForItem(id)->set([&] {
        ShortcutItem enabled = rule(id);
        enabled.enabled = true;
        return enabled;
    }());
    m.saveAndReload();
    EXPECT_TRUE(savedRules().back().enabled);

    ASSERT_TRUE(pressHotKey("J", {"control", "shift"}));
    ASSERT_TRUE(time.queue.waitForReadyWork(std::chrono::seconds(20)));
    settle();
    EXPECT_NE(m.statusMessage->find("最后一行"), std::string::npos) << *m.statusMessage;
    EXPECT_EQ(logged("perform_start").size(), 4u);
    EXPECT_EQ(logged("perform_end").size(), 4u);
}

}  // namespace
}  // namespace nuvek::test
