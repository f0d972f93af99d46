/*
 * Checks by table how text is folded for matching. normalize drops everything but letters and
 * numbers, folded leaves the rest in place, and words cuts the folded text wherever such a dropped
 * character stands. latinForm writes Chinese as spaced syllables, and initialsOf passes that
 * result to words, so the initials depend on both steps. lowercased is static and changes case
 * alone.
 */
#include "text/TextFolding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nuvek {
namespace {

// One input and its expected result, both UTF-8. The field normalized holds whatever the test at
// hand expects, so it is also the Latin form, the initials or the lowercased text.
struct FoldCase {
    const char* text;
    const char* normalized;
};

TEST(TextFoldingTest, NormalizeFoldsWidthAccentsAndCaseAndKeepsOnlyLettersAndNumbers) {
    const TextFolding folding;
    // Case folding goes further than lowercasing: ß becomes ss, and the last Σ of ΣΊΣΥΦΟΣ becomes
    // σ, not the final form ς. Compatibility forms are taken before symbols are dropped: ™ leaves
    // tm while © and ® leave nothing, and ½ becomes 1, a fraction slash and 2, of which 12
    // remains.
    const FoldCase cases[] = {
        // Plain ASCII, symbols and blanks dropped.
        {"Blue Note Editor", "bluenoteeditor"},
        {"Visual-Studio Code 2", "visualstudiocode2"},
        {"!!! --- ...", ""},
        {"", ""},
        // Full width: letters, digits and the ideographic space.
        {"\xEF\xBC\xB3\xEF\xBD\x81\xEF\xBD\x86\xEF\xBD\x81\xEF\xBD\x92\xEF\xBD\x89", "safari"},
        {"\xEF\xBC\xA1\xEF\xBC\xA2\xE3\x80\x80\xEF\xBC\x91\xEF\xBC\x92", "ab12"},
        // Half-width kana become their ordinary forms.
        {"\xEF\xBD\xB6\xEF\xBE\x80\xEF\xBD\xB6\xEF\xBE\x85", "カタカナ"},
        // Accents, precomposed or decomposed, and a non-ASCII capital.
        {"Café Crème", "cafecreme"},
        {"Cafe\xCC\x81", "cafe"},
        {"ÅNGSTRÖM", "angstrom"},
        {"Straße", "strasse"},
        {"ΣΊΣΥΦΟΣ", "σισυφοσ"},
        // Pinyin tone marks vanish with the other accents.
        {"wēi xìn", "weixin"},
        {"lǜ sè", "luse"},
        // Emoji and symbols go, letters around them stay.
        {"😀 Music 🎵", "music"},
        {"😀🎵❤️", ""},
        {"©®™", "tm"},
        // Mixed scripts: Chinese characters are letters, kept as they are.
        {"QQ音乐 2024", "qq音乐2024"},
        {"微信 WeChat", "微信wechat"},
        {"网易，云音乐！", "网易云音乐"},
        {"Привет Мир", "приветмир"},
        // Numbers of every kind are kept, in their compatibility forms.
        {"Ⅻ ½", "xii12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(folding.normalize(c.text), c.normalized);
    }
}

TEST(TextFoldingTest, FoldedKeepsEverythingItDoesNotFold) {
    const TextFolding folding;
    EXPECT_EQ(folding.folded("Ｃafé, Ｔea!"), "cafe, tea!");
    EXPECT_EQ(folding.folded("Hello 😀 World"), "hello 😀 world");
    // Width folding reaches punctuation too: the full-width brackets come out as ASCII ones, where
    // normalize would drop them.
    EXPECT_EQ(folding.folded("QQ音乐（测试）"), "qq音乐(测试)");
}

TEST(TextFoldingTest, WordsSplitAtEveryCharacterThatIsNeitherLetterNorNumber) {
    const TextFolding folding;
    // Runs of separators, leading and trailing ones included, give no empty words, and text
    // without letters or numbers gives an empty list.
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
        {"Blue Note Editor", {"blue", "note", "editor"}},
        {"  Visual-Studio__Code  ", {"visual", "studio", "code"}},
        {"QQ音乐 (Beta)", {"qq音乐", "beta"}},
        {"😀Music😀Box", {"music", "box"}},
        {"Ｗｅｂ　Ｓｔｏｒｍ", {"web", "storm"}},
        {"Élan·Vital", {"elan", "vital"}},
        {"...", {}},
        {"", {}},
    };
    for (const auto& [text, words] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(folding.words(text), words);
    }
}

std::string initialsOf(const TextFolding& folding, const std::string& text) {
    std::string initials;
    // front() takes one byte and needs a non-empty word, so this suits words that begin with an
    // ASCII letter. "QQ音乐" becomes "QQ yin le", then qq, yin, le, and so "qyl".
    for (const auto& word : folding.words(folding.latinForm(text))) initials += word.front();
    return initials;
}

TEST(TextFoldingTest, LatinFormWritesEachChineseSyllableApartWithoutToneMarks) {
    const TextFolding folding;
    // Only tone marks go here. The two dots of nü belong to the vowel and stay until words folds
    // them away.
    const FoldCase cases[] = {
        {"微信", "wei xin"},
        {"网易云音乐", "wang yi yun yin le"},
        {"QQ音乐", "QQ yin le"},
        {"中文abc中文", "zhong wen abc zhong wen"},
        {"Visual Studio Code", "Visual Studio Code"},
        {"女", "nü"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(folding.latinForm(c.text), c.normalized);
    }
}

TEST(TextFoldingTest, ChineseNamesGiveOneInitialPerSyllable) {
    const TextFolding folding;
    const FoldCase cases[] = {
        {"微信", "wx"},
        {"网易云音乐", "wyyyl"},
        {"QQ音乐", "qyl"},
        {"Blue Note Editor", "bne"},
        {"绿色软件", "lsrj"},
        {"😀", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(initialsOf(folding, c.text), c.normalized);
    }
}

TEST(TextFoldingTest, LowercasedLowersEveryScriptWithoutFoldingAnythingElse) {
    // The lone Σ follows a blank, not a letter, so it lowers to σ rather than to the word-final ς.
    const FoldCase cases[] = {
        {"MixED Case", "mixed case"},
        {"ÄÖÜ", "äöü"},
        {"ΑΒΓ Σ", "αβγ σ"},
        {"ПРИВЕТ", "привет"},
        // Width and accents stay; only case changes. No Turkish rule without a locale.
        {"ＡＢＣ Café", "ａｂｃ café"},
        {"I", "i"},
        {"微信", "微信"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextFolding::lowercased(c.text), c.normalized);
    }
}

}  // namespace
}  // namespace nuvek
