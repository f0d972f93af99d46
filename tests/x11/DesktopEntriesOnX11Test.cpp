// The installed applications of an X11 desktop: the launcher's catalogue over a data home and
// data folders of desktop entries, and opening one for real, from the launcher and from an
// open-app rule: a client that the window manager (openbox on a private Xvfb) shows and the X11
// workspace then names by its entry.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <fstream>

#include "launcher/AppLauncherScanner.h"
#include "launcher/LauncherIndexFile.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/sim/ManualSerialQueue.h"
#include "platform/x11/DesktopApplicationEntries.h"
#include "platform/x11/DesktopEntryBundleReader.h"
#include "platform/x11/X11ProcessRunner.h"
#include "support/RealParts.h"
#include "support/model/DispatchFixture.h"
#include "x11/WindowDesktopFixture.h"

namespace nuvek::test {
namespace {

// The client's window title: were it ever seen by a shell, it would create "pwned".
constexpr const char* trickyTitle = "a;b $(touch pwned) `touch pwned` 'c'";
constexpr const char* editorID = "nuvek-editor.desktop";

// Quoted for Exec: backslash, double quote, backtick and dollar take a backslash, which the key
// file's own escaping then doubles.
std::string execQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += "\\\\";
        quoted += c;
    }
    return quoted + "\"";
}

std::vector<std::string> argumentsOf(std::int32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::vector<std::string> words;
    for (std::string word; std::getline(in, word, '\0');) words.push_back(word);
    return words;
}

class DesktopEntriesOnX11Test : public DispatchFixture {
  protected:
    void SetUp() override {
        const std::string reason = desktop.start();
        if (!reason.empty()) NUVEK_SKIP_WITHOUT_REAL_PART(reason);
        context.folders = {dataHome / "applications", dataDirs[0] / "applications",
                           dataDirs[1] / "applications"};
        context.languages = {"zh_CN"};
        context.currentDesktops = {"GNOME"};
        writeEntries();
        auto catalogue = std::make_shared<DesktopEntryCatalogue>(
            context, DesktopEntryLauncher(desktop.display()));
        RunningApplication self;
        self.processIdentifier = ::getpid();
        self.bundleIdentifier = "cn.vorn.nuvek.hotkeys";
        applications = std::make_shared<DesktopApplicationEntries>(catalogue);
        x11Workspace =
            std::make_shared<X11Workspace>(desktop.clients, desktop.display(), self, applications);
    }
    void TearDown() override {
        if (const auto editor = runningEditor()) ::kill(editor->processIdentifier, SIGTERM);
    }

    void writeEntries() {
        const auto home = dataHome / "applications";
        const auto system = dataDirs[0] / "applications";
        const auto more = dataDirs[1] / "applications";
        // The window client, started through env so that it shows on the X server: the tests
        // themselves run offscreen.
        writeTextFile(home / editorID,
                      "[Desktop Entry]\nType=Application\nName=Editor\nName[zh_CN]=文本编辑器\n"
                      "StartupWMClass=NuvekEditor\nExec=env -u QT_QPA_PLATFORM " +
                          execQuoted(NUVEK_TEST_WINDOW_CLIENT) + " --class NuvekEditor --window " +
                          execQuoted(trickyTitle) + " %U\n");
        // The user hides one system entry; a hidden entry of the user's own is no application.
        writeTextFile(home / "retired.desktop", "[Desktop Entry]\nHidden=true\n");
        writeTextFile(system / "retired.desktop",
                      "[Desktop Entry]\nType=Application\nName=Retired\nExec=true\n");
        writeTextFile(system / "calculator.desktop",
                      "[Desktop Entry]\nType=Application\nName=Calculator\nName[zh_CN]=计算器\n"
                      "Exec=true\n");
        writeTextFile(more / "calculator.desktop",
                      "[Desktop Entry]\nType=Application\nName=Other Calculator\nExec=true\n");
        writeTextFile(system / "tools" / "disks.desktop",
                      "[Desktop Entry]\nType=Application\nName=Disks\nExec=true\n");
        writeTextFile(
            system / "settings-daemon.desktop",
            "[Desktop Entry]\nType=Application\nName=Daemon\nExec=true\nNoDisplay=true\n");
        writeTextFile(system / "kde-only.desktop",
                      "[Desktop Entry]\nType=Application\nName=Kde\nExec=true\nOnlyShowIn=KDE;\n");
        writeTextFile(system / "broken.desktop", "\xff\xfe not a key file\n");
        writeTextFile(system / "empty-exec.desktop",
                      "[Desktop Entry]\nType=Application\nName=Empty\nExec=\n");
        writeTextFile(system / "gone.desktop",
                      "[Desktop Entry]\nType=Application\nName=Gone\nExec=nuvek-no-such-app\n");
        writeTextFile(system / "readme.txt", "not an entry");
    }

