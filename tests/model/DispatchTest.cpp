/*
 * Follows a rule's action from the model's dispatcher to the place where it takes effect: opened
 * links, started processes, posted keys, window frames, pasted text or shown windows. Most tests
 * call the dispatcher directly with a made-up rule, so no key press or hot key registration is
 * involved; the last goes through runItem. A test prepares the simulated desktop, creates a model,
 * performs the action, and then reads the status line, the simulators' records and the log. Those
 * records grow during a test, so the loops clear them, compare counts or look at the newest entry.
 */
#include "support/model/DispatchAccess.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

using Access = AppModelTestAccess;

class DispatchTest : public DispatchFixture {
  protected:
    // The combination K with option is just filler, since nothing is pressed here. The action,
    // target and context are what the tests vary.
    void perform(ShortcutAction action, std::string target = "",
                 HotkeyTriggerContext context = HotkeyTriggerContext::standard) {
        Access::perform(model(), makeRule("规则", "K", {"option"}, action, std::move(target)),
                        context);
    }
    // The application in front, by its bundle identifier and name, with one window.
    std::int32_t frontApp(const std::string& bundleID, const std::string& name) {
        // Being active is what puts the application in front. The new window replaces the one held
        // in the fixture, so a test that needs the earlier window must copy it before calling this
        // again.
        RunningApplication app;
        app.bundleIdentifier = bundleID;
        app.localizedName = name;
        app.isActive = true;
        const auto pid = workspace->addRunning(app);
        window = desktop->addWindow(SimDesktop::Window{pid, "文稿", {100, 100, 800, 600}});
        return pid;
    }
    bool sent(const std::string& key, const std::vector<std::string>& modifiers) const {
        // A single copy supplies both ends of the search, so they belong to the same sequence. It
        // holds what was posted since the last clear; tests with several rounds must clear the
        // keys before each one.
        const auto events = keys->posted();
        return std::any_of(events.begin(), events.end(), [&](const InputEvent& e) {
            return e.type == EventType::keyDown && e == keyDown(key, modifiers);
        });
    }

    AXElement window;
};

TEST_F(DispatchTest, EachActionReachesItsExecutorBetweenTwoLogLines) {
    struct Case {
        ShortcutAction action;
        std::string target;
        std::function<void()> check;
    };
    // The checks capture the fixture and call model() when they run, so this table can be built
    // before the model exists. The targets show some of the conversion on the way: "example.cn"
    // gains https, and "⌘ ," is split into the key "," and the command modifier.
    const std::vector<Case> cases{
        {ShortcutAction::openURL, "example.cn",
         [&] { EXPECT_EQ(opener->openedURLs().back(), "https://example.cn"); }},
        {ShortcutAction::runShell, "echo 你好",
         [&] { EXPECT_EQ(processes->requests().back().arguments.back(), "echo 你好"); }},
        {ShortcutAction::showPanel, "", [&] { EXPECT_EQ(shownWindows, 1); }},
        {ShortcutAction::showLauncher, "",
         [&] {
             EXPECT_EQ(shownLaunchers, 1);
             EXPECT_EQ(*model().launcherQuery, "");
         }},
        {ShortcutAction::showSleepPanel, "",
         [&] {
             EXPECT_EQ(presentedWindows, 1);
             EXPECT_EQ(*model().sleepPanelRequestID, 1);
             EXPECT_EQ(*model().selectedModuleName, "插件中心");
             EXPECT_EQ(*model().statusMessage, "已打开睡眠面板。");
         }},
        {ShortcutAction::windowPreset, "leftHalf",
         [&] {
             // The width of 720 is half of a usable width of 1440, starting at the left edge.
             EXPECT_EQ(frameOf(window), (WindowRect{0, 25, 720, 875}));
         }},
        {ShortcutAction::sendShortcut, "⌘ ,", [&] { EXPECT_TRUE(sent(",", {"command"})); }},
        {ShortcutAction::insertText, "口令123",
         [&] { EXPECT_EQ(desktop->pastedTexts().back().second, "口令123"); }},
    };
    frontApp("com.example.editor", "编辑器");
    modelWith({});
    // The handlers come after the model is created. Without them the panel action would do nothing
    // and its count would stay at zero.
    installHandlers();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.action)));
        // A leftover query is planted before the action, so the launcher case can show that
        // opening the launcher empties it.
        model().launcherQuery = std::string("旧查询");
        perform(c.action, c.target);
        c.check();
        const auto start = logged("perform_start");
        const auto end = logged("perform_end");
        // The newest line is read next, and back() needs a list that isn't empty. The newest one
        // is the right one because lines from earlier cases stay in the log.
        ASSERT_FALSE(start.empty());
        EXPECT_NE(start.back().find("action=" + std::string(rawValue(c.action))),
                  std::string::npos);
        EXPECT_NE(start.back().find("item=规则"), std::string::npos);
        ASSERT_FALSE(end.empty());
        EXPECT_NE(end.back().find("action=" + std::string(rawValue(c.action))), std::string::npos);
    }
    // One line per case in total, so no action was dispatched twice or logged a nested start.
    EXPECT_EQ(logged("perform_start").size(), cases.size());
    EXPECT_EQ(logged("perform_end").size(), cases.size());
}

