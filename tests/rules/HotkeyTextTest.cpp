/*
 * Tests how a key combination moves between its forms: typed text, a key with a list of modifier
 * words, display text, signature, and the numeric codes and masks of the event systems.
 * parseHotkeyText accepts loose input and returns modifiers in one canonical order without
 * repeats. displayHotkeyText and hotkeySignature write a combination out, and the round-trip test
 * feeds both back through the parser for the whole key table. The last tests pin the key codes,
 * the modifier bits and the packing of four-character codes.
 */
#include <gtest/gtest.h>

#include <set>

#include "rules/HotkeyText.h"

namespace nuvek {
namespace {

using Words = std::vector<std::string>;

// An empty expected value means the text must be refused as a whole.
struct ParseCase {
    std::string text;
    std::optional<ParsedHotkey> expected;
};

ParsedHotkey hotkey(std::string key, Words words) {
    return {std::move(key), std::move(words)};
}

TEST(HotkeyText, ParsesTypedCombinations) {
    // In the first rows Caps and CL each stand for control plus option, so with the command sign
    // all three modifiers result. An unknown word such as hyper is dropped while a key follows,
    // but a text without exactly one usable key gives nothing.
    const Words cmdCtrlOpt = {"control", "option", "command"};
    const ParseCase cases[] = {
        {"⌃⌥⌘E", hotkey("E", cmdCtrlOpt)},
        {"Caps + ⌘ + E", hotkey("E", cmdCtrlOpt)},
        {"caps cmd e", hotkey("E", cmdCtrlOpt)},
        {"control+option+command+E", hotkey("E", cmdCtrlOpt)},
        {"CL+⌘+F", hotkey("F", cmdCtrlOpt)},
        {"⌘ Space", hotkey("Space", {"command"})},
        {"cmd+space", std::nullopt},
        {"⌘ ,", hotkey(",", {"command"})},
        {"⌃ ⌘ Space", hotkey("Space", {"control", "command"})},
        {"⌘⇧", std::nullopt},
        {"hyper+K", hotkey("K", {})},
        {"⌃ ctrl C", hotkey("C", {"control"})},
        {"", std::nullopt},
        {" \t\n ", std::nullopt},
        // Any Unicode white space separates: ideographic space, no-break space, line breaks.
        {"cmd\u3000shift\u00A0k", hotkey("K", {"shift", "command"})},
        {"Cmd\r\n\tF5", hotkey("F5", {"command"})},
        {"\u2003⌥\u2028Left\u205F", hotkey("Left", {"option"})},
        // Canonical order and no repeats, whatever was typed.
        {"command shift CONTROL alt \\", hotkey("\\", {"control", "option", "shift", "command"})},
        {"alt+opt+⌥+Left", hotkey("Left", {"option"})},
        {"shift ^ =", hotkey("=", {"control", "shift"})},
        // Only single characters are upper-cased; names are case-sensitive.
        {"⌘ q", hotkey("Q", {"command"})},
        {"ctrl+f5", std::nullopt},
        {"ESCAPE", std::nullopt},
        {"Escape", hotkey("Escape", {})},
        {"⌘ é", std::nullopt},
        // The pair words are replaced inside other words too, before splitting.
        {"⌘ Clear", std::nullopt},
        {"Caps", std::nullopt},
        {"⌘+", std::nullopt},
        {"ctrl+Delete", std::nullopt},
        {"opt+F13", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseHotkeyText(c.text), c.expected) << "typed: \"" << c.text << "\"";
    }
}

// A combination is stored as the text shown for it (a captured send-shortcut keeps its display
// text), so every key of the table with any modifiers must read back from both written forms.
TEST(HotkeyText, WrittenTextsReadBackAsTheSameCombination) {
    // All sixteen sets, in canonical order as the parser gives them.
    std::vector<Words> modifierSets;
    // Bit n of the mask selects modifierOrder[n], so mask 5 gives control and shift. Going up
    // through the bits keeps each set in canonical order, which the comparison below relies on.
    for (unsigned mask = 0; mask < 16; ++mask) {
        Words words;
        for (unsigned bit = 0; bit < 4; ++bit) {
            if (mask & (1u << bit)) words.emplace_back(modifierOrder[bit]);
        }
        modifierSets.push_back(std::move(words));
    }
    // 67 keys with 16 modifier sets in two written forms make 2144 texts.
    for (const auto& [name, code] : keyTable()) {
        for (const Words& words : modifierSets) {
            for (const std::string& text :
                 {displayHotkeyText(name, words), hotkeySignature(name, words)}) {
                const auto parsed = parseHotkeyText(text);
                // ASSERT, because the next lines dereference the result.
                ASSERT_TRUE(parsed) << "written: \"" << text << "\"";
                EXPECT_EQ(keyCode(parsed->key), code) << text;
                // The signature lists its words alphabetically and the parser must bring them back
                // to canonical order. Without modifiers it starts with a bare plus, as in "+F5",
                // which must not count as a key.
                EXPECT_EQ(parsed->modifiers, words) << text;
            }
        }
    }
    // Only the exact display spelling stands for the name.
    EXPECT_EQ(parseHotkeyText("⇧ + ⌘ + Esc"), hotkey("Escape", {"shift", "command"}));
    EXPECT_EQ(parseHotkeyText("Esc"), hotkey("Escape", {}));
    for (std::string_view text : {"esc", "ESC", "⌘ Escp", "⌘ Esc2"}) {
        EXPECT_EQ(parseHotkeyText(text), std::nullopt) << text;
    }
}

TEST(HotkeyText, MalformedUtf8NeverMatchesAndNeverCrashes) {
    EXPECT_EQ(parseHotkeyText("\xFF\xFE"), std::nullopt);
    EXPECT_EQ(parseHotkeyText("cmd \xE2\x8C"), std::nullopt);  // cut-off "⌘"
    // The broken bytes form an unknown word, which is dropped like any other, so the K after them
    // still counts.
    EXPECT_EQ(parseHotkeyText("\xC0\xA0 K"), hotkey("K", {}));
}

TEST(HotkeyText, DisplayTextFollowsMembershipNotOrder) {
    struct Case {
        std::string key;
        Words words;
        std::string expected;
    };
    // Caps is shown when control and option are both present, in any order. Two controls do not
    // make the pair, so that row shows a single control sign. Words that are not modifiers, such
    // as hyper, do not appear.
    const Case cases[] = {
        {"Escape", {"shift", "command"}, "⇧ + ⌘ + Esc"},
        {"Left", {"option"}, "⌥ + Left"},
        {"F5", {}, "F5"},
        {"E", {"command", "option", "control"}, "Caps + ⌘ + E"},
        {"E", {"command", "control", "control"}, "⌃ + ⌘ + E"},
        {"K", {"shift", "command", "option", "control"}, "Caps + ⇧ + ⌘ + K"},
        {"A", {"hyper", "shift"}, "⇧ + A"},
        {"`", {"option"}, "⌥ + `"},
    };
    for (const auto& c : cases) EXPECT_EQ(displayHotkeyText(c.key, c.words), c.expected);
}

TEST(HotkeyText, SignatureSortsWordsButKeepsKeyAndRepeats) {
    EXPECT_EQ(hotkeySignature("E", {"command", "control"}),
              hotkeySignature("E", {"control", "command"}));
    EXPECT_NE(hotkeySignature("E", {"command"}), hotkeySignature("e", {"command"}));
    // The words are sorted alphabetically and the key comes last, so the order of the modifiers
    // does not matter when two rules are compared.
    EXPECT_EQ(hotkeySignature("E", {"control", "option", "command"}), "command+control+option+E");
    EXPECT_EQ(hotkeySignature("F5", {}), "+F5");
    // Repeats stay in, so this differs from the signature with one control. Lists from the parser
    // have none.
    EXPECT_EQ(hotkeySignature("E", {"control", "control"}), "control+control+E");
}

TEST(HotkeyText, OnlyFunctionKeysOneToTwelveGoWithoutModifier) {
    // The digits after F are read as a number, so leading zeros do not matter: F01 is 1 and the
    // long form is 12.
    for (std::string_view key : {"F1", "F7", "F12", "F01", "F0000000000000000000000012"}) {
        EXPECT_FALSE(requiresModifier(key)) << key;
    }
    // The digits must be the whole rest of the name, and the number must lie between 1 and 12. The
    // last entry is too large for an integer and has to end up out of range, not wrap around to a
    // valid number.
    for (std::string_view key : {"F0", "F13", "F", "f5", "F+1", "F 1", "F1a", "F-1", "", "A",
                                 "Space", "F99999999999999999999999"}) {
        EXPECT_TRUE(requiresModifier(key)) << key;
    }
    // A different rule from the one above: some named keys may be sent without a modifier too. The
    // spelling must be the table's, so Esc and tab are refused below.
    for (std::string_view key :
         {"Tab", "F7", "Escape", "Return", "Left", "Right", "Up", "Down", "F12"}) {
        EXPECT_TRUE(canUseBareSendShortcut(key)) << key;
    }
    for (std::string_view key : {"A", "Space", "Esc", "tab", "F13", ""}) {
        EXPECT_FALSE(canUseBareSendShortcut(key)) << key;
    }
}

TEST(HotkeyText, KeyTableRoundTripsWithUniqueNamesAndCodes) {
    const auto& table = keyTable();
    ASSERT_EQ(table.size(), 67u);
    std::set<std::string_view> names;
    std::set<std::uint32_t> codes;
    for (const auto& [name, code] : table) {
        names.insert(name);
        codes.insert(code);
        EXPECT_EQ(keyCode(name), code) << name;
        EXPECT_EQ(keyName(code), name) << code;
    }
    // Equal set and table sizes rule out a repeated name or code, without which one direction of
    // the lookup could not be exact.
    EXPECT_EQ(names.size(), 67u);
    EXPECT_EQ(codes.size(), 67u);

    // Fixed samples, because the round trip alone would also pass if the codes were swapped among
    // the keys.
    EXPECT_EQ(keyCode("B"), 11u);
    EXPECT_EQ(keyCode("\\"), 42u);
    EXPECT_EQ(keyCode("Escape"), 53u);
    EXPECT_EQ(keyCode("F1"), 122u);
    EXPECT_EQ(keyCode("F12"), 111u);
    EXPECT_EQ(keyCode("a"), std::nullopt);
    EXPECT_EQ(keyCode("Esc"), std::nullopt);
    EXPECT_EQ(keyName(10), std::nullopt);   // no key between V and B
    EXPECT_EQ(keyName(51), std::nullopt);   // Delete
    EXPECT_EQ(keyName(105), std::nullopt);  // F13
}

TEST(HotkeyText, ModifierMasksOfTheThreeEventSystems) {
    // Caps Lock has a bit in the mask but is not one of the four modifiers, so it gives no word.
    EXPECT_EQ(modifierNames(kQuartzCommand | kQuartzCapsLock | kQuartzShift),
              (Words{"shift", "command"}));
    EXPECT_EQ(modifierNames(kQuartzModifierMask | kQuartzFunction),
              (Words{"control", "option", "shift", "command"}));
    EXPECT_EQ(modifierNames(kQuartzCapsLock | kQuartzNumericPad | kQuartzFunction), Words{});

    // Command 0x100000 and control 0x40000 make 0x140000. The bits are combined with OR: adding
    // the repeated command would give 0x240000. The unknown hyper adds nothing.
    EXPECT_EQ(cgModifiers({"command", "hyper", "command", "control"}), 0x140000u);
    EXPECT_EQ(cgModifiers({"control", "option", "shift", "command"}), kQuartzModifierMask);
    // Option 0x800 and shift 0x200 make 0xA00. "Command" with a capital is not a known word and
    // adds nothing; in lower case it would add 0x100.
    EXPECT_EQ(carbonModifiers({"option", "shift", "option", "Command"}), 0xA00u);
    EXPECT_EQ(carbonModifiers({"control", "option", "shift", "command"}), 0x1B00u);
    EXPECT_EQ(carbonModifiers({}), 0u);
}

TEST(HotkeyText, FourCharCodePacksTheFirstFourScalars) {
    // Each character moves the earlier ones up by 8 bits, so N, U, V, K become 4E, 55, 56, 4B from
    // the top. A fifth character is ignored, and a shorter text is not padded: AB stays 0x4142.
    EXPECT_EQ(fourCharCode("NUVK"), 0x4E55564Bu);
    EXPECT_EQ(fourCharCode("NUVKX"), 0x4E55564Bu);
    EXPECT_EQ(fourCharCode("AB"), 0x4142u);
    EXPECT_EQ(fourCharCode(""), 0u);
    EXPECT_EQ(fourCharCode("é"), 0xE9u);  // the scalar, not its two bytes
}

}  // namespace
}  // namespace nuvek
