/*
 * Records new key combinations for hot-key rules and checks the rule, the registered hot keys, the
 * saved rules and the status text afterwards. With Accessibility trust a recording drops the hot
 * keys and listens through its own session tap; swallowed events are applied later from a queue,
 * which is why tests call settle(). Without trust, or when the tap can't be made, the hot keys
 * stay and keys arrive through applyRecorded. A recording ends with an accepted or refused key,
 * Escape, the eight-second limit or the application resigning active.
 */
#include <functional>

#include "support/model/DispatchAccess.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

using Access = AppModelTestAccess;

class RecordingTest : public DispatchFixture {
  protected:
    ShortcutItem panel =
        makeRule("面板", "E", {"control", "option", "command"}, ShortcutAction::showPanel);
    ShortcutItem web =
        makeRule("网页", "R", {"control", "option"}, ShortcutAction::openURL, "https://a.cn");
    // Not a launcher rule, so a recording may not take its Option-A away; the conflict case below
    // relies on that.
    ShortcutItem script = makeRule("脚本", "A", {"option"}, ShortcutAction::runShell, "true");

    AppModel& startThree() { return modelWith({panel, web, script}); }
    std::shared_ptr<SimEventTap> lastTap() const { return taps->taps().back(); }
    // The recording has ended and the hot keys are registered again.
    void expectIdle(AppModel& m) {
        EXPECT_FALSE(m.recordingItemID->has_value());
        EXPECT_EQ(hotKeys->registrations().size(), 3u);
        // The list keeps the taps of earlier recordings too, so one left running after a recording
        // was moved or repeated shows up here.
        for (const auto& tap : taps->taps()) EXPECT_TRUE(tap->isInvalidated());
    }
};

TEST_F(RecordingTest, TrustedRecordingCatchesReservedCombinationsThroughItsOwnTap) {
    AppModel& m = startThree();
    ASSERT_EQ(hotKeys->registrations().size(), 3u);

    m.startRecording("id-网页");
    EXPECT_EQ(*m.statusMessage, "快捷键框已激活：直接按组合键，Esc 取消。系统保留键也会被捕捉。");
    EXPECT_TRUE(m.isRecording("id-网页"));
    // While registered, a hot key triggers its rule, as the untrusted test shows; with none
    // registered, a combination already in use can reach the recording.
    EXPECT_TRUE(hotKeys->registrations().empty());
    ASSERT_EQ(taps->taps().size(), 1u);
    EXPECT_EQ(lastTap()->location(), EventTap::Location::session);
    EXPECT_EQ(lastTap()->mask(), eventMaskBit(EventType::keyDown));

    // Command-Space reaches no application and becomes the rule's combination.
    EXPECT_FALSE(taps->post(keyDown("Space", {"command"})));
    settle();
    EXPECT_EQ(rule("id-网页").key, "Space");
    EXPECT_EQ(rule("id-网页").modifiers, std::vector<std::string>{"command"});
    EXPECT_EQ(*m.statusMessage, "已识别并生效：⌘ + Space。");
    EXPECT_EQ(savedRules()[1].key, "Space");
    expectIdle(m);
    EXPECT_TRUE(taps->post(keyDown("Space", {"command"})));  // the tap is gone
}

TEST_F(RecordingTest, UntrustedRecordingKeepsHotKeysAndTakesKeysFromTheCaptureView) {
    accessibility->setTrusted(false);
    AppModel& m = startThree();
    installHandlers();
    // The stamp changes when hot keys are registered anew, so an equal value shows that they
    // weren't taken down and put back in between, which a count of three couldn't tell.
    const auto before = registrationStamp();

    m.startRecording("id-网页");
    EXPECT_EQ(*m.statusMessage, "快捷键框已激活：可录入普通组合键；系统保留键需要辅助功能授权。");
    EXPECT_EQ(registrationStamp(), before);
    EXPECT_TRUE(taps->taps().empty());
    // Another rule's registered combination still triggers that rule.
    EXPECT_TRUE(pressHotKey("E", {"control", "option", "command"}));
    EXPECT_EQ(shownWindows, 1);

    m.applyRecorded(keyDown("K", {"control", "shift"}));
    EXPECT_EQ(rule("id-网页").key, "K");
    EXPECT_EQ(*m.statusMessage, "已识别并生效：⌃ + ⇧ + K。");
    expectIdle(m);
}

