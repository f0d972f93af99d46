/*
 * Drives the launcher's hot key commands on an AppModel and reads back what they leave: the rules,
 * the selection, the recording, the status text and the saved rule file. A launcher application
 * has no hot key of its own; the model finds the open-app rules whose target leads to it, whether
 * by identifier, path or name. Creating adds such a rule or reopens an existing one and starts a
 * recording, and the recorded key then switches the rule on. Removing deletes the matching rules
 * and ends a recording that belonged to one of them. The tables name rules by the ids makeRule
 * gives them, "id-" followed by the rule's name.
 */
#include "rules/DeletedShortcutNames.h"
#include "support/launcher/CataloguedApp.h"
#include "support/model/DispatchAccess.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

using Access = AppModelTestAccess;

// The modifiers a newly created rule starts with, and those held in the simulated key presses
// below.
const std::vector<std::string> kControlOption{"control", "option"};

template <typename... Rule>
std::vector<ShortcutItem> rulesOf(Rule... rules) {
    return {std::move(rules)...};
}
// Called without arguments it gives an empty list, which the rows that remove nothing rely on.
template <typename... ID>
std::vector<std::string> idsOf(ID... ids) {
    return {std::string(ids)...};
}

class LauncherShortcutsTest : public DispatchFixture {
  protected:
    // The bundles have to be on disk before a case runs: a rule that targets jiaPath is expected
    // to meet the same application as one that targets "bundle:com.example.a".
    void SetUp() override {
        jiaPath = installApp(paths.applications, "甲.app", "com.example.a").string();
        // Installed, but not in the launcher's catalogue.
        installApp(paths.applications, "乙.app", "com.example.b");
        // A bundle without an identifier: its path never normalises.
        dingPath = makeBundle(paths.applications, "丁.app", {{"CFBundleName", "丁"}}).string();
    }

    static LauncherApp catalogued(std::string name, std::string bundleID, std::string path) {
        return cataloguedApp(std::move(name), std::move(bundleID), std::move(path));
    }
    // Built on each call, since the paths are known only once SetUp has run.
    LauncherApp jia() const { return catalogued("甲", "com.example.a", jiaPath); }
    LauncherApp ding() const { return catalogued("丁", "", dingPath); }

    // The modifier is the same for each of these rules, so two rules of one case need different
    // keys to keep their hot keys apart. Scope and enabled are set afterwards because they decide
    // which commands touch the rule.
    static ShortcutItem openRule(std::string name, std::string key, std::string target,
                                 std::string scope = "App", bool enabled = true) {
        ShortcutItem rule = makeRule(std::move(name), std::move(key), {"option"},
                                     ShortcutAction::openApp, std::move(target));
        rule.scope = std::move(scope);
        rule.enabled = enabled;
        return rule;
    }
    // Keeps the order of the model's list, so comparing the result also checks that the remaining
    // rules were not rearranged.
    std::vector<std::string> ids() {
        std::vector<std::string> list;
        for (const auto& rule : *model().items) list.push_back(rule.id);
        return list;
    }

    // A rule of another kind that every case keeps.
    ShortcutItem web = makeRule("网页", "W", {"option"}, ShortcutAction::openURL, "https://a.cn");
    std::string jiaPath;
    std::string dingPath;
};

