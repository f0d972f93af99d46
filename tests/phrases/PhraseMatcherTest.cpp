/*
 * Checks the two parts that decide whether typing completes a trigger, without keyboard or model.
 * The buffer takes one character per append and keeps the latest 48; the matcher turns a phrase
 * list into sorted candidates and looks for one that the buffer ends with. A rebuild must come
 * before any match, and the matcher's indexed search is held against its plain walk of the list.
 */
#include <gtest/gtest.h>

#include <random>

#include "phrases/PhraseMatcher.h"
#include "text/TextGraphemes.h"

namespace nuvek::test {
namespace {

PhraseItem item(std::string id, std::string trigger, std::string output = "输出",
                bool enabled = true) {
    return PhraseItem{std::move(id), std::move(trigger), std::move(output), enabled, ""};
}

PhraseTypingBuffer typed(std::u16string_view characters) {
    PhraseTypingBuffer buffer;
    // Appends one code unit at a time, so the text may hold only characters of a single unit. A
    // refused append fails the test.
    for (char16_t c : characters) EXPECT_TRUE(buffer.append(std::u16string_view(&c, 1)));
    return buffer;
}

TEST(PhraseMatcher, TheListHoldsUsablePhrasesLongestFirstInListOrder) {
    TextGraphemes graphemes;
    PhraseMatcher matcher;
    // Phrase 3 is disabled, 4 has no output and 5 has a trigger of blanks only, so these three are
    // dropped. The rest go by length, 5, 3, 3, 2 and 2 characters, with equal lengths in list
    // order.
    matcher.rebuild(
        {item("1", "ab"), item("2", "  XYZ\n"), item("3", "off", "o", false), item("4", "none", ""),
         item("5", " \t "), item("6", "cd"), item("7", "地址e\xCC\x81"), item("8", "blank", " ")},
        graphemes);
    std::vector<std::string> ids;
    for (const auto& candidate : matcher.candidates()) ids.push_back(candidate.phrase.id);
    // "地址é" is three characters of four code units; an output of blanks is an output.
    EXPECT_EQ(ids, (std::vector<std::string>{"8", "2", "7", "1", "6"}));
    // The trigger is stored trimmed and lower-cased, ready to be compared with the buffer.
    EXPECT_EQ(matcher.candidates()[1].trigger, u"xyz");
    EXPECT_EQ(matcher.candidates()[2].characters, 3u);
}

TEST(PhraseTypingBuffer, KeepsTheLastFortyEightCharactersAndMatchesWholeCharacters) {
    PhraseTypingBuffer buffer;
    for (int i = 0; i < 60; ++i) {
        const char16_t c = static_cast<char16_t>(u'a' + i % 26);
        ASSERT_TRUE(buffer.append(std::u16string_view(&c, 1)));
    }
    EXPECT_EQ(buffer.characters(), 48u);
    EXPECT_EQ(buffer.text().front(), u'm');  // the 13th letter typed
    ASSERT_TRUE(buffer.append(u"e\u0301"));
    // The 60th letter typed is "h" (59 % 26 = 7), so the buffer now ends in "h" and the accented
    // e.
    EXPECT_TRUE(buffer.endsWithCharacters(u"he\u0301"));
    EXPECT_FALSE(buffer.endsWithCharacters(u"\u0301"));  // begins inside a character
    // Takes away the letter together with its accent, two code units, and the count falls from 48
    // to 47.
    buffer.removeLast();
    EXPECT_TRUE(buffer.endsWithCharacters(u"h"));
    EXPECT_EQ(buffer.characters(), 47u);
    EXPECT_FALSE(buffer.append(std::u16string(25, u'a')));
}

// The index must always pick what walking the whole list picks: random triggers over a small
// alphabet (so that suffixes collide often, with shared last letters and equal lengths) against
// random typing.
TEST(PhraseMatcher, TheIndexPicksTheWalksWinner) {
    TextGraphemes graphemes;
    // The fixed seed gives the same random numbers on every run, so a failure can be repeated.
    std::mt19937 random(20261217);
    const std::u16string alphabet = u"abcé";
    auto randomText = [&](std::size_t length) {
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
        return text;
    };
    auto utf8 = [](const std::u16string& text) {
        std::string out;
        for (char16_t c : text) {
            if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                // Two bytes are enough for this alphabet: "é", U+00E9, becomes 0xC3 0xA9. A
                // character above U+07FF would need a third.
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return out;
    };
    std::size_t matches = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<PhraseItem> phrases;
        const std::size_t count = 1 + random() % 40;
        for (std::size_t i = 0; i < count; ++i) {
            phrases.push_back(item(std::to_string(i), utf8(randomText(1 + random() % 5)), "o",
                                   random() % 5 != 0));
        }
        PhraseMatcher matcher;
        matcher.rebuild(phrases, graphemes);
        for (int typing = 0; typing < 50; ++typing) {
            const auto buffer = typed(randomText(1 + random() % 8));
            const PhraseCandidate* indexed = matcher.match(buffer);
            // Pointers are compared, not triggers: among duplicates both searches must settle on
            // the same entry. Two null results also count as agreement, which is why the matches
            // are counted.
            ASSERT_EQ(indexed, matcher.matchByWalk(buffer));
            if (indexed) ++matches;
        }
    }
    EXPECT_GT(matches, 1000u);  // the comparison saw many winners, not only misses
}

}  // namespace
}  // namespace nuvek::test
