#include "text/TextCollation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nuvek {
namespace {

std::vector<std::string> sorted(const TextCollation& collation, std::vector<std::string> names) {
    std::stable_sort(names.begin(), names.end(),
                     [&](const auto& a, const auto& b) { return collation.less(a, b); });
    return names;
}

TEST(TextCollationTest, OrdersLettersAsTheLocaleDoesWhateverTheirCase) {
    const std::vector<std::string> names = {"zoo",    "Äpfel", "apple", "Zebra",
                                            "éclair", "Echo",  "banana"};
    const std::vector<std::string> expected = {"Äpfel",  "apple", "banana", "Echo",
                                               "éclair", "Zebra", "zoo"};
    // The C locale means no language chosen: it must not fall back to code-point order, which
    // would put every capital first.
    for (const char* locale : {"en_US", "en_US.UTF-8", "zh_CN", "C", "POSIX", ""}) {
        SCOPED_TRACE(locale);
        EXPECT_EQ(sorted(TextCollation::forLocale(locale), names), expected);
    }
}

TEST(TextCollationTest, ChineseNamesFollowPinyinInAChineseLocale) {
    // Code-point order would be 中 (U+4E2D), 北 (U+5317), 安 (U+5B89); the Chinese order also
    // puts Chinese names before Latin ones.
    const auto collation = TextCollation::forLocale("zh_CN");
    EXPECT_EQ(sorted(collation, {"中文", "北京", "安装", "Zoom"}),
              (std::vector<std::string>{"安装", "北京", "中文", "Zoom"}));
}

TEST(TextCollationTest, CaseAloneIsEqualAccentsAreNot) {
    const auto collation = TextCollation::forLocale("en_US");
    EXPECT_EQ(collation.compare("Safari", "safari"), 0);
    EXPECT_EQ(collation.compare("ＳＡＦＡＲＩ", "safari"), 0);
    EXPECT_LT(collation.compare("resume", "résumé"), 0);
    EXPECT_GT(collation.compare("b", "A"), 0);
    // Equal names keep their given order in a stable sort.
    EXPECT_EQ(sorted(collation, {"notes", "Notes", "NOTES"}),
              (std::vector<std::string>{"notes", "Notes", "NOTES"}));
}

TEST(TextCollationTest, SortKeysOrderAsTheComparisonDoes) {
    for (const char* locale : {"en_US", "zh_CN"}) {
        SCOPED_TRACE(locale);
        const auto collation = TextCollation::forLocale(locale);
        const std::vector<std::string> names = {"zoo",  "Äpfel",     "apple",  "Apple",
                                                "中文", "北京",      "QQ音乐", "😀",
                                                "",     "1Password", "résumé"};
        for (const auto& a : names) {
            for (const auto& b : names) {
                SCOPED_TRACE(a + " / " + b);
                const int byCompare = collation.compare(a, b);
                const int byKey = collation.sortKey(a).compare(collation.sortKey(b));
                EXPECT_EQ(byCompare < 0, byKey < 0);
                EXPECT_EQ(byCompare == 0, byKey == 0);
            }
        }
    }
}

TEST(TextCollationTest, TheFileManagersOrderComparesDigitsByValue) {
    const TextCollation plain = TextCollation::forLocale("en_US");
    const TextCollation numeric = TextCollation::numericForSetting("en_US");
    EXPECT_LT(plain.compare("Cache 10", "Cache 2"), 0);
    EXPECT_GT(numeric.compare("Cache 10", "Cache 2"), 0);
    EXPECT_EQ(numeric.compare("Notes", "notes"), 0);
}

TEST(TextCollationTest, TheEnvironmentsCollationIsUsable) {
    // Whatever locale the machine has, the default collation orders and folds case.
    const TextCollation collation;
    EXPECT_EQ(collation.compare("Safari", "safari"), 0);
    EXPECT_LT(collation.compare("apple", "Zebra"), 0);
}

}  // namespace
}  // namespace nuvek
