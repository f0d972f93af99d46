/*
 * Runs the launcher's uninstall command from start to end against simulated alerts, Trash,
 * workspace and clock. A blocked application only gets a status text. Otherwise a first alert asks
 * for consent, running instances are made to quit, the bundle goes to the Trash, and its rules and
 * launcher entry are removed. If leftovers were found, a second alert then asks about them. A stop
 * at one stage must leave everything that belongs to the later ones untouched, which the tests
 * check through the status, the rules and the recorded requests.
 */
#include "platform/sim/SimAlerts.h"
#include "platform/sim/SimTrash.h"
#include "rules/DeletedShortcutNames.h"
#include "support/launcher/CataloguedApp.h"
#include "support/model/DispatchAccess.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

using Access = AppModelTestAccess;
using Quit = SimWorkspace::QuitAnswer;

// Answers are positions in an alert's list of buttons: 0 is the destructive first button of both
// alerts, 1 the one that cancels or keeps the leftovers.
constexpr std::size_t kConfirm = 0;
constexpr std::size_t kDecline = 1;

const std::string kNoLeftoversStatus = "已把 Notes 移到废纸篓，并清理对应快捷键。";

// Workspace, clock and the files below home last for the whole test, while uninstallModel replaces
// alerts and Trash. Tests that loop over rows therefore have to allow for processes and files from
// earlier rows.
class LauncherUninstall : public DispatchFixture {
  protected:
    void SetUp() override {
        // The workspace and the tests read the same clock, so the time spent waiting for a process
        // to quit can be measured exactly.
        workspace->setClock(time.clock);
        notesPath = installApp(paths.applications, "Notes.app", "com.example.notes").string();
        otherPath = installApp(paths.applications, "Other.app", "com.example.other").string();
    }

    static LauncherApp catalogued(std::string name, std::string bundleID, std::string path) {
        return cataloguedApp(std::move(name), std::move(bundleID), std::move(path));
    }
    LauncherApp notes() const { return catalogued("Notes", "com.example.notes", notesPath); }
    LauncherApp other() const { return catalogued("Other", "com.example.other", otherPath); }

    // A model on these rules (saved and registered, the first one selected) with Notes and
    // Other in its catalogue, and fresh alerts and Trash.
    AppModel& uninstallModel(const std::vector<ShortcutItem>& rules = {}) {
        // Fixture and model share these objects: the test queues answers and refusals on them and
        // later reads what the model did. Both must be in the environment before it is moved into
        // the model.
        alerts = std::make_shared<SimAlerts>();
        trash = std::make_shared<SimTrash>();
        AppModelEnvironment env = desktopEnvironment(true);
        env.alerts = alerts;
        env.trash = trash;
        AppModel& m = makeDesktopModel(std::move(env));
        m.items = rules;
        if (!rules.empty()) m.selectedID = rules.front().id;
        m.saveOnly();
        m.createHotkeyManager();
        m.reloadHotkeys();
        // Filled in by hand instead of by a scan, so the launcher has exactly two entries before
        // each uninstall.
        m.launcherApps = std::vector<LauncherApp>{notes(), other()};
        return m;
    }
    // An empty file or folder below ~/Library.
    std::filesystem::path leftover(const std::string& inLibrary) {
        const auto path = paths.home / "Library" / inLibrary;
        writeTextFile(path, "");
        return path;
    }
    // The instance carries only an identifier and no bundle path. When an answer is given, 2.0
    // seconds is the delay used by an instance that quits late.
    std::int32_t runningNotes(std::optional<Quit> answer = std::nullopt) {
        RunningApplication app;
        app.bundleIdentifier = "com.example.notes";
        const std::int32_t pid = workspace->addRunning(app);
        if (answer) workspace->setQuitAnswer(pid, *answer, 2.0);
        return pid;
    }
    std::vector<std::string> ids() {
        std::vector<std::string> list;
        for (const auto& rule : *model().items) list.push_back(rule.id);
        return list;
    }
    // These rules share one key, as the tests here look at targets, scopes and names and not at
    // which hot key is pressed.
    static ShortcutItem openRule(std::string name, std::string target, std::string scope = "App",
                                 bool enabled = true) {
        ShortcutItem rule =
            makeRule(std::move(name), "N", {"option"}, ShortcutAction::openApp, std::move(target));
        rule.scope = std::move(scope);
        rule.enabled = enabled;
        return rule;
    }

