/*
 * Checks text measured in characters as a reader sees them, not in UTF-16 units, along with
 * lowering, trimming and conversion from UTF-8. Counting needs a TextGraphemes object; the other
 * operations are static and keep no state between calls.
 */
#include <gtest/gtest.h>

#include <array>

#include "text/TextGraphemes.h"

namespace nuvek {
namespace {

TEST(TextGraphemes, CountsCharactersAsTheyAreSeen) {
    TextGraphemes graphemes;
    // The thumb with its skin tone and the flag are each four UTF-16 units long, yet count as one
    // character.
    const struct {
        std::u16string text;
        std::size_t characters;
    } cases[] = {
        {u"", 0},
        {u"ppdz", 4},
        {u"e\u0301", 1},               // a letter and a combining mark
        {u"\r\n", 1},                  // one line break
        {u"\U0001F44D\U0001F3FD", 1},  // a thumb with a skin tone
        {u"\U0001F1E8\U0001F1F3", 1},  // a flag
        {u"地址", 2},
        {std::u16string(1, char16_t(0xD83D)), 1},  // a lone surrogate is still something typed
    };
    for (const auto& c : cases) EXPECT_EQ(graphemes.count(c.text), c.characters);
    EXPECT_TRUE(graphemes.isSingleCharacter(u"e\u0301"));
    EXPECT_TRUE(graphemes.isSingleCharacter(u"\U0001F44D\U0001F3FD"));
    EXPECT_FALSE(graphemes.isSingleCharacter(u"ab"));
    EXPECT_FALSE(graphemes.isSingleCharacter(u""));
}

TEST(TextGraphemes, LowerCasesAndTellsLettersAndDigits) {
    // One buffer serves all the cases and is not cleared between them, so only the first *length
    // units belong to the current result. Lowering can lengthen text: U+0130 is one unit and
    // becomes two. ABCDE needs five units where four fit, which gives nullopt.
    std::array<char16_t, 4> out{};
    const struct {
        std::u16string text;
        std::optional<std::u16string> lowered;
        bool alphanumeric;
    } cases[] = {
        {u"A", u"a", true},
        {u"\u00C9", u"\u00E9", true},
        {u"\u0130", u"i\u0307", true},
        {u"7", u"7", true},
        {u"\u4E2D", u"\u4E2D", true},
        {u"\u0301", u"\u0301", true},
        {u"-", u"-", false},
        {u" ", u" ", false},
        {u"\u2460", u"\u2460", true},
        {u"ABCDE", std::nullopt, true},  // does not fit
    };
    for (const auto& c : cases) {
        const auto length = TextGraphemes::lowercaseInto(c.text, out);
        // Stops the test on a mismatch, so that c.lowered holds a value whenever length does.
        ASSERT_EQ(length.has_value(), c.lowered.has_value());
        if (length) {
            EXPECT_EQ(std::u16string(out.data(), *length), *c.lowered);
        }
        EXPECT_EQ(TextGraphemes::hasAlphanumeric(c.text), c.alphanumeric);
    }
}

TEST(TextGraphemes, TrimsUnicodeWhiteSpaceAtBothEnds) {
    // The ideographic space and the no-break space are trimmed like ASCII blanks, while the blank
    // inside the text stays.
    EXPECT_EQ(TextGraphemes::trimmedWhitespace(" \t\n\u3000 ab c\u00A0\r\n"), "ab c");
    EXPECT_EQ(TextGraphemes::trimmedWhitespace("  "), "");
    // Plain ASCII takes a shorter road to the same result.
    EXPECT_EQ(TextGraphemes::trimmedWhitespace("  a b  "), "a b");
    EXPECT_EQ(TextGraphemes::trimmedWhitespace(""), "");
    EXPECT_EQ(TextGraphemes::trimmedWhitespace("\tx\f"), "x");
    EXPECT_EQ(TextGraphemes::trimmedWhitespace("x"), "x");
    EXPECT_EQ(TextGraphemes::utf16("地址é"), u"地址é");
    EXPECT_EQ(TextGraphemes::utf16("a;\t~"), u"a;\t~");
}

}  // namespace
}  // namespace nuvek
