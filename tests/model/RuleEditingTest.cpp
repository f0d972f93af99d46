/*
 * Checks how rules and phrases are added, deleted, retargeted and edited through bindings. Each
 * test builds a model from small rules, makes one edit and compares the list in memory with the
 * saved one, since most edits save at once while a write through a binding does not. Rules are
 * addressed by id throughout, so the tests also try ids that name nothing. Callbacks and bindings
 * may outlive their rule or the model itself and must then do nothing harmful.
 */
#include "rules/DeletedShortcutNames.h"
#include "support/model/DispatchAccess.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

class RuleEditingTest : public DispatchFixture {
  protected:
    ShortcutItem a = makeRule("甲", "A", {"option"}, ShortcutAction::openURL, "https://a.cn");
    ShortcutItem b = makeRule("乙", "B", {"option"}, ShortcutAction::openURL, "https://b.cn");
    ShortcutItem c = makeRule("丙", "C", {"option"}, ShortcutAction::openURL, "https://c.cn");

    // Reads the order held by the model, while savedIDs reads the stored rules. Comparing the two
    // shows that an edit was saved, and in the same order.
    std::vector<std::string> ids() {
        std::vector<std::string> list;
        for (const auto& rule : *model().items) list.push_back(rule.id);
        return list;
    }
    std::vector<std::string> savedIDs() const {
        std::vector<std::string> list;
        for (const auto& rule : savedRules()) list.push_back(rule.id);
        return list;
    }
};

TEST_F(RuleEditingTest, AddingANewRuleForTheShownModule) {
    struct Case {
        const char* module;
        const char* name;
        const char* scope;
        ShortcutAction action;
        const char* target;
        const char* note;
    };
    const std::vector<Case> cases{
        {"内置插件", "新插件", "插件", ShortcutAction::runShell, "", "脚本插件。"},
        {"脚本插件", "新插件", "插件", ShortcutAction::runShell, "", "脚本插件。"},
        {"功能快捷键", "新快捷键", "全部应用", ShortcutAction::openURL,
         "https://nuvek.vorn.cn/setup/", "点快捷键框后直接按键。"},
        {"App 启动器", "新快捷键", "全部应用", ShortcutAction::openURL,
         "https://nuvek.vorn.cn/setup/", "点快捷键框后直接按键。"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.module);
        // Each row gets a model of its own, otherwise the added rules would pile up and the
        // expected size of 2 would fail from the second row on.
        AppModel& m = modelWith({a});
        // The selected module differs from the one passed in, which shows that the argument
        // decides the kind of rule and that the selection stays where it was.
        m.selectedModuleName = std::string("关于");
        m.addShortcut(row.module);
        ASSERT_EQ(m.items->size(), 2u);
        const ShortcutItem& added = m.items->back();
        // The text form of a UUID: 32 hexadecimal digits and 4 hyphens.
        EXPECT_EQ(added.id.size(), 36u);
        EXPECT_EQ(added.name, row.name);
        EXPECT_EQ(added.scope, row.scope);
        EXPECT_EQ(added.key, "N");
        EXPECT_EQ(added.modifiers, (std::vector<std::string>{"control", "option"}));
        EXPECT_EQ(added.action, row.action);
        EXPECT_EQ(added.target, row.target);
        // A new rule comes with a preset combination, so it starts switched off.
        EXPECT_FALSE(added.enabled);
        EXPECT_EQ(added.note, row.note);
        EXPECT_EQ(*m.selectedID, added.id);
        EXPECT_EQ(*m.selectedModuleName, "关于");
        EXPECT_EQ(savedRules().back(), added);
    }
}

TEST_F(RuleEditingTest, AddingInThePhraseModuleAddsAPhrase) {
    AppModel& m = modelWith({a});
    m.addShortcut("快捷短语");
    // The rule list and the selected rule stay untouched, because phrases have a list and a
    // selection of their own.
    EXPECT_EQ(*m.items, std::vector<ShortcutItem>{a});
    EXPECT_EQ(*m.selectedID, "id-甲");
    ASSERT_EQ(m.phrases->size(), 1u);
    EXPECT_EQ(m.phrases->front().trigger, "ppdz");
    EXPECT_EQ(m.phrases->front().output, "通讯地址");
    EXPECT_EQ(*m.selectedPhraseID, m.phrases->front().id);
}