// What the launcher shows for an application, whether a recording of the case's first rule
// counts as the application's, and what removing its hot key does.
TEST_F(LauncherShortcutsTest, RulesMeetApplicationsByTheirCanonicalTarget) {
    struct Case {
        const char* what;
        // Empty when the launcher shows no hot key for the application, even if a rule for it
        // exists.
        std::optional<std::string> shownID;
        // Counts applications and not rules: two enabled rules for 甲 give 1, one rule each for 甲
        // and 乙 gives 2.
        std::size_t count;
        // Independent of shownID: a disabled rule is not shown, yet recording it still counts as
        // recording for its application.
        bool recordingShown;
        std::string removeStatus;
        std::vector<ShortcutItem> rules;  // the first one is recorded
        std::vector<std::string> removedIDs;
        bool forDing = false;  // else the application 甲
    };
    const std::string removed = "已移除 甲 的快捷键。";
    const std::string none = "甲 没有已设置的快捷键。";
    // Two rows depend on trimming. The scope " 短语\n" must be taken as the excluded module 短语, and
    // the target " 甲 " must find the application by its name. In the row for 乙 the first rule, the
    // recorded one, belongs to 乙, so 甲 does not appear to be recording although its own rule is
    // shown.
    const std::vector<Case> cases{
        {"the first enabled rule of an application wins; removing takes both", "id-打开 甲", 1,
         true, removed,
         rulesOf(openRule("打开 甲", "J", jiaPath),
                 openRule("甲 备用", "K", "bundle:com.example.a")),
         idsOf("id-打开 甲", "id-甲 备用")},
        {"a disabled rule is not shown but is removed", std::nullopt, 0, true, removed,
         rulesOf(openRule("甲", "J", "bundle:com.example.a", "App", false)), idsOf("id-甲")},
        {"a system-settings rule is shown and counted but never removed", "id-甲", 1, true, none,
         rulesOf(openRule("甲", "J", "bundle:com.example.a", "系统设置")), idsOf()},
        {"rules of the excluded modules are left alone", "id-甲", 1, true, none,
         rulesOf(openRule("甲", "J", "bundle:com.example.a", " 短语\n"),
                 openRule("甲2", "K", "bundle:com.example.a", "窗口", false)),
         idsOf()},
        {"a bare prefix names no application", std::nullopt, 0, false, none,
         rulesOf(openRule("甲", "J", "bundle:")), idsOf()},
        {"a name target and a padded identifier meet the bundle", "id-甲", 1, true, removed,
         rulesOf(openRule("甲", "J", " 甲 "), openRule("甲2", "K", "bundle: com.example.a ")),
         idsOf("id-甲", "id-甲2")},
        {"applications outside the catalogue count as well", "id-甲", 2, false, removed,
         rulesOf(openRule("乙", "J", "bundle:com.example.b"),
                 openRule("甲", "K", "bundle:com.example.a")),
         idsOf("id-甲")},
        {"an application without an identifier has no hot key to show or remove", std::nullopt, 0,
         true, "丁 没有已设置的快捷键。", rulesOf(openRule("丁", "J", dingPath)), idsOf(), true},
        {"only open-app rules count", std::nullopt, 0, false, none,
         rulesOf(makeRule("甲", "J", {"option"}, ShortcutAction::openURL, "bundle:com.example.a")),
         idsOf()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The web rule comes first in each list, so a removal that takes too much shows up in the
        // ids at the end.
        std::vector<ShortcutItem> rules{web};
        rules.insert(rules.end(), row.rules.begin(), row.rules.end());
        AppModel& m = modelWith(rules);
        const LauncherApp app = row.forDing ? ding() : jia();

        const auto shown = m.launcherShortcut(app);
        // Stops the test on a mismatch, because the lookup below dereferences shownID.
        ASSERT_EQ(shown.has_value(), row.shownID.has_value());
        if (shown) {
            const auto rule = std::find_if(rules.begin(), rules.end(),
                                           [&](const auto& r) { return r.id == *row.shownID; });
            EXPECT_EQ(*shown, (LauncherAppShortcut{rule->id, rule->name, rule->displayHotkey()}));
        }
        EXPECT_EQ(m.launcherShortcutCount(), row.count);

        EXPECT_FALSE(m.isRecordingLauncherShortcut(app));
        // Started before the removal so that its effect on a running recording can be seen
        // afterwards.
        m.startRecording(row.rules.front().id);
        EXPECT_EQ(m.isRecordingLauncherShortcut(app), row.recordingShown);

        // The expected list is the case's rules in their order, web included, less the ids the row
        // says are removed.
        std::vector<std::string> remaining;
        for (const auto& rule : rules) {
            if (std::find(row.removedIDs.begin(), row.removedIDs.end(), rule.id) ==
                row.removedIDs.end()) {
                remaining.push_back(rule.id);
            }
        }
        m.removeLauncherShortcut(app);
        EXPECT_EQ(*m.statusMessage, row.removeStatus);
        EXPECT_EQ(ids(), remaining);
        // Removing the rule being recorded ends its recording; another recording goes on.
        const bool recordedKept =
            std::find(remaining.begin(), remaining.end(), row.rules.front().id) != remaining.end();
        EXPECT_EQ(m.recordingItemID->has_value(), recordedKept);
        // In rows that keep the recorded rule the recording is still running here, and it is ended
        // before the next row sets up its rules.
        m.stopRecording();
    }
}

// Creation and recording are two steps. The first leaves a disabled rule with a provisional key,
// and the second puts in the pressed key and enables the rule.
TEST_F(LauncherShortcutsTest, CreatingAddsADisabledRuleThatTheRecordingSwitchesOn) {
    AppModel& m = modelWith({web});
    installHandlers();
    // The starting point is web's hot key alone; with the new rule enabled at the end the number
    // must be 1 + 1 = 2.
    ASSERT_EQ(hotKeys->registrations().size(), 1u);

    m.createHotkeyForLauncherApp(jia());
    ASSERT_EQ(m.items->size(), 2u);
    // A copy, so it keeps the state from before the recording. The recorded state has to be read
    // again by id.
    const ShortcutItem created = m.items->back();
    // Space with control and option is only a starting value, and the rule is disabled so that it
    // does not act before the user has chosen a key. The target holds the identifier and not jia's
    // path.
    EXPECT_EQ(created, (ShortcutItem{.id = "00000000-0000-4000-8000-000000000001",
                                     .name = "打开 甲",
                                     .scope = "App",
                                     .key = "Space",
                                     .modifiers = kControlOption,
                                     .action = ShortcutAction::openApp,
                                     .target = "bundle:com.example.a",
                                     .enabled = false,
                                     .note = "从启动器右键创建，App 打开/隐藏切换。"}));
    EXPECT_EQ(*m.selectedModuleName, "App 启动器");
    EXPECT_EQ(*m.selectedID, created.id);
    // The file holds the new rule already, before a key has been pressed.
    EXPECT_EQ(savedRules(), *m.items);
    EXPECT_EQ(presentedWindows, 1);
    EXPECT_TRUE(m.isRecording(created.id));
    EXPECT_TRUE(Access::isMarkedEnableAfterRecording(m, created.id));
    EXPECT_TRUE(m.isRecordingLauncherShortcut(jia()));
    EXPECT_EQ(*m.statusMessage, "已创建 甲 快捷键：请直接按组合键。");
    // Still disabled: nothing shown yet.
    EXPECT_FALSE(m.launcherShortcut(jia()));

    m.applyRecorded(keyDown("J", kControlOption));
    const ShortcutItem recorded = rule(created.id);
    EXPECT_TRUE(recorded.enabled);
    EXPECT_EQ(recorded.key, "J");
    EXPECT_EQ(m.launcherShortcut(jia()),
              (LauncherAppShortcut{created.id, "打开 甲", recorded.displayHotkey()}));
    EXPECT_EQ(m.launcherShortcutCount(), 1u);
    EXPECT_EQ(hotKeys->registrations().size(), 2u);
    EXPECT_EQ(savedRules(), *m.items);
}

// An existing rule is reused instead of adding a second one, and an enabled rule wins over an
// earlier disabled one: of "甲 旧" (off) and "甲" (on), "甲" is reopened. Reopening reaches further
// than the other commands: a system-settings rule can be reopened though removal leaves it alone,
// and 丁's path rule is found though the launcher shows no hot key for 丁.
TEST_F(LauncherShortcutsTest, CreatingAgainReopensTheApplicationsRuleWithoutSaving) {
    struct Case {
        const char* what;
        std::string reopenedID;
        std::vector<ShortcutItem> rules;
        bool forDing = false;
    };
    const std::vector<Case> cases{
        {"an enabled rule before a disabled one", "id-甲",
         rulesOf(openRule("甲 旧", "J", "bundle:com.example.a", "App", false),
                 openRule("甲", "K", jiaPath))},
        {"the only rule, disabled", "id-甲",
         rulesOf(openRule("甲", "J", "bundle:com.example.a", "App", false))},
        {"a system-settings rule", "id-甲",
         rulesOf(openRule("甲", "J", "bundle:com.example.a", "系统设置"))},
        {"a path rule of an application without an identifier", "id-丁",
         rulesOf(openRule("丁", "J", dingPath, "App", false)), true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        std::vector<ShortcutItem> rules{web};
        rules.insert(rules.end(), row.rules.begin(), row.rules.end());
        AppModel& m = modelWith(rules);
        installHandlers();
        // The counter belongs to the fixture and adds up over the rows, so it starts again here
        // for the count of 1 below.
        presentedWindows = 0;
        // A change only in memory shows whether the command writes the rule file.
        m.items.mutate([](auto& list) { list.front().note = "未保存"; });
        const LauncherApp app = row.forDing ? ding() : jia();

        m.createHotkeyForLauncherApp(app);
        EXPECT_EQ(m.items->size(), rules.size());
        EXPECT_EQ(*m.selectedModuleName, "App 启动器");
        EXPECT_EQ(*m.selectedID, row.reopenedID);
        EXPECT_TRUE(m.isRecording(row.reopenedID));
        EXPECT_TRUE(Access::isMarkedEnableAfterRecording(m, row.reopenedID));
        EXPECT_TRUE(m.isRecordingLauncherShortcut(app));
        EXPECT_EQ(presentedWindows, 1);
        EXPECT_EQ(*m.statusMessage, "正在为 " + app.name + " 重新设置快捷键。");
        // The list `rules` still has web's original note. Had the command saved the model, the
        // file would now hold 未保存 in its place.
        EXPECT_EQ(savedRules(), rules);

        // L is a key that no rule in the table uses. The press enables the reopened rule whether
        // it was on or off before.
        m.applyRecorded(keyDown("L", kControlOption));
        EXPECT_TRUE(rule(row.reopenedID).enabled);
        EXPECT_EQ(rule(row.reopenedID).key, "L");
    }
}

TEST_F(LauncherShortcutsTest, RemovingEndsTheRecordingAndRemembersTheDeletedNames) {
    // Both rules are enabled and belong to 甲. This one comes first in the model's list, so it is
    // the one reopened and recorded below, while the removal must take both.
    const ShortcutItem spare = openRule("甲 备用", "K", "bundle:com.example.a");
    const ShortcutItem byPath = openRule("打开 甲", "J", jiaPath);
    AppModel& m = modelWith({web, spare, byPath});
    m.createHotkeyForLauncherApp(jia());
    ASSERT_TRUE(m.isRecording(spare.id));
    ASSERT_EQ(*m.selectedID, spare.id);
    // Nothing is registered at this point, so the single hot key found after the removal is the
    // remaining web rule's, registered by the removal itself.
    ASSERT_TRUE(hotKeys->registrations().empty());

    m.removeLauncherShortcut(jia());
    EXPECT_EQ(ids(), std::vector<std::string>{web.id});
    EXPECT_FALSE(m.recordingItemID->has_value());
    EXPECT_FALSE(Access::isMarkedEnableAfterRecording(m, spare.id));
    // A recording ended by deleting its rule must not leave a tap that is still valid.
    for (const auto& tap : taps->taps()) EXPECT_TRUE(tap->isInvalidated());
    // The removed rule was selected: the first remaining one is.
    EXPECT_EQ(*m.selectedID, web.id);
    EXPECT_EQ(savedRules(), *m.items);
    EXPECT_EQ(hotKeys->registrations().size(), 1u);
    EXPECT_EQ(*m.statusMessage, "已移除 甲 的快捷键。");
    // A set, so the order in which the two rules were deleted does not matter.
    EXPECT_EQ(deletedShortcutNames(*defaults), (std::set<std::string>{"打开 甲", "甲 备用"}));
    EXPECT_EQ(m.launcherShortcutCount(), 0u);
}

}  // namespace
}  // namespace nuvek::test
