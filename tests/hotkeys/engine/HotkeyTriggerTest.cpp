/*
 * Covers what happens after a hot key has matched: the debounce that drops quick repeats of a
 * rule, and the hold session that decides whether a further open-app press only brings its
 * application forward. Presses go through pressCarbon on a clock moved by hand, and the tests read
 * the accepted triggers, their activateOnly mark and the log. Both mechanisms remember earlier
 * presses, so the time between presses is part of the input. Registering again clears the hold
 * session but keeps the debounce times.
 */
#include <gtest/gtest.h>

#include "support/hotkeys/HotkeyEngineFixture.h"

namespace nuvek::test {
namespace {

using HotkeyTrigger = HotkeyEngineTest;

TEST_F(HotkeyTrigger, DebounceIsPerRuleAndStrictlyLessThanTheInterval) {
    struct Case {
        const char* name;
        ShortcutAction action;
        // Holds one entry fewer than acceptedPresses, because the first press has no gap before
        // it.
        std::vector<std::int64_t> gaps;  // nanoseconds before each press after the first
        std::vector<bool> acceptedPresses;
    };
    // The interval runs from the last accepted press, not from the last press. With gaps of 0.1 s,
    // the press at 0.1 s is dropped, the one at 0.2 s accepted, 0.3 s dropped and 0.4 s accepted.
    // In the boundary rows, 119,999,999 ns is still too early and one nanosecond more is enough.
    const std::vector<Case> cases = {
        {"0.12 s boundary", ShortcutAction::runShell, {119'999'999, 1}, {true, false, true}},
        {"0.1 s then 0.12 s",
         ShortcutAction::openURL,
         {100'000'000, 120'000'000},
         {true, false, true}},
        {"every 0.1 s",
         ShortcutAction::insertText,
         {100'000'000, 100'000'000, 100'000'000, 100'000'000},
         {true, false, true, false, true}},
        {"launcher 0.3 s then 0.35 s",
         ShortcutAction::showLauncher,
         {300'000'000, 50'000'000},
         {true, false, true}},
        {"panel 0.2 s boundary", ShortcutAction::showPanel, {199'999'999, 1}, {true, false, true}},
        {"sleep panel 0.2 s boundary",
         ShortcutAction::showSleepPanel,
         {199'999'999, 1},
         {true, false, true}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own id, because the clock does not move between rows and a reused id
        // would carry over the last trigger time.
        const ShortcutItem item = rule("rule" + std::to_string(n++), "E", {"command"}, c.action);
        engine->registerItems({item});
        std::vector<bool> got;
        for (std::size_t i = 0; i < c.acceptedPresses.size(); ++i) {
            // Whole nanoseconds put a press exactly on the limit or one below it, without rounding
            // of fractional seconds.
            if (i > 0) time.queue.advanceNanos(c.gaps[i - 1]);
            const std::size_t before = accepted().size();
            ASSERT_TRUE(pressCarbon(item));
            // A dropped press still makes pressCarbon return true, so only the growth of the
            // accepted list tells the two apart.
            got.push_back(accepted().size() > before);
        }
        EXPECT_EQ(got, c.acceptedPresses);
    }
}

TEST_F(HotkeyTrigger, DifferentRulesWithinTheIntervalAreBothAccepted) {
    const ShortcutItem a = rule("a", "A", {"command"});
    const ShortcutItem b = rule("b", "B", {"command"});
    engine->registerItems({a, b});
    pressCarbon(a);
    pressCarbon(b);
    time.advance(0.05);
    // The press of b in between does not reset a's time: 0.05 s after its own last trigger, a is
    // still dropped.
    pressCarbon(a);
    EXPECT_EQ(acceptedIDs(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(log.of("hotkey_debounce"), std::vector<std::string>{"hotkey_debounce item=a"});
    // Only accepted presses are logged as triggers, so the dropped one adds no third line.
    EXPECT_EQ(log.of("hotkey_trigger"),
              (std::vector<std::string>{"hotkey_trigger action=runShell item=a",
                                        "hotkey_trigger action=runShell item=b"}));
}

// Open-app rules for the hold-session cases; targets as stored.
const ShortcutItem optionA = openApp("optA", "A", {"option"}, "bundle:com.example.a");
// Its target differs from optionA's as text, and the session treats the two as different
// applications.
const ShortcutItem optionAPath = openApp("optAPath", "P", {"option"}, "/Applications/A.app");
const ShortcutItem optionB = openApp("optB", "B", {"option"}, "bundle:com.example.b");
const ShortcutItem optionC = openApp("optC", "C", {"option"}, "bundle:com.example.c");
const ShortcutItem controlOptionB =
    openApp("ctlOptB", "B", {"control", "option"}, "bundle:com.example.b");
// Lists the same modifiers as controlOptionB in the other order; both must belong to one session.
const ShortcutItem controlOptionC =
    openApp("ctlOptC", "C", {"option", "control"}, "bundle:com.example.c");
// Without modifiers there is nothing to hold, so pressing this ends a running session and starts
// none.
const ShortcutItem bareF5 = openApp("f5", "F5", {}, "bundle:com.example.f");
const ShortcutItem panel = rule("panel", "P", {"command"}, ShortcutAction::showPanel);

TEST_F(HotkeyTrigger, TheHoldSessionBringsFurtherApplicationsForwardOnly) {
    struct Step {
        double after;  // seconds after the previous press
        ShortcutItem item;
        bool activateOnly;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // A press is activate-only when the previous open-app press had the same modifier set, lies at
    // most 1.2 s back and had a different target. In the row where each press renews, C comes 2 s
    // after A but only 1 s after B, so it still counts. The panel neither ends nor joins the
    // session, which leaves B measured from A at 0.6 s.
    const std::vector<Case> cases = {
        {"A then B", {{0, optionA, false}, {0.5, optionB, true}}},
        {"A then A again", {{0, optionA, false}, {0.5, optionA, false}}},
        {"same app by bundle and by path", {{0, optionA, false}, {0.5, optionAPath, true}}},
        {"another modifier set starts over",
         {{0, optionA, false}, {0.5, controlOptionB, false}, {0.5, controlOptionC, true}}},
        {"exactly 1.2 s", {{0, optionA, false}, {1.2, optionB, true}}},
        {"1.3 s", {{0, optionA, false}, {1.3, optionB, false}}},
        {"each press renews", {{0, optionA, false}, {1, optionB, true}, {1, optionC, true}}},
        {"a panel in between changes nothing",
         {{0, optionA, false}, {0.3, panel, false}, {0.3, optionB, true}}},
        {"no modifiers ends it",
         {{0, optionA, false}, {0.3, bareF5, false}, {0.3, optionB, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->registerItems({optionA, optionAPath, optionB, optionC, controlOptionB,
                               controlOptionC, bareF5, panel});  // also clears the session
        // The rows reuse the same rule ids and the debounce times survive a registration, so this
        // gap keeps a row's first press from being dropped.
        time.advance(10);
        std::vector<bool> expected;
        std::vector<bool> got;
        for (const Step& step : c.steps) {
            time.advance(step.after);
            const std::size_t before = accepted().size();
            ASSERT_TRUE(pressCarbon(step.item));
            // If a press were dropped, back() below would read the mark of an earlier trigger.
            ASSERT_EQ(accepted().size(), before + 1);
            expected.push_back(step.activateOnly);
            got.push_back(accepted().back().activateOnly);
        }
        EXPECT_EQ(got, expected);
    }
}

TEST_F(HotkeyTrigger, ActivateOnlyIsLoggedWithThePreviousTarget) {
    engine->registerItems({optionA, controlOptionB, controlOptionC});
    pressCarbon(controlOptionB);
    time.advance(0.5);
    pressCarbon(controlOptionC);
    // The modifiers are logged in sorted order although the pressed rule lists option first.
    EXPECT_EQ(
        log.of("hotkey_openapp_cross_session_activate_only"),
        std::vector<std::string>{"hotkey_openapp_cross_session_activate_only item=ctlOptC "
                                 "modifiers=control+option previousTarget=bundle:com.example.b "
                                 "target=bundle:com.example.c"});
}

TEST_F(HotkeyTrigger, ReleasingAModifierEndsTheSessionAndAnExtraOneKeepsIt) {
    engine->registerItems({optionA, optionB, optionC});  // the tap watches modifier changes
    // Without a live tap the flagsChanged events below would reach nobody, and only time could end
    // the session.
    ASSERT_EQ(taps.liveTaps().size(), 1u);

    pressCarbon(optionA);
    // Option is still down and Shift is added, so the session goes on.
    taps.post(keyEvent(EventType::flagsChanged, 56, kQuartzOption | kQuartzShift));
    time.advance(0.4);
    pressCarbon(optionB);
    EXPECT_TRUE(accepted().back().activateOnly);

    // Option is gone, and Caps Lock does not count as a held modifier. The next press comes 0.4 s
    // after the last one, well within 1.2 s, so only this release can have ended the session.
    taps.post(keyEvent(EventType::flagsChanged, 58, kQuartzCapsLock));
    time.advance(0.4);
    pressCarbon(optionC);
    EXPECT_FALSE(accepted().back().activateOnly);
    EXPECT_EQ(log.of("hotkey_openapp_hold_session_end"),
              std::vector<std::string>{"hotkey_openapp_hold_session_end modifiers=option"});
}

TEST_F(HotkeyTrigger, WithoutTheModifierWatchTheSessionEndsOnlyByTime) {
    // Set before the registration, which then creates no tap, so no modifier changes are seen.
    accessibility.setTrusted(false);
    engine->registerItems({optionA, optionB});
    EXPECT_TRUE(taps.taps().empty());
    pressCarbon(optionA);
    // Stays below the 1.2 s limit, so the session is still open although nobody could notice
    // Option being released.
    time.advance(1.0);
    pressCarbon(optionB);
    EXPECT_TRUE(accepted().back().activateOnly);
}

TEST_F(HotkeyTrigger, RulesRunByHandUseTheStandardContext) {
    EXPECT_FALSE(HotkeyTriggerContext::standard.openAppActivateOnly);
    // A default-built context has to mean a normal opening, the same as the standard one.
    EXPECT_EQ(HotkeyTriggerContext::standard, HotkeyTriggerContext{});
}

TEST_F(HotkeyTrigger, AllowingBrowserCommandWChangesNoMatching) {
    const ShortcutItem a = rule("a", "W", {"command"}, ShortcutAction::closeWindowSmart);
    engine->registerItems({a});
    // Called after the registration and just before the press, which must still reach the
    // Command-W rule.
    engine->allowBrowserCommandWForMoment();
    EXPECT_TRUE(pressCarbon(a));
    EXPECT_EQ(acceptedIDs(), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace nuvek::test