    std::string notesPath;
    std::string otherPath;
    std::shared_ptr<SimAlerts> alerts;
    std::shared_ptr<SimTrash> trash;
};

TEST_F(LauncherUninstall, BlockedApplicationsOnlySetTheStatus) {
    const struct {
        LauncherApp app;
        std::string status;
    } cases[] = {
        {catalogued("云杉工坊", "cn.vorn.nuvek.hotkeys", bundlePath.string()),
         "不能在本软件里卸载当前正在运行的 App。"},
        {catalogued("计算器", "com.example.calculator",
                    (systemApplications() / "Calculator.app").string()),
         "计算器 是系统内置 App，已阻止卸载。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // No answer is queued, since a blocked application must not lead to an alert.
        AppModel& m = uninstallModel();
        m.requestUninstallLauncherApp(c.app);
        EXPECT_EQ(*m.statusMessage, c.status);
        EXPECT_TRUE(alerts->shown().empty());
        EXPECT_TRUE(trash->moved().empty());
    }
}

TEST_F(LauncherUninstall, TheFirstAlertSaysWhatWillHappenAndCancellingChangesNothing) {
    const std::string head =
        "会把主 App 移到废纸篓，并移除对应快捷键规则。\n"
        "系统内置 App、当前 App、非标准 App 和外接卷路径会被阻止。\n";
    const ShortcutItem rule = openRule("打开 Notes", "bundle:com.example.notes");
    // The quiet pass has to come first: the running instance and the two files made for the busy
    // pass stay in place for the rest of the test.
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "running, with leftovers" : "not running, no leftovers");
        if (busy) {
            runningNotes();
            leftover("Caches/com.example.notes");
            leftover("Preferences/com.example.notes.plist");
        }
        AppModel& m = uninstallModel({rule});
        // Queued before the request, because the command asks and finishes within the call.
        alerts->queueAnswer(kDecline);

        m.requestUninstallLauncherApp(notes());
        AlertRequest expected{.style = AlertStyle::warning,
                              .messageText = "卸载 Notes？",
                              .informativeText = head + "暂未发现明确匹配的残留文件。",
                              .buttons = {"移到废纸篓", "取消"},
                              .firstButtonDestructive = true};
        // The two files made above are the 2 candidates named in the text. They are counted before
        // anything is moved, so the user knows of them when deciding.
        if (busy) {
            expected.informativeText =
                head +
                "检测到 Notes 正在运行：会先正常退出，超时后再强制结束；失败则中止卸载。\n"
                "已发现 2 项明确匹配的残留候选，主 App 移走后会让你再确认是否清理。";
        }
        EXPECT_EQ(alerts->shown(), std::vector<AlertRequest>{expected});
        EXPECT_EQ(*m.statusMessage, "已取消卸载 Notes。");
        EXPECT_TRUE(trash->moved().empty());
        EXPECT_TRUE(workspace->terminateRequests().empty());
        EXPECT_EQ(*m.items, std::vector<ShortcutItem>{rule});
        EXPECT_EQ(m.launcherApps->size(), 2u);
    }
}