TEST_F(RecordingTest, ATapTheSystemRefusesLeavesTheHotKeysRegistered) {
    // Trust is granted here and the tap still can't be made. With the hot keys dropped as well
    // nothing would respond, so the recording takes the same path and text as without trust.
    taps->setCreationFails(EventTap::Location::session, true);
    AppModel& m = startThree();
    const auto before = registrationStamp();
    m.startRecording("id-网页");
    EXPECT_EQ(*m.statusMessage, "快捷键框已激活：可录入普通组合键；系统保留键需要辅助功能授权。");
    EXPECT_EQ(registrationStamp(), before);
    m.applyRecorded(keyDown("K", {"command"}));
    EXPECT_EQ(rule("id-网页").key, "K");
}

// Every way a recording ends without a new combination: the rule keeps its old one and the hot
// keys come back; only Escape and the application resigning active forget the enable mark.
TEST_F(RecordingTest, EndingsWithoutANewCombination) {
    struct Case {
        const char* name;
        std::function<void(AppModel&)> end;
        const char* status;
        // Whether the rule is still due to be switched on by its next successful recording. A
        // refused key or a timeout leaves that request standing.
        bool markKept;
    };
    const std::vector<Case> cases{
        {"escape, even with modifiers",
         [this](AppModel& m) { m.applyRecorded(keyDown("Escape", {"command"})); }, "已取消录制。",
         false},
        {"key outside the table", [this](AppModel& m) { m.applyRecorded(keyDownCode(200)); },
         "这个按键暂不支持，请换一个常规按键。", true},
        {"bare letter", [this](AppModel& m) { m.applyRecorded(keyDown("A", {})); },
         "未保存：A 会劫持普通输入，请至少加 ⌃ / ⌥ / ⇧ / ⌘。", true},
        {"taken by a rule that may not give it up",
         [this](AppModel& m) { m.applyRecorded(keyDown("A", {"option"})); },
         "未保存：⌥ + A 已被「脚本」占用。", true},
        {"eight seconds pass", [this](AppModel&) { time.advance(8.0); }, "已取消快捷键录入。",
         true},
        {"application resigns active", [](AppModel& m) { m.cancelRecordingIfNeeded(); },
         "已取消快捷键录入。", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppModel& m = startThree();
        Access::markEnableAfterRecording(m, "id-网页");
        m.startRecording("id-网页");
        // Just short of the eight-second limit, so the recording must still be open when the case
        // ends it. The timeout case then moves the clock on to 15.9.
        time.advance(7.9);
        ASSERT_TRUE(m.isRecording("id-网页"));
        c.end(m);
        EXPECT_EQ(*m.statusMessage, c.status);
        EXPECT_EQ(rule("id-网页").key, "R");
        EXPECT_EQ(Access::isMarkedEnableAfterRecording(m, "id-网页"), c.markKept);
        expectIdle(m);
    }
}

TEST_F(RecordingTest, FunctionKeysNeedNoModifier) {
    AppModel& m = startThree();
    m.startRecording("id-网页");
    m.applyRecorded(keyDown("F5", {}));
    EXPECT_EQ(rule("id-网页").key, "F5");
    EXPECT_EQ(*m.statusMessage, "已识别并生效：F5。");
}

TEST_F(RecordingTest, AKeyThatArrivesAfterTheRecordingEndedFindsNoRule) {
    AppModel& m = startThree();
    m.startRecording("id-网页");
    EXPECT_FALSE(taps->post(keyDown("K", {"command"})));
    EXPECT_FALSE(taps->post(keyDown("J", {"command"})));  // still swallowed: not yet applied
    settle();
    EXPECT_EQ(rule("id-网页").key, "K");
    // K ended the recording, so J finds no rule being edited, and its status text replaces the one
    // K produced.
    EXPECT_EQ(*m.statusMessage, "未找到正在编辑的快捷键。");
    expectIdle(m);
}

TEST_F(RecordingTest, LauncherRulesHandTheCombinationOverAndGoneApplicationsGiveItUp) {
    const auto a = installApp(paths.applications, "甲.app", "com.example.a");
    const auto b = installApp(paths.applications, "乙.app", "com.example.b");
    const auto c = installApp(paths.applications, "丙.app", "com.example.c");
    auto ruleA =
        makeRule("打开 甲", "S", {"option"}, ShortcutAction::openApp, "bundle:com.example.a");
    auto ruleB =
        makeRule("打开 乙", "B", {"option"}, ShortcutAction::openApp, "bundle:com.example.b");
    auto ruleC =
        makeRule("打开 丙", "S", {"option"}, ShortcutAction::openApp, "bundle:com.example.c");
    AppModel& m = modelWith({ruleA, ruleB, ruleC, script});
    // 丙 is uninstalled after start: its rule still holds Option-S.
    workspace->uninstallApplication(c);
    std::filesystem::remove_all(c);
    ASSERT_TRUE(rule("id-打开 丙").enabled);

    m.startRecording("id-打开 乙");
    m.applyRecorded(keyDown("S", {"option"}));
    // Both holders of Option-S are switched off, not deleted, and the text names the applications
    // without the 打开 of the rule names.
    EXPECT_EQ(*m.statusMessage, "已识别并生效：⌥ + S，已取消「丙、甲」的旧快捷键。");
    EXPECT_EQ(rule("id-打开 乙").key, "S");
    EXPECT_FALSE(rule("id-打开 甲").enabled);
    EXPECT_FALSE(rule("id-打开 丙").enabled);

    // A rule outside the launcher's may not take a launcher rule's combination.
    m.startRecording("id-脚本");
    m.applyRecorded(keyDown("S", {"option"}));
    EXPECT_EQ(*m.statusMessage, "未保存：⌥ + S 已被「打开 乙」占用。");
    (void)a;
    (void)b;
}

TEST_F(RecordingTest, AnOpenAppRuleSwitchesOffTheOtherRulesOfItsApplication) {
    installApp(paths.applications, "甲.app", "com.example.a");
    auto own = makeRule("甲工具", "B", {"option"}, ShortcutAction::openApp, "bundle:com.example.a");
    own.scope = "系统工具";  // not one of the launcher's rules
    own.enabled = false;
    // Names the application by path while the other rule uses its bundle identifier, so the two
    // are matched through the application and not through equal target texts.
    auto twin = makeRule("打开 甲", "T", {"control"}, ShortcutAction::openApp,
                         paths.applications.string() + "/甲.app");
    AppModel& m = modelWith({own, twin, script});
    ASSERT_TRUE(rule("id-打开 甲").enabled);

    // Not marked: the combination is stored, the rule stays off, its twin is switched off quietly.
    m.startRecording("id-甲工具");
    m.applyRecorded(keyDown("K", {"control", "option"}));
    EXPECT_EQ(rule("id-甲工具").key, "K");
    EXPECT_FALSE(rule("id-甲工具").enabled);
    EXPECT_FALSE(rule("id-打开 甲").enabled);
    // Control and Option held together are shown as Caps.
    EXPECT_EQ(*m.statusMessage, "已识别并生效：Caps + K。");

    // Marked by the launcher: a successful recording switches it on and clears the mark.
    Access::markEnableAfterRecording(m, "id-甲工具");
    m.startRecording("id-甲工具");
    m.applyRecorded(keyDown("J", {"control", "option"}));
    EXPECT_TRUE(rule("id-甲工具").enabled);
    EXPECT_FALSE(Access::isMarkedEnableAfterRecording(m, "id-甲工具"));
}

TEST_F(RecordingTest, MovingTheRecordingToAnotherRuleRestartsTheTime) {
    AppModel& m = startThree();
    m.startRecording("id-网页");
    time.advance(5);
    m.startRecording("id-脚本");
    ASSERT_EQ(taps->taps().size(), 2u);
    EXPECT_TRUE(taps->taps().front()->isInvalidated());
    // That makes 5 + 3.5 = 8.5 seconds since the first start but 3.5 since the second. A timer
    // left over from the first recording would end the second one here; the next 5 seconds bring
    // the second to 8.5, past its own limit.
    time.advance(3.5);  // the first recording's time has passed
    EXPECT_TRUE(m.isRecording("id-脚本"));
    EXPECT_TRUE(hotKeys->registrations().empty());
    time.advance(5);
    EXPECT_EQ(*m.statusMessage, "已取消快捷键录入。");
    expectIdle(m);
}

TEST_F(RecordingTest, ATapTheSystemDisablesIsEnabledAgain) {
    AppModel& m = startThree();
    m.startRecording("id-网页");
    // The system can switch a slow tap off. If it stayed off, the recording would remain open with
    // the hot keys gone and no keys arriving.
    lastTap()->disableBySystem(EventType::tapDisabledByTimeout);
    EXPECT_TRUE(lastTap()->isEnabled());
    EXPECT_TRUE(m.isRecording("id-网页"));
}

TEST_F(RecordingTest, AFailedSaveEndsOnTheFailureText) {
    AppModel& m = startThree();
    // Broken after the model has started, so the rules are loaded by then and the later save
    // fails. The new combination stays in memory, and the failure text has to be set last or the
    // success text would hide it.
    breakRuleFile();
    m.startRecording("id-网页");
    m.applyRecorded(keyDown("K", {"command"}));
    EXPECT_EQ(rule("id-网页").key, "K");
    EXPECT_TRUE(m.statusMessage->starts_with("保存失败：")) << *m.statusMessage;
}

}  // namespace
}  // namespace nuvek::test
