/*
 * Captures the key combination a rule should send, as opposed to the one that triggers it.
 * Beginning a capture selects the rule and opens a draft, accepted keys replace the draft, and
 * confirming turns the rule into a send-shortcut rule and saves it. The capture stays open between
 * presses, until a confirmation finds a draft to use or finds the rule gone.
 */
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

class ShortcutCaptureTest : public DispatchFixture {
  protected:
    ShortcutCaptureTest() {
        // Texts that confirming must overwrite. The empty name below gives this rule the id "id-"
        // and lets a test watch a name being filled in.
        send.scope = "其他";
        send.note = "旧说明";
    }
    ShortcutItem web =
        makeRule("新快捷键", "R", {"control", "option"}, ShortcutAction::openURL, "https://a.cn");
    ShortcutItem send = makeRule("", "S", {"option"}, ShortcutAction::sendShortcut, "⌘ Q");
};

TEST_F(ShortcutCaptureTest, TheDraftStartsFromASendShortcutRulesTarget) {
    AppModel& m = modelWith({web, send});
    m.beginShortcutActionCapture("id-");
    EXPECT_TRUE(m.isCapturingShortcutAction());
    EXPECT_EQ(*m.selectedID, "id-");
    EXPECT_EQ(*m.shortcutActionCaptureDraft, "⌘ Q");
    EXPECT_EQ(*m.statusMessage, "正在捕捉要发送的快捷键。");
    m.beginShortcutActionCapture("id-新快捷键");  // over an open capture
    // An openURL rule's target is an address, not a combination, so its draft starts empty; the
    // text of the capture opened before isn't carried over.
    EXPECT_EQ(*m.shortcutActionCaptureDraft, "");
}

TEST_F(ShortcutCaptureTest, PressedKeysBecomeTheDraftOrAreExplained) {
    struct Case {
        InputEvent event;
        std::string draft;  // after the press; a refused key keeps the one before
        std::string status;
    };
    // The entries run in order on one open capture, so an expected draft depends on the last
    // accepted key. Return and Escape are accepted bare, and Escape becomes the draft instead of
    // cancelling as it does when a trigger is recorded.
    const std::vector<Case> cases{
        {keyDown("K", {"control", "command"}), "⌃ + ⌘ + K", "已捕捉：⌃ + ⌘ + K。"},
        {keyDown("A", {}), "⌃ + ⌘ + K", "未保存：A 会劫持普通输入，请至少加 ⌃ / ⌥ / ⇧ / ⌘。"},
        {keyDown("Return", {}), "Return", "已捕捉：Return。"},
        {keyDownCode(200), "Return", "这个按键暂不支持，请换一个常规按键。"},
        {keyDown("Escape", {}), "Esc", "已捕捉：Esc。"},
    };
    AppModel& m = modelWith({web, send});
    m.beginShortcutActionCapture("id-新快捷键");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        m.applyShortcutActionCaptured(c.event);
        EXPECT_EQ(*m.shortcutActionCaptureDraft, c.draft);
        EXPECT_EQ(*m.statusMessage, c.status);
        EXPECT_TRUE(m.isCapturingShortcutAction());
    }
}

TEST_F(ShortcutCaptureTest, ConfirmingTurnsTheRuleIntoASendShortcutRule) {
    AppModel& m = modelWith({web, send});
    const auto before = registrationStamp();
    m.beginShortcutActionCapture("id-新快捷键");
    m.applyShortcutActionCaptured(keyDown("K", {"command"}));
    m.confirmShortcutActionCapture();

    // The local name hides the fixture's rule() method, hence this->.
    const ShortcutItem& rule = this->rule("id-新快捷键");
    EXPECT_EQ(rule.action, ShortcutAction::sendShortcut);
    EXPECT_EQ(rule.target, "⌘ + K");
    EXPECT_EQ(rule.name, "发送 ⌘ + K");
    EXPECT_EQ(rule.key, "R");  // its own combination stays
    EXPECT_EQ(*m.statusMessage, "已设置快捷键转换：⌘ + K。");
    EXPECT_FALSE(m.isCapturingShortcutAction());
    EXPECT_EQ(*m.shortcutActionCaptureDraft, "");
    EXPECT_EQ(savedRules().front(), rule);
    EXPECT_NE(registrationStamp(), before);

    // Again on the same rule: the name stays; scope and note are set again.
    m.beginShortcutActionCapture("id-新快捷键");
    m.applyShortcutActionCaptured(keyDown("J", {"command"}));
    m.confirmShortcutActionCapture();
    EXPECT_EQ(this->rule("id-新快捷键").name, "发送 ⌘ + K");
    EXPECT_EQ(this->rule("id-新快捷键").target, "⌘ + J");

    // A send-shortcut rule without a name gets one; other texts are overwritten.
    m.beginShortcutActionCapture("id-");
    // No key is pressed: the draft already holds the rule's target, so the name is built from "⌘
    // Q" as written, without a plus sign.
    m.confirmShortcutActionCapture();
    EXPECT_EQ(this->rule("id-").name, "发送 ⌘ Q");
    EXPECT_EQ(this->rule("id-").scope, "常用按键");
    EXPECT_EQ(this->rule("id-").note, "快捷键转换");
}

TEST_F(ShortcutCaptureTest, ConfirmationsThatChangeNothing) {
    AppModel& m = modelWith({web, send});
    m.beginShortcutActionCapture("id-新快捷键");
    m.applyShortcutActionCaptured(keyDown("Space", {}));  // refused: the draft stays empty
    m.confirmShortcutActionCapture();
    EXPECT_EQ(*m.statusMessage, "请先按下要发送的快捷键。");
    EXPECT_TRUE(m.isCapturingShortcutAction());

    m.items.mutate([](auto& rules) { rules.erase(rules.begin()); });  // the rule is gone
    // The draft is still empty, yet the answer is the cancelling one: the missing rule is noticed
    // before the empty draft.
    m.confirmShortcutActionCapture();
    EXPECT_EQ(*m.statusMessage, "已取消快捷键转换设置。");
    EXPECT_FALSE(m.isCapturingShortcutAction());

    m.confirmShortcutActionCapture();  // nothing open
    EXPECT_EQ(*m.statusMessage, "已取消快捷键转换设置。");
    EXPECT_EQ(*m.items, std::vector<ShortcutItem>{send});
}

TEST_F(ShortcutCaptureTest, AFailedSaveEndsOnTheFailureText) {
    AppModel& m = modelWith({web, send});
    breakRuleFile();
    m.beginShortcutActionCapture("id-新快捷键");
    m.applyShortcutActionCaptured(keyDown("K", {"command"}));
    m.confirmShortcutActionCapture();
    EXPECT_EQ(rule("id-新快捷键").target, "⌘ + K");
    EXPECT_TRUE(m.statusMessage->starts_with("保存失败：")) << *m.statusMessage;
}

}  // namespace
}  // namespace nuvek::test