TEST_F(DispatchTest, TypedTextsAreNotWrittenToTheLog) {
    modelWith({});
    perform(ShortcutAction::insertText, "我的密码 123");
    ASSERT_EQ(logged("perform_start").size(), 1u);
    const std::string line = logged("perform_start").front();
    EXPECT_EQ(line.find("密码"), std::string::npos);
    // The length counts characters, not bytes: four Chinese characters, a space and three digits
    // make 8, whereas UTF-8 needs 16 bytes. The log can tell how long the text was without showing
    // it.
    EXPECT_NE(line.find("target_length=8"), std::string::npos);
}

TEST_F(DispatchTest, WithoutHandlersThePanelDoesNothingAndTheLauncherIsAskedByNotification) {
    modelWith({});
    model().statusMessage = std::string("之前");
    perform(ShortcutAction::showPanel);
    // The text planted before the call is still there, so a missing panel handler leaves no
    // message either.
    EXPECT_EQ(*model().statusMessage, "之前");
    perform(ShortcutAction::showLauncher);
    EXPECT_EQ(posted["local cn.vorn.nuvek.hotkeys.showLauncher"], 1);
    // Both actions log their end, including the one that did nothing.
    EXPECT_EQ(logged("perform_end").size(), 2u);
}

TEST_F(DispatchTest, OpenAppTogglesUnlessTheTriggerAsksToActivateOnly) {
    installApp(paths.applications, "Notes.app", "com.example.notes");
    // The application is already in front, which is the state in which a toggle hides it.
    const auto notes = frontApp("com.example.notes", "Notes");
    modelWith({});
    // The activate-only call goes first, while the list of hide requests is still empty. The plain
    // call after it then has to add exactly one request, for this process.
    perform(ShortcutAction::openApp, "bundle:com.example.notes", {.openAppActivateOnly = true});
    EXPECT_TRUE(workspace->hideRequests().empty());
    perform(ShortcutAction::openApp, "bundle:com.example.notes");
    EXPECT_EQ(workspace->hideRequests(), std::vector<std::int32_t>{notes});
}

