/*
 * Follows one target string through the model's open function to whichever route it ends in: the
 * main window, a running application, the workspace, the default handler for a path, or the open
 * command. Each route leaves its trace in a different fake, so the tests check the expected one
 * and often that others stayed empty. The remaining tests cover the launcher target, targets
 * without an identifier and openings that are refused or fail to start.
 */
#include "support/hotkeys/ActivationFixture.h"

namespace nuvek::test {
namespace {

class AppOpenAppTest : public ActivationFixture {
  protected:
    // Uses toggle mode, so a target that is already in front gets hidden instead of opened.
    void open(const std::string& target) {
        model().openAppOrFolder(target, OpenAppTriggerMode::toggle);
    }
};

TEST_F(AppOpenAppTest, BlankTargetShowsTheMainWindowOnly) {
    addApp("com.example.a", "A", true);
    AppModel& m = makeActivationModel();
    // The target is only blanks and no window handler is set yet, so this call must pass without
    // effect; the count of 1 below belongs to the second call.
    open(" \n ");  // no handler: nothing at all
    int shown = 0;
    m.showWindowHandler = [&] { ++shown; };
    open("\t");
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(workspace->hideRequests().empty());
    EXPECT_TRUE(processes->requests().empty());
}

TEST_F(AppOpenAppTest, RunningTargetsToggleTheirApplication) {
    makeApp(paths.applications, "Notes.app", "com.example.notes");
    const auto notes = addApp("com.example.notes", "Notes", true);
    makeActivationModel();
    open("  bundle:com.example.notes ");  // in front: hidden
    EXPECT_TRUE(current(notes).isHidden);
    // The name leads to the installed bundle, from there to its identifier and so to the running
    // instance. No time has passed since the hide.
    open(" notes.APP ");  // the installed file name in any case; just hidden: shown again
    EXPECT_TRUE(isFront(notes));
    EXPECT_EQ(count("app_running_found"), 2u);

    const auto tool = addApp("", "小工具");  // a name only a running application carries
    open("小工具");
    EXPECT_TRUE(isFront(tool));
    // Both targets were already running, so no launch command may have been issued.
    EXPECT_TRUE(launches("/usr/bin/open").empty());
}

TEST_F(AppOpenAppTest, BundleWithoutIdentifierOpensThroughTheWorkspace) {
    // This folder is not among those searched by name, so the bundle is reached through its path,
    // with ~ standing for the home folder.
    const auto bare = makeBundle(paths.home / "Apps", "Bare.app", {});
    makeActivationModel();
    open("~/Apps/Bare.app");
    ASSERT_EQ(workspace->openRequests().size(), 1u);
    EXPECT_EQ(workspace->openRequests()[0].bundleURL, bare);
    // Without an identifier there is nothing to start an owner under before the launch completes,
    // and the queue is not run here.
    EXPECT_EQ(count("app_foreground_repair_owner_started"), 0u);
}

TEST_F(AppOpenAppTest, PathsOpenWithTheirDefaultHandler) {
    AppModel& m = makeActivationModel();
    // Blanks around a path are cut and ~ is expanded, so the handler gets the full path. Case
    // matters for the extension here, although a lookup by name ignores it.
    const std::pair<const char*, std::filesystem::path> cases[] = {
        {"~/Documents", paths.home / "Documents"},
        {" /tmp/报告.pdf ", "/tmp/报告.pdf"},
        {"/Volumes/Disk/Tool.APP", "/Volumes/Disk/Tool.APP"},  // not "app": a document
    };
    for (const auto& [target, path] : cases) open(target);
    std::vector<std::filesystem::path> expected;
    for (const auto& [target, path] : cases) expected.push_back(path);
    EXPECT_EQ(opener->openedPaths(), expected);
    EXPECT_TRUE(workspace->openRequests().empty());
    EXPECT_EQ(*m.statusMessage, "正在启动...");
}

TEST_F(AppOpenAppTest, ApplicationsNotRunningAreLaunched) {
    const auto installed = makeApp(paths.applications, "Notes.app", "com.example.notes");
    workspace->installApplication(installed, "com.example.notes");
    AppModel& m = makeActivationModel();

    open("bundle:com.example.notes");  // the workspace knows it: opened there
    EXPECT_EQ(count("app_open_url"), 1u);
    // The completion waits on the main queue; the message that the application is open appears
    // once it has run.
    time.queue.runReady();
    EXPECT_EQ(*m.statusMessage, "已打开：Notes");

    open("Nothing Like It");             // unknown name: left to `open -a`
    open("bundle:org.example.unknown");  // unknown identifier: `open -b`, then reinforcement
    // Only the two unknown targets are here; Notes went through the workspace and started no
    // process.
    EXPECT_EQ(launches("/usr/bin/open"),
              (std::vector<std::vector<std::string>>{{"-a", "Nothing Like It"},
                                                     {"-b", "org.example.unknown"}}));
    EXPECT_EQ(events("app_foreground_repair_owner_started").back().fields.at("key"),
              "bundle:org.example.unknown");
    // Long enough for the reinforcement steps to come due, which find no running application to
    // bring forward.
    time.advance(3);
    EXPECT_EQ(count("app_cold_launch_reinforce"), 0u);  // it never came up
}

TEST_F(AppOpenAppTest, EmptyBundleIdentifierOpensNothing) {
    AppModel& m = makeActivationModel();
    // The second form is empty only after trimming on both sides of the prefix. Unlike a blank
    // target, these give an error and do not show the main window.
    for (const char* target : {"bundle:", "  bundle:   "}) {
        open(target);
        EXPECT_EQ(*m.statusMessage, "App 目标缺少 Bundle ID，没有打开任何 App。");
    }
    EXPECT_TRUE(processes->requests().empty());
    EXPECT_TRUE(workspace->openRequests().empty());
    EXPECT_TRUE(opener->openedPaths().empty());
    time.advance(3);
    // An empty queue shows that no reinforcement was scheduled for the missing identifier.
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

TEST_F(AppOpenAppTest, AppsLauncherShowsTheApplicationsFolder) {
    RunningApplication finder;
    finder.bundleIdentifier = "com.apple.finder";
    finder.localizedName = "访达";
    // The identifier is assigned on adding, so it is stored back for the front checks below.
    finder.processIdentifier = workspace->addRunning(finder);
    AppModel& m = makeActivationModel();

    // The identifier and the plain name must take the same special route, which opens the
    // applications folder and starts no application.
    for (const char* target : {"bundle:com.apple.apps.launcher", "Apps"}) {
        open(target);
        EXPECT_EQ(*m.statusMessage, "已打开 App 软件界面。");
        EXPECT_EQ(opener->openedPaths().back(), paths.applications);
        EXPECT_FALSE(isFront(finder));
        // Finder is brought forward with a delay, after the folder has been opened, and must be in
        // front by 0.08 s.
        time.advance(0.08);
        EXPECT_TRUE(isFront(finder));
        // Clears the front, so the next round cannot pass on the result of this one.
        workspace->setFrontmost(std::nullopt);
    }
    EXPECT_EQ(workspace->activationRequests().back().options, (ActivationOptions{true, true}));

    open("bundle:COM.APPLE.APPS.LAUNCHER");  // another case: an ordinary identifier
    EXPECT_EQ(launches("/usr/bin/open"),
              (std::vector<std::vector<std::string>>{{"-b", "COM.APPLE.APPS.LAUNCHER"}}));
}

TEST_F(AppOpenAppTest, WhatTheDesktopRefusesToOpenIsNamed) {
    RunningApplication finder;
    finder.bundleIdentifier = "com.apple.finder";
    finder.processIdentifier = workspace->addRunning(finder);
    AppModel& m = makeActivationModel();
    opener->setAccepts(false);

    open("Apps");
    EXPECT_EQ(*m.statusMessage, "无法打开 App 软件界面。");
    // Well past the 0.08 s after which Finder came forward in the accepted case, so a delayed
    // activation would show by now.
    time.advance(1);
    EXPECT_FALSE(isFront(finder));  // no folder came up to bring forward

    open("~/报告.pdf");
    // The message names the full path after ~ has been expanded, not the text that was entered.
    EXPECT_EQ(*m.statusMessage, "无法打开：" + (paths.home / "报告.pdf").string());
}

TEST_F(AppOpenAppTest, AnOpenThatCannotStartIsLoggedAndSaid) {
    AppModel& m = makeActivationModel();
    open("Nothing Like It");  // nothing answers for /usr/bin/open here
    ASSERT_EQ(count("app_open_process_failed"), 1u);
    // The log carries the command and the system's reason, while the status names only the target
    // the user asked for.
    EXPECT_EQ(events("app_open_process_failed")[0].fields.at("error"),
              "无法启动“/usr/bin/open”：没有那个文件或目录");
    EXPECT_EQ(*m.statusMessage, "无法打开 App：Nothing Like It");
}

}  // namespace
}  // namespace nuvek::test