// Instances of the application, found by identifier or by bundle, are asked to quit, and forced
// only when they have not ended in time; one that survives even that stops the uninstall.
TEST_F(LauncherUninstall, QuittingTheApplicationDecidesWhetherItGoesOn) {
    const std::string failed = "卸载失败：Notes 仍在运行，已中止卸载。";
    // The times show the two waits. An instance that ends after 2.0 seconds is not forced; one
    // that ignores the request is forced at 2.5. If it survives that too, the command gives up
    // after 2.0 more, at 4.5 seconds.
    const struct {
        Quit answer;
        bool forced;
        bool uninstalled;
        double seconds;
    } cases[] = {
        {Quit::atOnce, false, true, 0.0},
        {Quit::afterDelay, false, true, 2.0},
        {Quit::onlyWhenForced, true, true, 2.5},
        {Quit::never, true, false, 4.5},
    };
    const ShortcutItem rule = openRule("打开 Notes", "bundle:com.example.notes");
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        const std::int32_t byID = runningNotes(c.answer);
        // Known only by its bundle path, which must be enough to have it asked to quit. It ends
        // when asked, so the instance added before it is the only one that can need force.
        RunningApplication byBundle;
        byBundle.bundleURL = notesPath;
        const std::int32_t byBundlePid = workspace->addRunning(byBundle);
        RunningApplication another;
        another.bundleIdentifier = "com.example.other";
        const std::int32_t anotherPid = workspace->addRunning(another);
        // This process never quits itself, whatever it is called.
        RunningApplication self;
        self.bundleIdentifier = "com.example.notes";
        self.processIdentifier = workspace->addRunning(self);
        workspace->setCurrentApplication(self);
        AppModel& m = uninstallModel({rule});
        // The workspace keeps its requests over the rows, so the counts so far are noted and only
        // what comes after them is compared.
        const auto asked = workspace->terminateRequests().size();
        const auto forced = workspace->forceTerminateRequests().size();
        const double start = time.now();

        // With no answer queued the first alert counts as confirmed. The bundle was installed once
        // in SetUp, so the later rows rely on it still being on disk after an earlier row listed
        // it as moved.
        m.requestUninstallLauncherApp(notes());
        const auto terminateRequests = workspace->terminateRequests();
        // The other application and this process itself are missing from the list, although this
        // process carries the same identifier.
        EXPECT_EQ(
            std::vector<std::int32_t>(terminateRequests.begin() + asked, terminateRequests.end()),
            (std::vector<std::int32_t>{byID, byBundlePid}));
        EXPECT_EQ(workspace->forceTerminateRequests().size() - forced, c.forced ? 1u : 0u);
        EXPECT_NEAR(time.now() - start, c.seconds, 1e-9);
        EXPECT_EQ(*m.statusMessage, c.uninstalled ? kNoLeftoversStatus : failed);
        EXPECT_EQ(trash->moved(), c.uninstalled ? std::vector<std::filesystem::path>{notesPath}
                                                : std::vector<std::filesystem::path>{});
        // When an instance survives, the rule and the launcher entry stay, because both are
        // removed only after the bundle has gone.
        EXPECT_EQ(m.items->size(), c.uninstalled ? 0u : 1u);
        EXPECT_EQ(m.launcherApps->size(), c.uninstalled ? 1u : 2u);
        EXPECT_TRUE(workspace->runningApplication(anotherPid));
        EXPECT_TRUE(workspace->runningApplication(self.processIdentifier));
        // These two outlive the uninstall by design and would otherwise still be running in the
        // next row.
        workspace->terminate(anotherPid);
        workspace->terminate(self.processIdentifier);
        if (!c.uninstalled) workspace->terminate(byID);
    }
}

TEST_F(LauncherUninstall, ABundleTheTrashRefusesStaysWithItsRulesAndLeftovers) {
    leftover("Caches/com.example.notes");
    const ShortcutItem rule = openRule("打开 Notes", "bundle:com.example.notes");
    AppModel& m = uninstallModel({rule});
    // Has to follow uninstallModel, which puts in a new Trash without refusals.
    trash->refuse(notesPath);

    m.requestUninstallLauncherApp(notes());
    EXPECT_EQ(*m.statusMessage, "卸载失败：无法移到废纸篓：" + notesPath);
    // Only the first alert was shown, although a leftover exists: the question about leftovers
    // waits until the bundle has been moved.
    EXPECT_EQ(alerts->shown().size(), 1u);
    EXPECT_TRUE(trash->moved().empty());
    EXPECT_EQ(*m.items, std::vector<ShortcutItem>{rule});
    EXPECT_EQ(m.launcherApps->size(), 2u);
}

// Uninstalling goes further than removing the hot key in the launcher: rules of the window and
// system-settings modules go too, enabled or not. The three targets name Notes by identifier, path
// and padded name. The web rule has the same target text but opens a URL, so it stays.
TEST_F(LauncherUninstall, EveryOpenAppRuleOfTheApplicationGoesAndItsRecordingEnds) {
    const ShortcutItem inApp = openRule("打开 Notes", "bundle:com.example.notes");
    const ShortcutItem web =
        makeRule("网页", "W", {"option"}, ShortcutAction::openURL, "bundle:com.example.notes");
    const ShortcutItem inWindows = openRule(" Notes 窗口\n", notesPath, "窗口", false);
    const ShortcutItem inSettings = openRule("Notes 设置", " Notes ", "系统设置");
    const ShortcutItem forOther = openRule("打开 Other", "bundle:com.example.other");
    AppModel& m = uninstallModel({inApp, web, inWindows, inSettings, forOther});
    // A stale entry of the same bundle under another id goes too.
    m.launcherApps.mutate([&](auto& apps) { apps.push_back(catalogued("Notes", "", notesPath)); });
    Access::markEnableAfterRecording(m, inApp.id);
    m.startRecording(inApp.id);
    ASSERT_TRUE(m.isRecording(inApp.id));

    m.requestUninstallLauncherApp(notes());
    EXPECT_EQ(*m.statusMessage, kNoLeftoversStatus);
    EXPECT_EQ(ids(), (std::vector<std::string>{web.id, forOther.id}));
    // The first rule was selected and is gone, so the selection moves to the first one that
    // remains.
    EXPECT_EQ(*m.selectedID, web.id);
    EXPECT_FALSE(m.recordingItemID->has_value());
    EXPECT_FALSE(Access::isMarkedEnableAfterRecording(m, inApp.id));
    EXPECT_EQ(savedRules(), *m.items);
    // Names are remembered without surrounding white space: " Notes 窗口\n" is kept as "Notes 窗口".
    EXPECT_EQ(deletedShortcutNames(*defaults),
              (std::set<std::string>{"打开 Notes", "Notes 窗口", "Notes 设置"}));
    EXPECT_EQ(*m.launcherApps, std::vector<LauncherApp>{other()});
}