TEST_F(RuleEditingTest, DeletingMovesTheSelectionToANeighbour) {
    struct Case {
        const char* selected;
        std::vector<ShortcutItem> rules;
        std::optional<std::string> next;
    };
    // The rule that slides into the freed place is selected, or the last one if the end was
    // deleted. Removing index 1 of three selects 丙, removing index 2 selects 乙, and removing the
    // only rule leaves no selection.
    const std::vector<Case> cases{
        {"id-乙", {a, b, c}, "id-丙"},
        {"id-丙", {a, b, c}, "id-乙"},
        {"id-甲", {a}, std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.selected);
        AppModel& m = modelWith(row.rules);
        m.selectedID = std::string(row.selected);
        m.deleteSelected();
        EXPECT_EQ(*m.selectedID, row.next);
        EXPECT_EQ(m.items->size(), row.rules.size() - 1);
        EXPECT_EQ(savedIDs(), ids());
    }
    // The names of deleted rules are kept in the defaults, which the models of this loop share, so
    // names from different rows can be checked together afterwards.
    EXPECT_TRUE(deletedShortcutNames(*defaults).contains("乙"));
    EXPECT_TRUE(deletedShortcutNames(*defaults).contains("丙"));
}

TEST_F(RuleEditingTest, ASelectionThatNamesNoRuleDeletesNothing) {
    AppModel& m = modelWith({a, b});
    m.selectedID = std::string("id-没有");
    EXPECT_FALSE(m.selectedIndex());
    EXPECT_FALSE(m.selectedItem());
    // With no matching index the call has to stop, rather than fall back to some other rule.
    m.deleteSelected();
    EXPECT_EQ(m.items->size(), 2u);
}

TEST_F(RuleEditingTest, DeletingALauncherRuleRemovesEveryRuleOfItsApplication) {
    const auto bundle = installApp(paths.applications, "甲.app", "com.example.a");
    // This rule names the application by path and the next one by identifier. They are found to
    // belong together only because both lead to com.example.a.
    auto first = makeRule("打开 甲", "J", {"option"}, ShortcutAction::openApp, bundle.string());
    auto second =
        makeRule("甲 备用", "K", {"option"}, ShortcutAction::openApp, "bundle:com.example.a");
    // A rule that is switched off is removed along with the others.
    second.enabled = false;
    AppModel& m = modelWith({a, first, b, second});
    // Marks the second rule and then records it, although the first is the one deleted. The
    // clean-up therefore has to cover each removed rule, not just the selected one.
    AppModelTestAccess::markEnableAfterRecording(m, "id-甲 备用");
    m.startRecording("id-甲 备用");
    m.selectedID = std::string("id-打开 甲");
    m.deleteSelected();
    // The recording of a removed rule ends, with its mark, and the hot keys come back.
    EXPECT_FALSE(m.recordingItemID->has_value());
    EXPECT_FALSE(AppModelTestAccess::isMarkedEnableAfterRecording(m, "id-甲 备用"));
    // The two registrations belong to 甲 and 乙, the rules that are left.
    EXPECT_EQ(hotKeys->registrations().size(), 2u);
    EXPECT_EQ(ids(), (std::vector<std::string>{"id-甲", "id-乙"}));
    // Unlike a single deletion, this selects the first remaining rule: 乙 slid into the freed
    // place, yet 甲 is chosen.
    EXPECT_EQ(*m.selectedID, "id-甲");
    EXPECT_EQ(*m.statusMessage, "已移除 甲 的快捷键。");
    EXPECT_EQ(savedIDs(), ids());
    EXPECT_TRUE(deletedShortcutNames(*defaults).contains("甲 备用"));
}

