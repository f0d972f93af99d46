/*
 * Checks the rule list a new user starts with: two core rules followed by the 25 common templates.
 * Each test takes ids from a SequentialUuidSource, so two lists differ in their ids and have to be
 * compared after the id is copied across. The later tests look at the content: key names, unique
 * combinations among the enabled rules, and targets that other parsers must be able to read.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/sim/SequentialUuidSource.h"
#include "rules/DefaultShortcuts.h"
#include "rules/HotkeyText.h"
#include "rules/WindowPreset.h"

namespace nuvek {
namespace {

// Holds a space and non-ASCII letters, so a home path put into a file URL without percent-encoding
// would show.
const std::filesystem::path kHome = "/home/测试 用户";

TEST(DefaultShortcuts, TwoCallsDifferOnlyInFreshIds) {
    SequentialUuidSource ids;
    auto first = defaultShortcuts(ids, kHome);
    auto second = defaultShortcuts(ids, kHome);
    ASSERT_EQ(first.size(), 27u);
    ASSERT_EQ(second.size(), 27u);

    std::set<std::string> seen;
    for (std::size_t i = 0; i < first.size(); ++i) {
        seen.insert(first[i].id);
        seen.insert(second[i].id);
        EXPECT_NE(first[i], second[i]);
        // Has to follow the inserts and the inequality check, which need the second call's own id.
        // With the id copied, any difference left is in the content.
        second[i].id = first[i].id;
        EXPECT_EQ(first[i], second[i]) << first[i].name;
    }
    // Two lists of 27 rules give 54 ids, so none is used twice, within a list or between the two.
    EXPECT_EQ(seen.size(), 54u);
}

TEST(DefaultShortcuts, CoreRulesComeFirstThenTheTemplatesInOrder) {
    SequentialUuidSource ids;
    const auto defaults = defaultShortcuts(ids, kHome);
    const auto templates = commonShortcutTemplates(ids, kHome);
    ASSERT_EQ(templates.size(), 25u);

    EXPECT_EQ(defaults[0].name, "打开快捷键面板");
    EXPECT_EQ(defaults[0].action, ShortcutAction::showPanel);
    EXPECT_EQ(defaults[0].displayHotkey(), "Caps + ⌘ + E");
    EXPECT_EQ(defaults[1].name, "打开 App 启动器");
    EXPECT_EQ(defaults[1].modifiers, std::vector<std::string>{"command"});
    EXPECT_EQ(defaults[1].note, "⌘ Space：打开云杉启动器。");
    for (std::size_t i = 0; i < templates.size(); ++i) {
        // Templates start at index 2, after the core rules: 2 + 25 = 27. Both lists drew from the
        // same id source, so the id is copied before comparing.
        auto fromDefaults = defaults[i + 2];
        fromDefaults.id = templates[i].id;
        EXPECT_EQ(fromDefaults, templates[i]);
    }
}

TEST(DefaultShortcuts, EnabledRulesNeverShareACombination) {
    SequentialUuidSource ids;
    const auto defaults = defaultShortcuts(ids, kHome);
    std::set<std::string> signatures;
    std::vector<std::string> disabled;
    for (const auto& rule : defaults) {
        EXPECT_TRUE(keyCode(rule.key)) << rule.name;
        EXPECT_FALSE(isPluginShortcut(rule)) << rule.name;
        // A disabled rule may reuse a combination, so it is left out of the signatures. Its name
        // is kept, so switching a default on or off has to be a deliberate change here too.
        if (!rule.enabled) {
            disabled.push_back(rule.name);
            continue;
        }
        // insert reports false when the signature is already in the set, which is how a clash
        // between two enabled rules shows.
        EXPECT_TRUE(signatures.insert(hotkeySignature(rule.key, rule.modifiers)).second)
            << rule.name;
    }
    EXPECT_EQ(disabled, (std::vector<std::string>{"退出当前 App", "短语示例"}));
}

TEST(DefaultShortcuts, TargetsThatMustBeExact) {
    SequentialUuidSource ids;
    const auto templates = commonShortcutTemplates(ids, kHome);
    EXPECT_EQ(
        templates[12].note,
        "Caps + ⌘ + F：调用绿色按钮里的“全屏幕 → 整个屏幕”，按一下进入原生全屏，再按一下退出。");
    // Each UTF-8 byte outside the plain set is encoded by itself: the first character of the
    // folder becomes %E6%B5%8B and the space %20.
    EXPECT_EQ(templates[18].target,
              "file:///home/%E6%B5%8B%E8%AF%95%20%E7%94%A8%E6%88%B7/nuvek-tasks.html");
    EXPECT_EQ(templates[21].target, "osascript -e 'tell application \"System Events\" to sleep'");
    // Targets are plain strings, so a misspelt preset or key combination would compile and fail
    // only when the rule is used.
    for (const auto& rule : templates) {
        if (rule.action == ShortcutAction::windowPreset) {
            EXPECT_TRUE(windowPresetFromRaw(rule.target)) << rule.name;
        }
        if (rule.action == ShortcutAction::sendShortcut) {
            EXPECT_TRUE(parseHotkeyText(rule.target)) << rule.name;
        }
    }
}

}  // namespace
}  // namespace nuvek
