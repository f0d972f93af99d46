/*
 * Checks what registering a set of shortcut rules leaves behind: failure texts, Carbon
 * registrations, the event tap and log lines. Most tests first script a refusal, a trust answer or
 * a tap failure in the fixture's fakes, then register rules, compare the engine's state, and
 * finally press or type to see which path still delivers. The setup has to come before the
 * registration, because that is when the engine meets the refusals. Table tests share the fakes
 * between rows, so their loops undo what a row set up and compare tap counts with a value taken at
 * the start of the row.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <deque>

#include "support/hotkeys/HotkeyEngineFixture.h"

namespace nuvek::test {
namespace {

// Expected as a failure text when the process is untrusted both when the registration begins and
// when the tap is to start.
const std::string unauthorized =
    "高级监听未授权：点「打开辅助功能」登记到列表后，手动打开「云杉工坊」开关。";
// Which of these two texts follows a failed tap creation depends on the trust read at the start of
// the registration, not on the later one.
const std::string tapFailedUntrusted = "高级监听启动失败：请重新授权辅助功能后重启。";
const std::string tapFailed = "后台全局监听启动失败：请确认辅助功能权限后重启。";

constexpr std::uint32_t codeE = 14;
constexpr std::uint32_t codeSpace = 49;

// Answers the trust reads in the order given, then keeps the last answer.
class ScriptedAccessibility final : public Accessibility {
  public:
    // Needs at least one answer, because isProcessTrusted takes the front of the queue without
    // checking that there is one.
    explicit ScriptedAccessibility(std::deque<bool> answers) : answers_(std::move(answers)) {}
    bool isProcessTrusted() const override {
        const bool answer = answers_.front();
        // The last answer is never removed, so {true, false} gives true, false, false and so on,
        // and front() stays valid however often the engine asks.
        if (answers_.size() > 1) answers_.pop_front();
        return answer;
    }

  private:
    // Mutable because isProcessTrusted is const in the interface but uses up an answer with each
    // call.
    mutable std::deque<bool> answers_;
};

using HotkeyRegistration = HotkeyEngineTest;

TEST_F(HotkeyRegistration, NoEnabledRuleRegistersNothingAndCreatesNoTap) {
    // An enabled rule with the Delete key gives a failure text, so the empty list below shows that
    // a disabled rule is not even reported.
    ShortcutItem disabledUnknownKey = rule("bad", "Delete", {"command"});
    disabledUnknownKey.enabled = false;
    engine->registerItems({disabledUnknownKey});

    EXPECT_TRUE(engine->failures().empty());
    EXPECT_TRUE(hotKeys.registrations().empty());
    EXPECT_EQ(taps.creationAttempts(), 0u);
    // The summary line is written even when nothing was registered, with all counts at zero.
    EXPECT_EQ(log.of("hotkey_register"),
              std::vector<std::string>{"hotkey_register carbon=0 failures=0 fallback=0"});
}

TEST_F(HotkeyRegistration, FailuresFollowRuleOrderAndIdsRunWithoutGaps) {
    hotKeys.refuse(codeSpace, kCarbonCommand, HotKeyCenter::eventHotKeyExistsErr);
    engine->registerItems({
        rule("终端", "E", {"control", "command"}),
        rule("删除", "Delete", {"command"}),
        rule("聚焦", "Space", {"command"}),  // refused: served by the tap
        rule("重复", "E", {"command", "control"}),
        rule("浏览器", "B", {"option"}),
    });

    // Five rules give three texts, in rule order and not grouped by cause. The second E rule names
    // its modifiers the other way round and still conflicts, so the order of the words does not
    // matter.
    EXPECT_EQ(engine->failures(), (std::vector<std::string>{
                                      "删除：不支持按键 Delete",
                                      "聚焦：⌘ + Space 已改用高级监听。",
                                      "重复：⌃ + ⌘ + E 与「终端」冲突，已跳过。",
                                  }));
    const auto registered = hotKeys.registrations();
    ASSERT_EQ(registered.size(), 2u);
    EXPECT_EQ(registered[0].id, (HotKeyCenter::HotKeyID{fourCharCode("NUVK"), 1}));
    EXPECT_EQ(registered[0].keyCode, codeE);
    EXPECT_EQ(registered[0].modifiers, kCarbonControl | kCarbonCommand);
    // The browser rule is fifth in the list but gets id 2: ids count successful registrations, not
    // positions in the list.
    EXPECT_EQ(registered[1].id, (HotKeyCenter::HotKeyID{fourCharCode("NUVK"), 2}));
    EXPECT_EQ(registered[1].modifiers, kCarbonOption);
    // A rule moved to the tap is counted twice, under failures and under fallback. Two Carbon
    // rules and three failures therefore already make up all five rules.
    EXPECT_EQ(log.of("hotkey_register"),
              std::vector<std::string>{"hotkey_register carbon=2 failures=3 fallback=1"});

    // The refused rule works through the tap; the conflicting one does nothing of its own.
    EXPECT_FALSE(typeOnTap(rule("聚焦", "Space", {"command"})));
    EXPECT_TRUE(pressCarbon(rule("终端", "E", {"control", "command"})));
    EXPECT_EQ(acceptedIDs(), (std::vector<std::string>{"聚焦", "终端"}));
}

TEST_F(HotkeyRegistration, ARefusalWithoutReferenceAlsoMovesTheRuleToTheTap) {
    hotKeys.refuse(codeSpace, kCarbonCommand, HotKeyCenter::noErr);  // status 0, no reference
    engine->registerItems({rule("聚焦", "Space", {"command"})});

    // The text is the same as for an error status, so a missing reference must be treated as a
    // refusal even though the status reports success.
    EXPECT_EQ(engine->failures(), std::vector<std::string>{"聚焦：⌘ + Space 已改用高级监听。"});
    EXPECT_TRUE(hotKeys.registrations().empty());
    ASSERT_EQ(taps.liveTaps().size(), 1u);
}

TEST_F(HotkeyRegistration, TheTapWatchesOnlyWhatTheRulesNeed) {
    const EventMask down = eventMaskBit(EventType::keyDown);
    const EventMask up = eventMaskBit(EventType::keyUp);
    const EventMask flags = eventMaskBit(EventType::flagsChanged);
    struct Case {
        const char* name;
        std::vector<ShortcutItem> rules;
        bool refuseSpace;
        std::optional<EventMask> mask;  // nothing: no tap at all
    };
    // Key-down is needed once the tap has to match a rule itself, flagsChanged once there is an
    // open-app rule, and key-up only for an open-app rule that Carbon holds. In the last row the
    // refused Space rule brings key-down, the Option-B rule brings key-up, and both need
    // flagsChanged.
    const std::vector<Case> cases = {
        {"carbon only, no open-app rule", {rule("a", "Space", {"command"})}, false, std::nullopt},
        {"carbon open-app rule", {openApp("a", "Space", {"command"}, "/A.app")}, false, up | flags},
        {"tap rule", {rule("a", "Space", {"command"})}, true, down},
        {"open-app tap rule", {openApp("a", "Space", {"command"}, "/A.app")}, true, down | flags},
        {"both",
         {openApp("a", "Space", {"command"}, "/A.app"), openApp("b", "B", {"option"}, "/B.app")},
         true,
         down | up | flags},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refuseSpace) hotKeys.refuse(codeSpace, kCarbonCommand, -1);
        // The list keeps the taps of earlier rows even after they were torn down, so only the
        // growth within this row tells whether one was created.
        const std::size_t before = taps.taps().size();
        engine->registerItems(c.rules);
        const auto created = taps.taps();
        if (!c.mask) {
            EXPECT_EQ(created.size(), before);
        } else {
            // Fatal, because back() below would otherwise return a tap of an earlier row, or read
            // an empty list.
            ASSERT_EQ(created.size(), before + 1);
            const auto& tap = created.back();
            EXPECT_EQ(tap->mask(), *c.mask);
            EXPECT_EQ(tap->location(), EventTap::Location::hid);
            EXPECT_EQ(tap->placement(), EventTap::Placement::headInsert);
            EXPECT_EQ(tap->options(), EventTap::Options::defaultTap);
        }
        // The one failure is the notice that Space moved to the tap; the tap itself must add none.
        EXPECT_EQ(engine->failures().size(), c.refuseSpace ? 1u : 0u);
        engine->suspendAll();
        // A refusal left in place would push the Space rule of a following row onto the tap as
        // well.
        hotKeys.stopRefusing(codeSpace, kCarbonCommand);
    }
}

TEST_F(HotkeyRegistration, AWatchOnlyTapSwallowsNothing) {
    const ShortcutItem app = openApp("a", "A", {"option"}, "/A.app");
    engine->registerItems({app});
    ASSERT_EQ(taps.liveTaps().size(), 1u);

    EXPECT_TRUE(taps.post(keyEvent(EventType::keyUp, 0, kQuartzOption)));
    EXPECT_TRUE(taps.post(keyEvent(EventType::flagsChanged, 58, 0)));
    // True means the event went on to the applications. Even the rule's own combination passes,
    // because Carbon holds this rule and the tap has nothing to match.
    EXPECT_TRUE(typeOnTap(app));
    EXPECT_TRUE(taps.swallowed().empty());
    EXPECT_TRUE(accepted().empty());
}

TEST_F(HotkeyRegistration, TrustAndTapCreationDecideTheLastText) {
    struct Case {
        const char* name;
        std::deque<bool> trustReads;  // at the start of the registration, then at the tap start
        bool refuseSpace;
        bool hidFails;
        bool sessionFails;
        // These follow the notice about the refused Space rule, which the loop adds itself.
        std::vector<std::string> tapTexts;
        std::optional<EventTap::Location> tapAt;
    };
    // The unauthorized text needs both reads to be false. With {true, false} there is neither a
    // text nor a tap, and with {false, true} the tap starts and no text remains. The session
    // location is tried only after the HID one was refused, and a success there leaves no text.
    const std::vector<Case> cases = {
        {"untrusted throughout", {false}, true, false, false, {unauthorized}, std::nullopt},
        {"untrusted, open-app rule by carbon",
         {false},
         false,
         false,
         false,
         {unauthorized},
         std::nullopt},
        {"trusted at start, revoked since", {true, false}, true, false, false, {}, std::nullopt},
        {"granted since the start", {false, true}, true, false, false, {}, EventTap::Location::hid},
        {"HID refused, session taken", {true}, true, true, false, {}, EventTap::Location::session},
        {"both refused, trusted at start", {true}, true, true, true, {tapFailed}, std::nullopt},
        {"both refused, untrusted at start",
         {false, true},
         true,
         true,
         true,
         {tapFailedUntrusted},
         std::nullopt},
    };
    const ShortcutItem app = openApp("app", "A", {"option"}, "/A.app");
    const ShortcutItem spotlight = rule("聚焦", "Space", {"command"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the engine, so it is destroyed after it even when a fatal assertion
        // leaves the loop early.
        ScriptedAccessibility trust(c.trustReads);
        if (c.refuseSpace) hotKeys.refuse(codeSpace, kCarbonCommand, -1);
        // Both calls pass the row's value, true or false, and so also reset what the previous row
        // set.
        taps.setCreationFails(EventTap::Location::hid, c.hidFails);
        taps.setCreationFails(EventTap::Location::session, c.sessionFails);
        const std::size_t before = taps.taps().size();

        auto scripted = makeEngine(trust);
        scripted->registerItems({app, spotlight});

        std::vector<std::string> expected;
        // This notice comes first and stays in the list even if the tap could not be started
        // afterwards.
        if (c.refuseSpace) expected.push_back("聚焦：⌘ + Space 已改用高级监听。");
        expected.insert(expected.end(), c.tapTexts.begin(), c.tapTexts.end());
        EXPECT_EQ(scripted->failures(), expected);
        const auto created = taps.taps();
        if (c.tapAt) {
            ASSERT_EQ(created.size(), before + 1);
            EXPECT_EQ(created.back()->location(), *c.tapAt);
        } else {
            EXPECT_EQ(created.size(), before);
        }
        // The Carbon hot key works whatever became of the tap.
        EXPECT_TRUE(pressCarbon(app));
        time.advance(1);

        // Gone before the next row, so that its registrations and tap do not overlap with those of
        // the next engine.
        scripted.reset();
        hotKeys.stopRefusing(codeSpace, kCarbonCommand);
    }
    // Two rows refuse both locations; falling back to the session location logs no failure. The
    // count is 1 although two rules are registered, since Carbon holds the open-app rule.
    EXPECT_EQ(log.of("hotkey_eventtap_failed"),
              (std::vector<std::string>(2, "hotkey_eventtap_failed items=1")));
}

TEST_F(HotkeyRegistration, SuspendingAndRegisteringAgainRebuildsTheSameStateAndKeepsDebounce) {
    hotKeys.refuse(codeSpace, kCarbonCommand, -1);
    const ShortcutItem shell = rule("shell", "E", {"command"});
    const ShortcutItem spotlight = rule("聚焦", "Space", {"command"});
    engine->registerItems({shell, spotlight});
    const auto firstRegistrations = hotKeys.registrations();
    const auto firstFailures = engine->failures();
    EXPECT_TRUE(pressCarbon(shell));

    engine->suspendAll();
    EXPECT_TRUE(engine->failures().empty());
    EXPECT_TRUE(hotKeys.registrations().empty());
    EXPECT_TRUE(taps.liveTaps().empty());
    EXPECT_TRUE(typeOnTap(spotlight));  // nobody listens
    EXPECT_FALSE(pressCarbon(shell));

    engine->registerItems({shell, spotlight});
    auto again = hotKeys.registrations();
    ASSERT_EQ(again.size(), firstRegistrations.size());
    // Ids start over after a suspend instead of counting on.
    EXPECT_EQ(again[0].id, firstRegistrations[0].id);
    EXPECT_EQ(engine->failures(), firstFailures);
    ASSERT_EQ(taps.liveTaps().size(), 1u);

    // Still within 0.12 s of the first press: the last trigger times survived both.
    time.advance(0.1);
    // True only says that a registration was there to be pressed. That the press was dropped shows
    // in the accepted ids, which still hold just the press made before the suspend.
    EXPECT_TRUE(pressCarbon(shell));
    EXPECT_EQ(acceptedIDs(), std::vector<std::string>{"shell"});
    EXPECT_EQ(log.of("hotkey_debounce"), std::vector<std::string>{"hotkey_debounce item=shell"});
}

TEST_F(HotkeyRegistration, CarbonEventsAreMatchedByTheIdHalfAlone) {
    engine->registerItems({rule("shell", "E", {"command"})});
    struct Case {
        HotKeyCenter::Event event;
        HotKeyCenter::Status result;
        bool triggers;
    };
    // The first row has a foreign signature but id 1, and triggers. The second has the right
    // signature but id 7, which no rule was given; it does nothing and still returns noErr. Only
    // an event without an id returns an error. The last two rows carry the valid id with another
    // first number and must not trigger.
    const std::vector<Case> cases = {
        {{5, HotKeyCenter::HotKeyID{fourCharCode("XXXX"), 1}}, HotKeyCenter::noErr, true},
        {{5, HotKeyCenter::HotKeyID{fourCharCode("NUVK"), 7}}, HotKeyCenter::noErr, false},
        {{5, std::nullopt}, HotKeyCenter::eventParameterNotFoundErr, false},
        {{6, HotKeyCenter::HotKeyID{0, 1}}, HotKeyCenter::noErr, false},
        {{9, HotKeyCenter::HotKeyID{0, 1}}, HotKeyCenter::noErr, false},
    };
    std::size_t expectedTriggers = 0;
    for (const Case& c : cases) {
        hotKeys.post(c.event);
        // Triggers arrive through the main queue, so the accepted count is current only after the
        // queue has run.
        time.queue.runReady();
        // Moves past the debounce, which could otherwise hide a press that was matched by mistake.
        time.advance(1);
        EXPECT_EQ(hotKeys.handlerResults().back(), c.result);
        if (c.triggers) ++expectedTriggers;
        EXPECT_EQ(accepted().size(), expectedTriggers);
    }
    EXPECT_EQ(log.of("hotkey_carbon_match"),
              std::vector<std::string>{"hotkey_carbon_match item=shell key=⌘ + E"});
}

TEST_F(HotkeyRegistration, AFailedHandlerInstallationIsOnlyLogged) {
    // The handler is installed while an engine is being built, so the status has to be set between
    // dropping the fixture's engine and making a new one.
    engine.reset();
    hotKeys.setHandlerInstallStatus(-50);
    engine = makeEngine();
    EXPECT_EQ(log.of("hotkey_carbon_handler_failed"),
              std::vector<std::string>{"hotkey_carbon_handler_failed status=-50"});
    engine->registerItems({rule("shell", "E", {"command"})});
    EXPECT_EQ(hotKeys.registrations().size(), 1u);
    // The registration exists and can be pressed, but without a handler the press never becomes a
    // trigger.
    EXPECT_TRUE(pressCarbon(rule("shell", "E", {"command"})));
    EXPECT_TRUE(accepted().empty());
}

TEST_F(HotkeyRegistration, DestroyingTheEngineLeavesNothingBehind) {
    hotKeys.refuse(codeSpace, kCarbonCommand, -1);
    engine->registerItems(
        {openApp("app", "A", {"option"}, "/A.app"), rule("聚焦", "Space", {"command"})});
    ASSERT_EQ(hotKeys.handlerCount(), 1u);
    ASSERT_EQ(taps.liveTaps().size(), 1u);
    // A press already queued when the engine goes must not reach it.
    hotKeys.press(0, kCarbonOption);

    engine.reset();
    // Has to come after the reset: this is the moment at which the press queued above would be
    // delivered.
    time.queue.runReady();
    EXPECT_EQ(hotKeys.handlerCount(), 0u);
    EXPECT_TRUE(hotKeys.registrations().empty());
    EXPECT_TRUE(taps.liveTaps().empty());
    EXPECT_TRUE(taps.taps().back()->isInvalidated());
    EXPECT_TRUE(typeOnTap(rule("聚焦", "Space", {"command"})));
    EXPECT_TRUE(accepted().empty());
}

}  // namespace
}  // namespace nuvek::test