TEST_F(RuleEditingTest, PresetsAndChosenApplicationsRewriteTheRule) {
    const auto bundle = installApp(paths.applications, "甲.app", "com.example.a");
    AppModel& m = modelWith({a, b});
    m.applyActionPreset("id-乙", ShortcutAction::openApp, bundle.string());
    // The path was turned into its canonical form before it was stored.
    EXPECT_EQ(rule("id-乙").target, "bundle:com.example.a");
    EXPECT_EQ(rule("id-乙").name, "乙");  // no name given: kept
    EXPECT_EQ(*m.selectedID, "id-乙");

    // A folder has no canonical form: stored as given.
    m.applyActionPreset("id-乙", ShortcutAction::openApp, paths.home.string(), "打开它", "App",
                        "说明");
    EXPECT_EQ(rule("id-乙").target, paths.home.string());
    EXPECT_EQ(rule("id-乙").name, "打开它");
    EXPECT_EQ(rule("id-乙").note, "说明");

    // Choosing an application rewrites action, target, name, scope and note, but keeps the key and
    // the enabled state. The note joins the last text of the choice with App, which gives 运行中 App.
    m.setOpenTarget("id-甲", AppChoice{bundle.string(), "甲", bundle.string(), "运行中"});
    const ShortcutItem& chosen = rule("id-甲");
    EXPECT_EQ(chosen.action, ShortcutAction::openApp);
    EXPECT_EQ(chosen.target, "bundle:com.example.a");
    EXPECT_EQ(chosen.name, "打开 甲");
    EXPECT_EQ(chosen.scope, "App");
    EXPECT_EQ(chosen.note, "运行中 App");
    EXPECT_EQ(chosen.key, "A");
    EXPECT_TRUE(chosen.enabled);
    EXPECT_EQ(savedRules(), *m.items);

    m.setOpenTarget("id-没有", AppChoice{"x", "x", "x", "运行中"});  // silently nothing
    EXPECT_EQ(savedRules(), *m.items);
}

TEST_F(RuleEditingTest, BrowsingPointsTheRuleAtThePickedItem) {
    const auto bundle = installApp(paths.applications, "甲.app", "com.example.a");
    // The dot in the folder name shows that the rule's name drops whatever follows it: 文档.备份
    // becomes 文档, while the target keeps the full path.
    const auto backupFolder = paths.home / "文档.备份";
    std::filesystem::create_directories(backupFolder);
    AppModel& m = modelWith({a});
    std::vector<OpenPanelRequest> requests;
    std::function<void(std::optional<std::filesystem::path>)> answer;
    // The completion is stored instead of being called, so the test can answer later, even after
    // the model has gone.
    m.openPanelHandler = [&](const OpenPanelRequest& request, auto completion) {
        requests.push_back(request);
        answer = std::move(completion);
    };

    m.browseOpenTarget("id-甲");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (OpenPanelRequest{"选择 App、文件或文件夹", "选择", true, true, false,
                                             paths.applications}));
    answer(backupFolder);
    EXPECT_EQ(rule("id-甲").name, "打开 文档");
    EXPECT_EQ(rule("id-甲").target, backupFolder.string());
    EXPECT_EQ(rule("id-甲").scope, "文件 / 文件夹");
    EXPECT_EQ(rule("id-甲").note, "文件或文件夹");

    // The rule points at a folder by now, so picking a bundle has to replace name, target, scope
    // and note together.
    m.browseOpenTarget("id-甲");
    answer(bundle);
    EXPECT_EQ(rule("id-甲").name, "打开 甲");
    EXPECT_EQ(rule("id-甲").target, "bundle:com.example.a");
    EXPECT_EQ(rule("id-甲").scope, "App");
    EXPECT_EQ(rule("id-甲").note, "应用程序");
    EXPECT_EQ(savedRules(), *m.items);

    m.browseOpenTarget("id-甲");
    answer(std::nullopt);  // cancelled
    EXPECT_EQ(rule("id-甲").name, "打开 甲");
    m.browseOpenTarget("id-甲");
    // The stored completion now outlives the model, so it has to notice that before touching a
    // rule.
    dropModel();
    answer(backupFolder);  // the model is gone: nothing happens
}