TEST_F(LauncherUninstall, TheSecondAlertDecidesTheLeftoversAndTheLastStatusSaysWhatHappened) {
    // For Application Support the expected candidate is the folder Notes and not the file in it,
    // hence the parent path.
    const std::vector<std::filesystem::path> found{
        leftover("Preferences/com.example.notes.plist"), leftover("Caches/com.example.notes"),
        leftover("Logs/Notes"), leftover("Application Support/Notes/data").parent_path()};
    // Ordered by their "~" paths.
    const std::vector<std::filesystem::path> ordered{found[3], found[1], found[2], found[0]};
    const AlertRequest question{
        .style = AlertStyle::warning,
        .messageText = "清理 Notes 的残留文件？",
        .informativeText =
            "只列出和 Bundle ID 或 App 名明确匹配的用户目录文件。默认保留，不会静默清理。",
        .buttons = {"清理残留", "保留残留"},
        .accessoryText =
            "• [Application Support] ~/Library/Application Support/Notes\n"
            "• [Caches] ~/Library/Caches/com.example.notes\n"
            "• [Logs] ~/Library/Logs/Notes\n"
            "• [Preferences] ~/Library/Preferences/com.example.notes.plist",
        .firstButtonDestructive = true};
    const std::string notCleaned = "；部分残留未能清理：";
    // Both index lists refer to `ordered`. Refusing index 2 leaves 0, 1 and 3 moved, so the status
    // counts 3 and names Logs/Notes. With all four refused it counts 0 and names only three,
    // leaving out the Preferences file.
    const struct {
        const char* what;
        std::size_t answer;
        std::vector<std::size_t> refused;  // indexes into `ordered`
        std::string status;
        std::vector<std::size_t> moved;
    } cases[] = {
        {"kept", kDecline, {}, "已卸载 Notes，残留文件已按选择保留。", {}},
        {"cleaned", kConfirm, {}, "已卸载 Notes，并清理 4 项残留。", {0, 1, 2, 3}},
        {"one refused",
         kConfirm,
         {2},
         "已卸载 Notes，并清理 3 项残留" + notCleaned + "~/Library/Logs/Notes",
         {0, 1, 3}},
        {"all refused: the first three are named",
         kConfirm,
         {0, 1, 2, 3},
         "已卸载 Notes，并清理 0 项残留" + notCleaned +
             "~/Library/Application Support/Notes、~/Library/Caches/com.example.notes、"
             "~/Library/Logs/Notes",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppModel& m = uninstallModel();
        for (const std::size_t index : c.refused) trash->refuse(ordered[index]);
        // The answers are used in the order queued: the first lets the uninstall go ahead, the
        // second decides about the leftovers.
        alerts->queueAnswer(kConfirm);
        alerts->queueAnswer(c.answer);

        m.requestUninstallLauncherApp(notes());
        ASSERT_EQ(alerts->shown().size(), 2u);
        EXPECT_EQ(alerts->shown()[1], question);
        // The bundle is moved before any leftover, and the leftovers follow in the order the alert
        // lists them.
        std::vector<std::filesystem::path> moved{notesPath};
        for (const std::size_t index : c.moved) moved.push_back(ordered[index]);
        EXPECT_EQ(trash->moved(), moved);
        EXPECT_EQ(*m.statusMessage, c.status);
    }
}

}  // namespace
}  // namespace nuvek::test
