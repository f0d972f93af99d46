/*
 * Exercises the event tap that serves rules refused by Carbon and watches key releases for
 * open-app rules that Carbon holds. Posting an event returns true when it goes on to the
 * applications and false when it is swallowed, and the tests read this next to the accepted
 * triggers and the log. A match made by the tap triggers at once on the tap's thread, while Carbon
 * presses and notices take effect only after the main queue has run.
 */
#include <gtest/gtest.h>

#include "support/hotkeys/HotkeyEngineFixture.h"

namespace nuvek::test {
namespace {

constexpr std::int64_t codeA = 0;
constexpr std::int64_t spaceKeyCode = 49;

class HotkeyTap : public HotkeyEngineTest {
  protected:
    // A Command-Space rule that Carbon refuses, so the tap serves it.
    void registerSpotlightOnTap(ShortcutAction action = ShortcutAction::showLauncher) {
        hotKeys.refuse(static_cast<std::uint32_t>(spaceKeyCode), kCarbonCommand, -1);
        engine->registerItems({rule("聚焦", "Space", {"command"}, action)});
        // Without a live tap the posted events would simply pass, which looks the same as a rule
        // that did not match.
        ASSERT_EQ(taps.liveTaps().size(), 1u);
    }
};

TEST_F(HotkeyTap, MatchesTheExactModifiersIgnoringCapsLockAndFn) {
    registerSpotlightOnTap();
    struct Case {
        const char* name;
        std::uint64_t flags;
        bool matches;
    };
    // An additional Shift or Option breaks the match, so the modifiers must be equal and not
    // merely included. Caps Lock, fn and the numeric pad flag are left out of the comparison.
    const std::vector<Case> cases = {
        {"command", kQuartzCommand, true},
        {"command shift", kQuartzCommand | kQuartzShift, false},
        {"no modifier", 0, false},
        {"command option", kQuartzCommand | kQuartzOption, false},
        {"command with Caps Lock", kQuartzCommand | kQuartzCapsLock, true},
        {"command with fn", kQuartzCommand | kQuartzFunction, true},
        {"command on the numeric pad", kQuartzCommand | kQuartzNumericPad, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = accepted().size();
        const bool reachedApps = taps.post(keyEvent(EventType::keyDown, spaceKeyCode, c.flags));
        EXPECT_EQ(reachedApps, !c.matches);
        EXPECT_EQ(accepted().size(), before + (c.matches ? 1 : 0));
        // The launcher action still drops a second press after 0.3 s, so without this pause a
        // matching row could fail on the debounce.
        time.advance(1);
    }
    EXPECT_TRUE(taps.post(keyEvent(EventType::keyDown, codeA, kQuartzCommand)));
}

TEST_F(HotkeyTap, AHeldKeyTriggersOnceAndItsRepeatsAreSwallowed) {
    registerSpotlightOnTap();
    EXPECT_FALSE(taps.post(keyEvent(EventType::keyDown, spaceKeyCode, kQuartzCommand)));
    for (int i = 0; i < 3; ++i) {
        time.advance(1);  // well past the debounce: only the repeat mark stops them
        // The last argument marks the event as a repeat. Without it, a press a full second later
        // would be accepted again.
        EXPECT_FALSE(taps.post(keyEvent(EventType::keyDown, spaceKeyCode, kQuartzCommand, 1)));
    }
    EXPECT_EQ(acceptedIDs(), std::vector<std::string>{"聚焦"});
    // The first press and its three repeats: a repeat that got through would reach the application
    // in front.
    EXPECT_EQ(taps.swallowed().size(), 4u);
    EXPECT_EQ(log.of("hotkey_eventtap_autorepeat_ignored").size(), 3u);
    EXPECT_EQ(log.of("hotkey_eventtap_match"),
              std::vector<std::string>{"hotkey_eventtap_match item=聚焦 key=⌘ + Space"});
}

TEST_F(HotkeyTap, TapMatchesTriggerOnTheTapThread) {
    registerSpotlightOnTap();
    taps.post(keyEvent(EventType::keyDown, spaceKeyCode, kQuartzCommand));
    // Read without running the main queue, since the tap does not go through it for a trigger.
    const auto got = accepted();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].onMainThread);
    EXPECT_EQ(log.of("hotkey_eventtap_started"),
              std::vector<std::string>{
                  "hotkey_eventtap_started fallback=1 releaseWatch=0 sessionWatch=false"});
}

TEST_F(HotkeyTap, AHeldOpenAppKeyIsReleasedByWhicheverComesFirst) {
    const ShortcutItem app = openApp("app", "A", {"option"}, "/Applications/A.app");
    engine->registerItems({app});
    const std::uint32_t mods = kCarbonOption;

    // Held: the second press never reaches the trigger, however late it comes.
    hotKeys.press(0, mods);
    time.queue.runReady();
    time.advance(1);
    hotKeys.press(0, mods);
    time.queue.runReady();
    EXPECT_EQ(accepted().size(), 1u);
    EXPECT_EQ(
        log.of("hotkey_carbon_held_repeat_ignored"),
        std::vector<std::string>{"hotkey_carbon_held_repeat_ignored id=1 item=app key=⌥ + A"});

    // The tap sees the key go up first, with any modifiers; Carbon's late release finds nothing.
    EXPECT_TRUE(taps.post(keyEvent(EventType::keyUp, codeA, 0)));
    hotKeys.release(0, mods);
    time.queue.runReady();
    // The clock has not moved since the ignored press at one second. Being accepted here shows
    // that the ignored repeat did not restart the debounce.
    hotKeys.press(0, mods);
    time.queue.runReady();
    EXPECT_EQ(accepted().size(), 2u);

    // Now Carbon's release comes first and the key-up finds nothing.
    hotKeys.release(0, mods);
    time.queue.runReady();
    taps.post(keyEvent(EventType::keyUp, codeA, kQuartzOption));
    // Four release events were sent but two lines are logged: the first of each pair clears the
    // held state and is named as the source.
    EXPECT_EQ(log.of("hotkey_carbon_release"),
              (std::vector<std::string>{
                  "hotkey_carbon_release id=1 item=app key=⌥ + A source=eventtap_keyup",
                  "hotkey_carbon_release id=1 item=app key=⌥ + A source=carbon"}));
    // Another key going up releases nothing.
    hotKeys.press(0, mods);
    time.queue.runReady();
    taps.post(keyEvent(EventType::keyUp, 11, kQuartzOption));
    EXPECT_EQ(log.of("hotkey_carbon_release").size(), 2u);
}

TEST_F(HotkeyTap, ATapTheSystemDisabledIsEnabledAgainWithANotice) {
    registerSpotlightOnTap();
    const auto tap = taps.liveTaps().front();
    // Both reasons take the same path, and each gives its own notice; the two are not merged.
    for (EventType reason : {EventType::tapDisabledByTimeout, EventType::tapDisabledByUserInput}) {
        EXPECT_EQ(tap->disableBySystem(reason), EventTap::Decision::pass);
        EXPECT_TRUE(tap->isEnabled());
    }
    EXPECT_TRUE(notices.empty());  // delivered on the main queue
    time.queue.runReady();
    EXPECT_EQ(notices, (std::vector<std::string>(2, "高级监听已自动恢复。")));
    // Being swallowed shows that the tap matches again, beyond reporting itself as enabled.
    EXPECT_FALSE(taps.post(keyEvent(EventType::keyDown, spaceKeyCode, kQuartzCommand)));
}

TEST_F(HotkeyTap, ARuleWithAModifierWordNoEventCanHoldIsNeverMatched) {
    hotKeys.refuse(static_cast<std::uint32_t>(spaceKeyCode), kCarbonCommand, -1);
    // The unknown word is missing from the Carbon modifiers, which is why the refusal for plain
    // Command applies, and from the displayed text. It still counts for the tap, so Command alone
    // is no match.
    engine->registerItems({rule("odd", "Space", {"command", "hyper"})});
    EXPECT_EQ(engine->failures(), std::vector<std::string>{"odd：⌘ + Space 已改用高级监听。"});
    EXPECT_TRUE(taps.post(keyEvent(EventType::keyDown, spaceKeyCode, kQuartzCommand)));
    EXPECT_TRUE(accepted().empty());
}

TEST(EventTapSignature, SortsTheWordsAfterTheDecimalCode) {
    // Sorting makes the order in which a rule lists its modifiers irrelevant: option, command
    // becomes command+option.
    EXPECT_EQ(HotkeyManager::eventTapSignature(49, {"option", "command"}), "49|command+option");
    // The separator stays even when there are no modifiers.
    EXPECT_EQ(HotkeyManager::eventTapSignature(0, {}), "0|");
}

}  // namespace
}  // namespace nuvek::test