    AppModel& desktopModel(const std::vector<ShortcutItem>& rules = {}) {
        AppModelEnvironment env = desktopEnvironment(true);
        env.notificationCenter = localCentre;
        env.distributedNotificationCenter = distributedCentre;
        env.backgroundQueue = background;
        env.desktopEntryFolders = context.folders;
        env.bundles = std::make_shared<DesktopEntryBundleReader>(context, env.bundles);
        env.workspace = x11Workspace;
        dropModel();
        AppModel& m = makeDesktopModel(std::move(env));
        if (!rules.empty()) {
            m.items = rules;
            m.saveOnly();
            m.createHotkeyManager();
            m.reloadHotkeys();
        }
        return m;
    }

    const LauncherApp* app(const AppModel& m, const std::string& name) const {
        const auto& apps = *m.launcherApps;
        const auto found = std::find_if(apps.begin(), apps.end(),
                                        [&](const LauncherApp& a) { return a.name == name; });
        return found == apps.end() ? nullptr : &*found;
    }

    std::optional<RunningApplication> runningEditor() const {
        if (!x11Workspace) return std::nullopt;
        for (auto& running : x11Workspace->runningApplications()) {
            if (running.bundleIdentifier == editorID) return running;
        }
        return std::nullopt;
    }

    // The client shows up as the editor's application, named by its entry, its command line as
    // the entry wrote it: field codes expanded (no file: %U is nothing), no shell anywhere.
    void expectTheEditorRuns() {
        ASSERT_TRUE(waitUntil([&] { return runningEditor().has_value(); }, 20))
            << "the workspace never listed the launched entry";
        const auto editor = runningEditor();
        EXPECT_EQ(editor->localizedName, "文本编辑器");
        EXPECT_EQ(editor->bundleURL, dataHome / "applications" / editorID);
        const auto arguments = argumentsOf(editor->processIdentifier);
        ASSERT_EQ(arguments.size(), 5U);
        EXPECT_EQ(arguments[0], NUVEK_TEST_WINDOW_CLIENT);
        EXPECT_EQ(arguments[4], trickyTitle);
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "pwned"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
        const auto all = x11Workspace->runningApplications();
        EXPECT_EQ(std::count_if(all.begin(), all.end(),
                                [](const auto& a) { return a.bundleIdentifier == editorID; }),
                  1);
    }

    WindowDesktop desktop;
    std::filesystem::path dataHome = folder.path() / "data-home";
    std::filesystem::path dataDirs[2] = {folder.path() / "usr-share", folder.path() / "opt-share"};
    DesktopEntryContext context;
    std::shared_ptr<DesktopApplicationEntries> applications;
    std::shared_ptr<X11Workspace> x11Workspace;
    std::shared_ptr<ManualSerialQueue> background = std::make_shared<ManualSerialQueue>();
};

TEST_F(DesktopEntriesOnX11Test, TheLauncherListsTheInstalledEntriesAndOpensOne) {
    AppModel& m = desktopModel();
    m.ensureLauncherAppsReady();
    background->drain();
    settle();

    std::vector<std::string> names;
    for (const auto& a : *m.launcherApps) names.push_back(a.name);
    std::sort(names.begin(), names.end());
    // Localised names; the first folder's entry of an id; no hidden, undisplayed, foreign-desktop,
    // broken, command-less or missing-program entry.
    EXPECT_EQ(names, (std::vector<std::string>{"Disks", "文本编辑器", "计算器"}));
    const LauncherApp* calculator = app(m, "计算器");
    ASSERT_TRUE(calculator);
    EXPECT_EQ(calculator->bundleIdentifier, "calculator.desktop");
    EXPECT_EQ(calculator->id, "calculator.desktop");
    EXPECT_EQ(calculator->path, (dataDirs[0] / "applications" / "calculator.desktop").string());
    EXPECT_EQ(app(m, "Disks")->bundleIdentifier, "tools-disks.desktop");
    // Searched like any application: by the Latin initials of its Chinese name.
    m.launcherQuery = std::string("jsq");
    ASSERT_FALSE(m.filteredLauncherApps().empty());
    EXPECT_EQ(m.filteredLauncherApps().front().name, "计算器");
    // The stored index watches the entry folders: a new entry makes it stale.
    LauncherServices services;
    services.folders = ApplicationFolders::from(paths, folder.path(), context.folders);
    services.clock = time.clock;
    const auto index =
        loadIndex(paths.applicationSupport / "nuvek-hotkeys" / "launcher-index.json");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->rootSnapshots.size(), 3U);
    EXPECT_FALSE(shouldRefreshIndex(index, services));
    writeTextFile(dataHome / "applications" / "new.desktop",
                  "[Desktop Entry]\nType=Application\nName=New\nExec=true\n");
    std::filesystem::last_write_time(
        dataHome / "applications",
        std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    EXPECT_TRUE(shouldRefreshIndex(index, services));

    const LauncherApp* editor = app(m, "文本编辑器");
    ASSERT_TRUE(editor);
    m.openLauncherApp(*editor);
    settle();
    EXPECT_EQ(*m.statusMessage, "已打开 文本编辑器。");
    expectTheEditorRuns();
}