TEST_F(DispatchTest, NativeFullScreenPaths) {
    constexpr const char* kLongFailure =
        "全屏动作未观察到窗口状态变化，请检查该窗口是否支持 AXFullScreen。";
    struct Case {
        const char* name;
        std::function<void(const AXElement&)> arrange;
        const char* status;
        bool keySent;
        std::size_t waitMisses;
        const char* result;  // the set call's code in the log
    };
    // Setting the attribute comes first, and the key combination is the fallback. If the call
    // succeeds but the state isn't seen to change, the wait is missed once, the keys are sent and
    // the long failure text appears. If the call is refused with -25204, no wait is missed, and
    // the menu command behind the keys brings the window to full screen.
    const std::vector<Case> cases{
        {"set succeeded", [](const AXElement&) {}, "已进入整个屏幕。", false, 0, "result=0"},
        {"leaving full screen", [this](const AXElement& w) { desktop->setFullScreen(w, true); },
         "已退出全屏幕。", false, 0, "result=0"},
        {"wait missed",
         [this](const AXElement& w) {
             // The write still reports success while reading keeps answering false, so the change
             // can't be observed even after the keys are sent.
             desktop->setReadOverride(w, "AXFullScreen", AXValue(false));
         },
         kLongFailure, true, 1, "result=0"},
        {"set refused: the menu command does it",
         [this](const AXElement& w) {
             desktop->setWriteError(w, "AXFullScreen", AXError::cannotComplete);
         },
         "已进入整个屏幕。", true, 0, "result=-25204"},
        {"unreadable state",
         [this](const AXElement& w) { desktop->setReadError(w, "AXFullScreen", AXError::noValue); },
         kLongFailure, true, 1, "result=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new application and window for each case, so full screen states and planted errors
        // don't carry over. The arrangement below needs this window and must be done before the
        // action.
        frontApp("com.example.editor", "编辑器");
        modelWith({});
        c.arrange(window);
        keys->clear();
        // The log keeps the misses of earlier cases, so the difference is what counts.
        const auto missesBefore = logged("native_fullscreen_toggle_wait_miss").size();
        perform(ShortcutAction::nativeFullScreen);
        EXPECT_EQ(*model().statusMessage, c.status);
        EXPECT_EQ(sent("F", {"control", "command"}), c.keySent);
        EXPECT_EQ(logged("native_fullscreen_toggle_wait_miss").size() - missesBefore, c.waitMisses);
        EXPECT_NE(logged("native_fullscreen_toggle").back().find(c.result), std::string::npos);
        EXPECT_NE(logged("native_fullscreen_toggle").back().find("app=编辑器"), std::string::npos);
    }
}

TEST_F(DispatchTest, NativeFullScreenWithoutTrustAppOrWindow) {
    modelWith({});
    perform(ShortcutAction::nativeFullScreen);
    EXPECT_EQ(*model().statusMessage, "没有找到当前前台 App。");
    RunningApplication bare;
    bare.localizedName = "无窗口";
    bare.isActive = true;
    workspace->addRunning(bare);
    perform(ShortcutAction::nativeFullScreen);
    EXPECT_EQ(*model().statusMessage, "没有找到可全屏的窗口。");
    accessibility->setTrusted(false);
    // The application without a window is still in front, yet the message is now about permission.
    // Trust is therefore checked before the window is looked for.
    perform(ShortcutAction::nativeFullScreen);
    EXPECT_EQ(*model().statusMessage, "原生全屏幕需要辅助功能授权。");
    EXPECT_EQ(logged("perform_end").size(), 3u);
    // All three attempts log their end, but none got as far as trying to toggle, so that line is
    // absent.
    EXPECT_TRUE(logged("native_fullscreen_toggle").empty());
}

TEST_F(DispatchTest, SmartCloseClosesBrowserTabsByScriptAndSendsCommandWElsewhere) {
    struct Case {
        const char* bundleID;
        const char* name;
        bool scriptFails;
        const char* script;  // the script run, if any
        const char* status;
    };
    const std::vector<Case> cases{
        {"com.google.Chrome", "Google Chrome", false,
         "tell application \"Google Chrome\"\n"
         "  if (count of windows) > 0 then close active tab of front window\nend tell",
         "已关闭当前标签页。"},
        {"com.microsoft.edgemac", "Microsoft Edge", true,
         "tell application \"Microsoft Edge\"\n"
         "  if (count of windows) > 0 then close active tab of front window\nend tell",
         "已发送 ⌘ W。"},
        {"com.apple.Safari", "Safari", false, nullptr, "已发送 ⌘ W。"},
    };
    // Chrome's script works, so no keys are sent. Edge's script is run and fails, and ⌘ W follows
    // as the fallback. Safari gets ⌘ W without a script being tried.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frontApp(c.bundleID, c.name);
        modelWith({});
        keys->clear();
        // Set anew in each round, which also clears the failure planted for Edge before Safari's
        // turn.
        processes->setScriptFailureStatus(c.scriptFails ? std::optional(1) : std::nullopt);
        const auto scriptsBefore = processes->scripts().size();
        perform(ShortcutAction::closeWindowSmart);
        EXPECT_EQ(*model().statusMessage, c.status);
        const auto scripts = processes->scripts();
        if (c.script) {
            // Exactly one more script than before, checked with a stop because the newest one is
            // read next.
            ASSERT_EQ(scripts.size(), scriptsBefore + 1);
            EXPECT_EQ(scripts.back(), c.script);
        } else {
            EXPECT_EQ(scripts.size(), scriptsBefore);
        }
        // The std::string makes this a comparison of text; two plain character pointers would be
        // compared by address. Keys are expected just where the status says that they were sent.
        EXPECT_EQ(sent("W", {"command"}), c.status == std::string("已发送 ⌘ W。"));
    }
}

TEST_F(DispatchTest, RunningARuleByHandPerformsItEvenWhenDisabled) {
    auto panel = makeRule("面板", "E", {"control", "option", "command"}, ShortcutAction::showPanel);
    // Disabling keeps a rule from being triggered by its keys, but running it by hand must still
    // work.
    panel.enabled = false;
    AppModel& m =
        modelWith({makeRule("甲", "A", {"option"}, ShortcutAction::openURL, "a.cn"), panel});
    installHandlers();
    m.runItem("id-面板");
    EXPECT_EQ(shownWindows, 1);
    EXPECT_EQ(*m.selectedID, "id-面板");
    // An unknown identifier neither performs anything nor moves the selection, so the log below
    // still holds a single end line.
    m.runItem("id-没有");
    EXPECT_EQ(*m.selectedID, "id-面板");
    EXPECT_EQ(logged("perform_end").size(), 1u);
}

}  // namespace
}  // namespace nuvek::test