TEST_F(RuleEditingTest, CoreHotKeyRecordingRestoresItsRuleFirst) {
    auto panel = makeRule("面板", "E", {"control", "option", "command"}, ShortcutAction::showPanel);
    // Switched off at first: the summary below still shows its combination, and starting a
    // recording has to switch it on.
    panel.enabled = false;
    AppModel& m = modelWith({a, panel});
    // There is no launcher rule yet, so the summary invites the user to set one. In the panel's
    // summary, control and option together are shown as Caps.
    EXPECT_EQ(m.launcherHotkeySummary(), "点击设置");
    EXPECT_EQ(m.panelHotkeySummary(), "Caps + ⌘ + E");

    m.startPanelHotkeyRecording();
    EXPECT_TRUE(rule("id-面板").enabled);
    // The restored state is saved when the recording starts, before a new combination has been
    // pressed.
    EXPECT_TRUE(savedRules()[1].enabled);
    EXPECT_EQ(*m.selectedID, "id-面板");
    EXPECT_TRUE(m.isRecordingPanelHotkey());
    EXPECT_FALSE(m.isRecordingLauncherHotkey());

    m.selectedModuleName = std::string("关于");
    m.startLauncherHotkeyRecording();
    // The launcher rule was missing, so it is created before recording, as the third rule after 甲
    // and 面板.
    ASSERT_EQ(m.items->size(), 3u);
    // Taken as a copy, so the checks below do not depend on the list staying unchanged.
    const ShortcutItem launcher = m.items->back();
    EXPECT_EQ(launcher.action, ShortcutAction::showLauncher);
    EXPECT_TRUE(launcher.enabled);
    // Starting the recording also moves the user to the module that shows this rule.
    EXPECT_EQ(*m.selectedModuleName, "功能快捷键");
    EXPECT_EQ(*m.selectedID, launcher.id);
    EXPECT_TRUE(m.isRecordingLauncherHotkey());
    EXPECT_EQ(*m.statusMessage, "快捷键框已激活：直接按组合键，Esc 取消。系统保留键也会被捕捉。");
    EXPECT_EQ(m.launcherHotkeySummary(), "⌘ + Space");
}

TEST_F(RuleEditingTest, BindingsReadAndWriteOneRuleUntilItIsGone) {
    AppModel& m = modelWith({a, b});
    EXPECT_FALSE(m.bindingForItem("id-没有"));
    // The binding finds its rule by id at each use, which is why it can outlast changes to the
    // list.
    auto binding = *m.bindingForItem("id-乙");
    ShortcutItem edited = binding.get();
    edited.name = "乙改";
    binding.set(edited);
    EXPECT_EQ(rule("id-乙").name, "乙改");
    EXPECT_EQ(savedRules()[1].name, "乙");  // writing does not save

    // Removes 乙, the last rule. The write that follows must neither bring it back nor land on 甲.
    m.items.mutate([](auto& rules) { rules.pop_back(); });
    binding.set(edited);
    EXPECT_EQ(m.items->size(), 1u);
    // Stands in for a rule that is gone: it keeps the id, is switched off and has an empty target.
    // Reading a binding thus yields a value even without a rule or a model.
    ShortcutItem placeholder{"id-乙", "已删除",    "全部应用",
                             "Space", {"command"}, ShortcutAction::openURL,
                             "",      false,       ""};
    EXPECT_EQ(binding.get(), placeholder);
    dropModel();
    EXPECT_EQ(binding.get(), placeholder);
    // Writing after the model has gone has no list to reach and must simply return.
    binding.set(edited);
}

TEST_F(RuleEditingTest, PhraseBindings) {
    AppModel& m = modelWith({a});
    m.phrases = std::vector<PhraseItem>{{"p1", "dz", "地址", true, ""}};
    EXPECT_FALSE(m.bindingForPhrase("p2"));
    auto binding = *m.bindingForPhrase("p1");
    binding.set(PhraseItem{"p1", "dz", "新地址", true, ""});
    EXPECT_EQ(m.phrases->front().output, "新地址");
    m.phrases = std::vector<PhraseItem>{};
    EXPECT_EQ(binding.get(), (PhraseItem{"p1", "", "", false, ""}));
}

TEST_F(RuleEditingTest, PluginRulesAndTheirCount) {
    auto plugin = makeRule("插件甲", "P", {"option"}, ShortcutAction::runShell, "plugin:a.sh");
    plugin.scope = "插件";
    AppModel& m = modelWith({a, plugin});
    ASSERT_EQ(m.pluginItems(), std::vector<ShortcutItem>{plugin});
    // The 1 is the plugin rule above. The ordinary rule 甲 adds nothing to the count.
    EXPECT_EQ(m.pluginCenterItemCount(), AppModel::defaultOptimizationItemCount() + 1 + 5);
}

}  // namespace
}  // namespace nuvek::test