TEST_F(DesktopEntriesOnX11Test, AnEntryThatCannotRunIsNeverStartedAndSaysWhy) {
    AppModel& m = desktopModel();
    LauncherApp empty;
    empty.name = "Empty";
    empty.path = (dataDirs[0] / "applications" / "empty-exec.desktop").string();
    m.openLauncherApp(empty);
    settle();
    EXPECT_EQ(*m.statusMessage, "打开失败：无法读取应用入口：" + empty.path);
    LauncherApp broken = empty;
    broken.path = (dataDirs[0] / "applications" / "broken.desktop").string();
    m.openLauncherApp(broken);
    settle();
    EXPECT_EQ(*m.statusMessage, "打开失败：无法读取应用入口：" + broken.path);
    // The launcher itself refuses an entry with an empty command, whoever asks.
    const auto refused = DesktopEntryLauncher(desktop.display()).launch(empty.path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description, "应用入口没有可运行的命令：Empty");
}

TEST_F(DesktopEntriesOnX11Test, AnOpenAppRuleLaunchesItsEntryWhenItIsNotRunning) {
    AppModel& m = desktopModel({makeRule("编辑器", "E", {"control", "option"},
                                         ShortcutAction::openApp, "bundle:nuvek-editor.desktop")});
    EXPECT_FALSE(runningEditor());
    ASSERT_TRUE(pressHotKey("E", {"control", "option"}));
    settle();
    expectTheEditorRuns();
    EXPECT_NE(m.statusMessage->find("文本编辑器"), std::string::npos) << *m.statusMessage;
}

// Rules and lookups that name an application find it among the entries the desktop lists, by
// its localised or plain Name or its file name; the first folder's entry of an id hides the
// rest, and what the desktop keeps out of its lists is no application.
TEST_F(DesktopEntriesOnX11Test, ANameFindsTheListedEntryOfIt) {
    AppModel& m = desktopModel();
    const std::pair<const char*, bool> cases[] = {
        {"文本编辑器", true},
        {"editor", true},
        {"计算器", true},
        {"Calculator", true},
        {"Other Calculator", false},  // hidden by the first folder's calculator
        {"Retired", false},           // the user's own entry hides it
        {"Daemon", false},            // NoDisplay
        {"Kde", false},               // shown only on KDE
        {"Nothing Like It", false},
    };
    for (const auto& [name, found] : cases) EXPECT_EQ(m.openAppTargetExists(name), found) << name;
}

TEST_F(DesktopEntriesOnX11Test, AnOpenAppRuleByNameLaunchesTheEntry) {
    desktopModel(
        {makeRule("编辑器", "E", {"control", "option"}, ShortcutAction::openApp, "文本编辑器")});
    ASSERT_TRUE(pressHotKey("E", {"control", "option"}));
    settle();
    expectTheEditorRuns();
}

// macOS's open is never run here: its application forms launch desktop entries, and what has
// no entry fails with a reason, without a process.
TEST_F(DesktopEntriesOnX11Test, OpenLaunchesAnEntryByIdAndNothingElse) {
    X11ProcessRunner runner(std::make_shared<PosixProcessRunner>(), applications);
    const auto refused = [&](std::vector<std::string> arguments) {
        const auto started = runner.startDetached({"/usr/bin/open", std::move(arguments)});
        return started ? std::string("started") : started.error().description;
    };
    EXPECT_EQ(refused({"-b", "nuvek-missing.desktop"}),
              "找不到这个 App 的应用入口：nuvek-missing.desktop");
    EXPECT_EQ(refused({"-a", "Editor"}), "这个桌面上没有 open 命令。");
    EXPECT_EQ(refused({"/tmp/report.pdf"}), "这个桌面上没有 open 命令。");
    EXPECT_EQ(
        refused({(dataDirs[0] / "applications" / "empty-exec.desktop").string()}),
        "无法读取应用入口：" + (dataDirs[0] / "applications" / "empty-exec.desktop").string());
    EXPECT_FALSE(runner.run({"/usr/bin/open", {"-b", editorID}}, 5.0));
    EXPECT_FALSE(runningEditor());

    ASSERT_TRUE(runner.startDetached({"/usr/bin/open", {"-b", editorID}}));
    expectTheEditorRuns();
}

}  // namespace
}  // namespace nuvek::test
