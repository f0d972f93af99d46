/*
 * Follows a bundle's translated names from raw bytes to the finished lookup. The parser accepts
 * strings files as text or property lists and gives nothing for a broken one; the chooser picks
 * one of the bundle's languages from the user's list; the environment supplies that list. The last
 * test joins these parts in the bundle reader, using real folders on disk.
 */
#include <gtest/gtest.h>

#include "platform/PlistCodec.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/posix/BundleLocalization.h"
#include "platform/posix/StringsFile.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

using Dictionary = PlistValue::Dictionary;
using namespace std::string_literals;

std::string utf16le(std::u16string_view text) {
    // The byte order mark comes first, then each unit with its low byte first: "微", U+5FAE,
    // becomes 0xAE 0x5F.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST(StringsFile, ReadsBothFormsAndRefusesAHalfReadableOne) {
    const Dictionary names{{"CFBundleName", "微信"}, {"CFBundleDisplayName", "微信 Mac"}};
    // A file with nothing but a comment is an empty dictionary, while one that breaks off gives no
    // value at all, even if a complete pair came first. In the escapes, \U takes four hexadecimal
    // digits and \101 is octal for "A". Two surrogates join into one character; a lone one becomes
    // U+FFFD.
    const struct {
        const char* name;
        std::string bytes;
        std::optional<Dictionary> expected;
    } cases[] = {
        {"text with comments",
         "/* Localized versions of Info.plist keys */\n\"CFBundleName\" = \"微信\";\n"
         "// the Dock's name\nCFBundleDisplayName=\"微信 Mac\" ;",
         names},
        {"UTF-16 with its mark",
         utf16le(u"\"CFBundleName\" = \"微信\";\"CFBundleDisplayName\" = \"微信 Mac\";"), names},
        {"UTF-8 mark and braces",
         "\xEF\xBB\xBF{ \"CFBundleName\" = \"微信\"; \"CFBundleDisplayName\" = \"微信 Mac\"; }",
         names},
        {"escapes", R"("a" = "\"q\"\n\\\U5FAE\U4FE1\101"; "e" = "\UD83D\UDE00";)",
         Dictionary{{"a", "\"q\"\n\\微信A"}, {"e", "😀"}}},
        {"a lone surrogate", R"("a" = "\UD83Dx";)", Dictionary{{"a", "\xEF\xBF\xBDx"}}},
        {"empty", "  /* nothing */ ", Dictionary{}},
        {"XML property list", xmlPropertyList(PlistValue(names)), names},
        {"binary property list", *encodePropertyList(PlistValue(names), PlistFormat::binary),
         names},
        {"no semicolon", "\"a\" = \"b\"", std::nullopt},
        {"open quote", "\"a\" = \"b;", std::nullopt},
        {"open comment", "\"a\" = \"b\"; /* ", std::nullopt},
        {"no value", "\"a\" = ;", std::nullopt},
        {"open brace", "{ \"a\" = \"b\";", std::nullopt},
        {"a property list that is a list", xmlPropertyList(PlistValue(PlistValue::Array{1})),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseStringsFile(c.bytes), c.expected);
    }
}

TEST(BundleLocalization, TakesTheFirstLanguageTheBundleHasElseItsDevelopmentRegion) {
    // "Base" is offered but never chosen, not even when "base" is asked for, since it names no
    // language.
    const std::vector<std::string> offered{"Base", "en", "zh-Hans", "zh_TW", "ja"};
    // For Chinese the script decides: zh_CN and plain zh lead to zh-Hans, zh_HK to zh_TW. A
    // language that is not offered is passed over, as "fr" is before "ja_JP", and the region comes
    // last, where "English" stands for "en".
    const struct {
        std::vector<std::string> languages;
        std::string region;
        std::optional<std::string> chosen;
    } cases[] = {
        {{"zh_CN"}, "en", "zh-Hans"}, {{"zh-TW"}, "en", "zh_TW"},   {{"zh_HK"}, "en", "zh_TW"},
        {{"zh"}, "en", "zh-Hans"},    {{"en_US"}, "ja", "en"},      {{"fr", "ja_JP"}, "en", "ja"},
        {{"fr"}, "English", "en"},    {{"fr"}, "de", std::nullopt}, {{}, "zh_CN", "zh-Hans"},
        {{"base"}, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.languages) + " " + c.region);
        EXPECT_EQ(chooseLocalization(offered, c.languages, c.region), c.chosen);
    }
    EXPECT_EQ(chooseLocalization({"zh-Hant"}, {"zh_CN"}, ""), std::nullopt)
        << "the other script is no translation for this reader";
}

TEST(BundleLocalization, ReadsTheUsersLanguagesFromTheEnvironment) {
    // Lets a map stand in for the process's environment, so the result does not depend on the
    // machine running the test.
    const auto from = [](std::map<std::string, std::string> variables) {
        return preferredLanguages(
            [variables](const std::string& name) -> std::optional<std::string> {
                auto found = variables.find(name);
                if (found == variables.end()) return std::nullopt;
                return found->second;
            });
    };
    EXPECT_EQ(from({{"LANG", "zh_CN.UTF-8"}}), std::vector<std::string>{"zh_CN"});
    // LANGUAGE comes first, its empty and repeated entries dropped. LC_ALL follows without its
    // "@euro", and because it is set LANG is not used.
    EXPECT_EQ(from({{"LANGUAGE", "zh_TW:en::zh_TW"}, {"LC_ALL", "de_DE@euro"}, {"LANG", "fr"}}),
              (std::vector<std::string>{"zh_TW", "en", "de_DE"}));
    // The C locale names no language, so the list is empty.
    EXPECT_EQ(from({{"LANG", "C.UTF-8"}}), std::vector<std::string>{});
    // An empty LC_ALL counts as unset and lets LC_MESSAGES through.
    EXPECT_EQ(from({{"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP.UTF-8"}}),
              std::vector<std::string>{"ja_JP"});
}

TEST(BundleLocalization, TheReaderGivesTheChosenLanguagesInformation) {
    test::TemporaryFolder folder;
    const auto url = folder.path() / "WeChat.app";
    const Dictionary info{{"CFBundleName", "WeChat"}, {"CFBundleDevelopmentRegion", "en"}};
    test::writeTextFile(url / "Contents" / "Info.plist", xmlPropertyList(PlistValue(info)));
    const auto resources = url / "Contents" / "Resources";
    // The folder is named zh_CN while the lookup below asks for zh-Hans, so only matching by
    // script finds it.
    test::writeTextFile(resources / "zh_CN.lproj" / "InfoPlist.strings",
                        utf16le(u"CFBundleDisplayName = \"微信\";"));
    test::writeTextFile(resources / "en.lproj" / "InfoPlist.strings",
                        xmlPropertyList(PlistValue(Dictionary{{"CFBundleDisplayName", "WeChat"}})));
    test::writeTextFile(resources / "ja.lproj" / "InfoPlist.strings", "\"broken = ;");

    EXPECT_EQ(readApplicationBundle(url, {"zh-Hans"})->localizedString("CFBundleDisplayName"),
              "微信");
    EXPECT_EQ(readApplicationBundle(url, {"fr"})->localizedString("CFBundleDisplayName"), "WeChat")
        << "the development region";
    // The Japanese file is chosen and then cannot be parsed. The English one is not used in its
    // place, and the untranslated information stays complete.
    const auto broken = ApplicationBundleFileReader({"ja"}).read(url);
    EXPECT_TRUE(broken->localizedInfo.empty());
    EXPECT_EQ(broken->info, info);
}

}  // namespace
}  // namespace nuvek
