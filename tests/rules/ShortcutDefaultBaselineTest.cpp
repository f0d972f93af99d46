/*
 * Runs migrateLegacyDefaults over small rule lists and checks both of its results: the list edited
 * in place and the returned flag saying whether anything changed. The builders supply old built-in
 * rules, and changed() alters one field to make a near miss that has to stay as it is. Three
 * migrations are covered: the armory rule is removed, the panel rule gets a new key, and the
 * launcher rule gets a settled scope and note. The stored baseline version is tested separately,
 * against an in-memory defaults store.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/sim/MemoryUserDefaults.h"
#include "platform/sim/SequentialUuidSource.h"
#include "rules/DefaultShortcuts.h"
#include "rules/ShortcutDefaultBaseline.h"

namespace nuvek {
namespace {

using Baseline = ShortcutDefaultBaseline;

// The removal test passes these modifiers both in this order and reordered with "control" twice,
// and both forms are removed. Order and repeats therefore do not count in the match.
ShortcutItem armoryRule() {
    return {"A1",
            "打开 nuvek 军火库",
            "全部应用",
            "J",
            {"control", "option", "command"},
            ShortcutAction::openURL,
            "https://nuvek.vorn.cn/setup/",
            true,
            "旧说明"};
}

// The modifiers stand in another order than in the migrated rule. Vector comparison respects
// order, so the migration has to write the list anew and not just swap the key.
ShortcutItem oldPanelRule() {
    return {"P1",
            "打开快捷键面板",
            "全部应用",
            "K",
            {"command", "option", "control"},
            ShortcutAction::showPanel,
            "",
            true,
            "旧说明"};
}

// Scope and note are parameters because they are the two fields the launcher migration settles;
// the other fields stay fixed so that the rule is recognised.
ShortcutItem launcherRule(std::string scope, std::string note) {
    return {"L1",
            "打开 App 启动器",
            std::move(scope),
            "Space",
            {"command"},
            ShortcutAction::showLauncher,
            "",
            true,
            std::move(note)};
}

// Takes the rule by value, so the callback edits a private copy and the caller's rule stays as it
// was.
ShortcutItem changed(ShortcutItem item, const std::function<void(ShortcutItem&)>& change) {
    change(item);
    return item;
}

TEST(ShortcutDefaultBaseline, StoredVersionReadsMissingAndMistypedAsZero) {
    MemoryUserDefaults defaults;
    EXPECT_EQ(Baseline::storedVersion(defaults), 0);
    // Text is not converted: "2" looks like the current version but still reads as 0, the same as
    // a missing entry.
    defaults.set(Baseline::versionDefaultsKey, PlistValue("2"));
    EXPECT_EQ(Baseline::storedVersion(defaults), 0);
    Baseline::recordCurrentVersion(defaults);
    EXPECT_EQ(Baseline::storedVersion(defaults), 2);
    // The key is spelled out here instead of taken from the constant. Renaming the constant's
    // value would make versions already stored read as 0, and this line catches that.
    EXPECT_EQ(defaults.object("shortcutDefaultBaselineVersionV1"), PlistValue(2));
}

TEST(ShortcutDefaultBaseline, ArmoryRuleIsRemovedOnlyWhenExactAndEnabled) {
    // Each entry differs from the armory rule in one field, so a failure points at the comparison
    // of that field. Case, a trailing slash and the URL scheme all count.
    const ShortcutItem lookalikes[] = {
        changed(armoryRule(), [](auto& r) { r.scope = "常用脚本"; }),
        changed(armoryRule(), [](auto& r) { r.key = "j"; }),
        changed(armoryRule(),
                [](auto& r) {
                    // One modifier too few here and one too many in the next entry: neither a
                    // subset nor a superset may match.
                    r.modifiers = {"control", "option"};
                }),
        changed(armoryRule(), [](auto& r) { r.modifiers.push_back("shift"); }),
        changed(armoryRule(), [](auto& r) { r.action = ShortcutAction::openApp; }),
        changed(armoryRule(), [](auto& r) { r.target = "https://nuvek.vorn.cn/setup"; }),
        changed(armoryRule(), [](auto& r) { r.target = "http://nuvek.vorn.cn/setup/"; }),
        changed(armoryRule(), [](auto& r) { r.name = "打开 Nuvek 军火库"; }),
        changed(armoryRule(), [](auto& r) { r.enabled = false; }),
    };
    for (const auto& lookalike : lookalikes) {
        std::vector<ShortcutItem> items = {lookalike};
        EXPECT_FALSE(Baseline::migrateLegacyDefaults(items));
        EXPECT_EQ(items, std::vector<ShortcutItem>{lookalike});
    }

    // This launcher rule is already settled, so the migration has nothing to do to it. With an old
    // scope or note it would be rewritten, and the final comparison with "other" would fail.
    const ShortcutItem other = launcherRule("常用脚本", "⌘ Space：打开云杉启动器。");
    std::vector<ShortcutItem> items = {
        armoryRule(), other, changed(armoryRule(), [](auto& r) {
            // Four entries reduce to the three distinct modifiers of the armory rule, so this copy
            // goes too. Both the first and the last element are removed around the survivor.
            r.modifiers = {"command", "control", "option", "control"};
        })};
    EXPECT_TRUE(Baseline::migrateLegacyDefaults(items));
    EXPECT_EQ(items, std::vector<ShortcutItem>{other});
}

TEST(ShortcutDefaultBaseline, OldPanelRuleMovesToItsNewCombination) {
    std::vector<ShortcutItem> items = {oldPanelRule()};
    EXPECT_TRUE(Baseline::migrateLegacyDefaults(items));
    // Key, modifier order and note change; id, name, scope, action, target and enabled state are
    // carried over from the old rule.
    const ShortcutItem expected = {"P1",
                                   "打开快捷键面板",
                                   "全部应用",
                                   "E",
                                   {"control", "option", "command"},
                                   ShortcutAction::showPanel,
                                   "",
                                   true,
                                   "随时调出本工具。"};
    EXPECT_EQ(items, std::vector<ShortcutItem>{expected});

    // A filled target, a disabled rule, or command and option without control each mark a rule as
    // no longer the old default, and it is left alone.
    for (const auto& kept : {changed(oldPanelRule(), [](auto& r) { r.target = "x"; }),
                             changed(oldPanelRule(), [](auto& r) { r.enabled = false; }),
                             changed(oldPanelRule(), [](auto& r) { r.modifiers.pop_back(); })}) {
        std::vector<ShortcutItem> one = {kept};
        EXPECT_FALSE(Baseline::migrateLegacyDefaults(one));
        EXPECT_EQ(one.front(), kept);
    }
}

TEST(ShortcutDefaultBaseline, LauncherScopeAndNoteAreSettledTogether) {
    const ShortcutItem settled = launcherRule("常用脚本", "⌘ Space：打开云杉启动器。");
    std::vector<ShortcutItem> items = {settled};
    // False for a settled rule means that a second run changes nothing and reports nothing to
    // save.
    EXPECT_FALSE(Baseline::migrateLegacyDefaults(items));

    // One differing field is enough: the first rule has just the old scope, the second just
    // another note. Both end up equal to the settled rule, so a differing note is overwritten.
    for (const auto& old : {launcherRule("全部应用", "⌘ Space：打开云杉启动器。"),
                            launcherRule("常用脚本", "我的说明")}) {
        std::vector<ShortcutItem> one = {old};
        EXPECT_TRUE(Baseline::migrateLegacyDefaults(one));
        EXPECT_EQ(one.front(), settled);
    }

    // Scope and note are both unsettled here, so each rule would be migrated but for the one field
    // changed in it.
    const ShortcutItem userChanged[] = {
        changed(launcherRule("全部应用", ""), [](auto& r) { r.enabled = false; }),
        changed(launcherRule("全部应用", ""), [](auto& r) { r.modifiers = {"option"}; }),
        changed(launcherRule("全部应用", ""), [](auto& r) { r.target = "x"; }),
    };
    for (const auto& rule : userChanged) {
        std::vector<ShortcutItem> one = {rule};
        EXPECT_FALSE(Baseline::migrateLegacyDefaults(one));
        EXPECT_EQ(one.front(), rule);
    }
}

TEST(ShortcutDefaultBaseline, CurrentBuiltInRulesNeedNoMigration) {
    SequentialUuidSource ids;
    auto items = defaultShortcuts(ids, "/home/u");
    // The copy must be taken first because the migration edits the list in place. If a current
    // built-in rule matched an old form, a fresh list would be altered at once.
    const auto before = items;
    EXPECT_FALSE(Baseline::migrateLegacyDefaults(items));
    EXPECT_EQ(items, before);
}

}  // namespace
}  // namespace nuvek
