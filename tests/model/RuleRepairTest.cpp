/*
 * Runs AppModel::repairCoreDefaultsAndMergeCommonRules() over small rule lists and compares the
 * outcome field by field: single rules are corrected, switched off, moved or removed, and two
 * guaranteed rules are added when absent. The fixture places the rules under test between intact
 * copies of those two, so a reported change comes from the rule being tested. The model stays in
 * current_ between calls, which lets a test repair its own earlier result again. The stored
 * baseline version decides whether the one-time migration runs too, so it has to be set or removed
 * before the first repair.
 */
#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

using enum ShortcutAction;

// The modifier pair that the rule notes call Caps. Caps + ⌘ + F is this pair plus command, as the
// moved full-screen rule below shows.
const std::vector<std::string> kCaps{"control", "option"};
constexpr std::string_view kLauncherNote = "⌘ Space：打开云杉启动器。";
constexpr std::string_view kMaximizeNote =
    "Caps + F：窗口化全屏，保留 Dock 和顶部菜单栏/状态栏，左右上下 100% "
    "铺满可用区域，再按一次恢复。";
constexpr std::string_view kFullScreenNote =
    "Caps + ⌘ + F：调用绿色按钮里的“全屏幕 → 整个屏幕”，按一下进入原生全屏，再按一下退出。";

// A launcher rule that the repair finds nothing to correct in. The cases that expect no change
// depend on this: a field here that the repair wanted different would make them report one.
ShortcutItem intactLauncher() {
    auto rule = makeRule("打开 App 启动器", "Space", {"command"}, showLauncher, "",
                         std::string(kLauncherNote));
    rule.scope = "常用脚本";
    return rule;
}

ShortcutItem intactMaximize() {
    auto rule =
        makeRule("窗口化全屏", "F", kCaps, windowPreset, "maximize", std::string(kMaximizeNote));
    rule.scope = "窗口";
    return rule;
}

// Takes the rule by value, so the base rule shared by several cases stays as it was. The change is
// a plain function pointer, so a lambda passed here cannot capture anything.
ShortcutItem with(ShortcutItem rule, void (*change)(ShortcutItem&)) {
    change(rule);
    return rule;
}

class RuleRepair : public ModelFixture {
  protected:
    void SetUp() override {
        installApp(paths.applications, "Notes.app", "com.apple.Notes", "备忘录");
        installApp(paths.applications, "TickTick.app", "com.TickTick.task.mac");
        // With version 2 already stored the baseline migration stays out of these tests. The
        // migration test removes the value again.
        defaults->set("shortcutDefaultBaselineVersionV1", 2);
    }
    // Repairs the two guaranteed rules plus `rules`; returns whether it reported a change.
    bool repair(std::vector<ShortcutItem> rules) {
        rules.insert(rules.begin(), intactLauncher());
        rules.push_back(intactMaximize());
        // A second call in the same test reuses the model and only replaces its list. Setting
        // current_ to null first gives the next call a new model.
        AppModel& m = current_ ? *current_ : makeModel();
        current_ = &m;
        m.items = std::move(rules);
        return m.repairCoreDefaultsAndMergeCommonRules();
    }
    // The pointer leads into the model's current list, so look the rule up again after a repair
    // instead of keeping it. Null means that no rule has the id.
    const ShortcutItem* rule(const std::string& id) {
        for (const auto& item : *current_->items) {
            if (item.id == id) return &item;
        }
        return nullptr;
    }
    AppModel* current_ = nullptr;
};

// One rule before and after the repair. The flag is the repair's return value, checked apart from
// the rule itself.
struct RepairCase {
    const char* what;
    ShortcutItem before;
    std::optional<ShortcutItem> after;  // none: removed
    bool changed;
};

TEST_F(RuleRepair, BringsSingleRulesInLine) {
    const auto shellOnSpace = makeRule("终端", "Space", {"command"}, runShell, "open -a Terminal");
    const auto appOnCapsF =
        makeRule("笔记", "F", kCaps, openApp, "bundle:com.apple.Notes", "看笔记");
    const auto tickTick =
        makeRule("打开 TickTick", "Y", kCaps, openApp, "bundle:com.TickTick.task.mac", "自己的");
    // The fixture's applications decide the name cases at the end: "  notes.APP " finds Notes.app
    // despite its blanks and capitals and becomes the bundle form, while NoSuchThing finds
    // nothing, keeps its target and is switched off.
    const std::vector<RepairCase> cases = {
        {"⌘ Space with an empty note gets the launcher's note", shellOnSpace,
         with(shellOnSpace,
              [](ShortcutItem& r) {
                  r.enabled = false;
                  r.note = "已停用：⌘ Space 统一归云杉启动器。";
              }),
         true},
        {"⌘ Space keeps the user's own note",
         with(shellOnSpace, [](ShortcutItem& r) { r.note = "我的"; }),
         with(shellOnSpace,
              [](ShortcutItem& r) {
                  r.note = "我的";
                  r.enabled = false;
              }),
         true},
        {"a disabled rule on ⌘ Space is left alone",
         with(shellOnSpace, [](ShortcutItem& r) { r.enabled = false; }),
         with(shellOnSpace, [](ShortcutItem& r) { r.enabled = false; }), false},
        {"an application on Caps + F gives way", appOnCapsF,
         with(appOnCapsF,
              [](ShortcutItem& r) {
                  r.enabled = false;
                  // The mark is appended to the user's note after one blank: "看笔记" plus " 已避让 Caps
                  // + F…". With an empty note that blank is all that precedes the mark, as in the
                  // window preset case.
                  r.note = "看笔记 已避让 Caps + F，避免覆盖窗口化全屏。";
              }),
         true},
        {"an older mark is enough",
         with(appOnCapsF, [](ShortcutItem& r) { r.note = "已避让 CL + F"; }),
         with(appOnCapsF,
              [](ShortcutItem& r) {
                  // A note that already carries the older wording gets no second mark, but the
                  // rule is still switched off.
                  r.note = "已避让 CL + F";
                  r.enabled = false;
              }),
         true},
        {"another window preset on Caps + F gives way, an empty note starts with the blank",
         makeRule("左半屏", "F", kCaps, windowPreset, "leftHalf"),
         with(makeRule("左半屏", "F", kCaps, windowPreset, "leftHalf"),
              [](ShortcutItem& r) {
                  r.enabled = false;
                  r.note = " 已避让 Caps + F，避免覆盖窗口化全屏。";
              }),
         true},
        {"any rule maximizing on Caps + F keeps it",
         makeRule("我的全屏", "F", kCaps, windowPreset, "maximize"),
         makeRule("我的全屏", "F", kCaps, windowPreset, "maximize"), false},
        {"the native full-screen rule moves to Caps + ⌘ + F and keeps it",
         makeRule("全屏", "F", kCaps, nativeFullScreen, "entireScreen"),
         with(makeRule("全屏", "F", {"control", "option", "command"}, nativeFullScreen,
                       "entireScreen", std::string(kFullScreenNote)),
              [](ShortcutItem& r) { r.scope = "窗口"; }),
         true},
        {"TickTick comes back to Caps + T, switched on, with the user's note", tickTick,
         with(tickTick,
              [](ShortcutItem& r) {
                  // Name and key are corrected while the note "自己的" stays, because only the old
                  // imported text is replaced.
                  r.name = "滴答清单软件";
                  r.key = "T";
              }),
         true},
        {"TickTick's old imported note is replaced",
         with(tickTick,
              [](ShortcutItem& r) {
                  r.note = "来自竹蜻蜓，App 打开/隐藏切换。";
                  r.enabled = false;
              }),
         with(tickTick,
              [](ShortcutItem& r) {
                  // This starts again from the enabled base rule, so the case also expects the
                  // repair to undo the enabled = false set in its input.
                  r.name = "滴答清单软件";
                  r.key = "T";
                  r.note = "任务清单入口，App 打开/隐藏切换。";
              }),
         true},
        {"an old Emoji rule takes its current form",
         makeRule("Emoji", "E", {"command", "control"}, openURL, "x"),
         with(makeRule("打开 Emoji 与符号", "E", {"command", "control"}, sendShortcut, "⌃ ⌘ Space",
                       "打开系统 Emoji 与符号面板。"),
              [](ShortcutItem& r) {
                  // The repaired rule keeps the id it had as "Emoji". The expected rule is built
                  // under its new name, so the old id has to be put back for the comparison.
                  r.id = "id-Emoji";
                  r.scope = "常用脚本";
              }),
         true},
        {"a retired rule is removed, not converted",
         makeRule("全景模式", "F", {"control", "option", "command"}, nativeFullScreen,
                  "entireScreen"),
         std::nullopt, true},
        {"a typed application name becomes the bundle form",
         makeRule("笔记本", "N", kCaps, openApp, "  notes.APP "),
         makeRule("笔记本", "N", kCaps, openApp, "bundle:com.apple.Notes"), true},
        {"a name nothing resolves is switched off and marked",
         makeRule("怪东西", "U", kCaps, openApp, "NoSuchThing", "备注"),
         with(makeRule("怪东西", "U", kCaps, openApp, "NoSuchThing",
                       "备注 目标 App 不存在，已自动停用。"),
              [](ShortcutItem& r) { r.enabled = false; }),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own model, otherwise the state left by the previous one could affect
        // the result.
        current_ = nullptr;
        EXPECT_EQ(repair({c.before}), c.changed);
        const ShortcutItem* after = rule(c.before.id);
        // Stops the whole test on a mismatch, since the comparison below needs both sides to
        // exist.
        ASSERT_EQ(after != nullptr, c.after.has_value());
        if (after) {
            EXPECT_EQ(*after, *c.after);
        }
        // Two guaranteed rules plus the tested one if it survives: 3 or 2. This also catches a
        // guaranteed rule added twice.
        EXPECT_EQ(current_->items->size(), c.after ? 3u : 2u);
    }
}

// The rule is already off and marked after the first run, yet the second still returns true.
// Callers therefore cannot repeat the repair until it returns false.
TEST_F(RuleRepair, CapsFAvoidanceReportsAChangeOnEveryRunWithoutGrowingTheNote) {
    const auto appOnCapsF = makeRule("笔记", "F", kCaps, openApp, "bundle:com.apple.Notes");
    EXPECT_TRUE(repair({appOnCapsF}));
    // A copy, because the second repair may rewrite the list this string lives in.
    const std::string note = rule(appOnCapsF.id)->note;
    EXPECT_TRUE(current_->repairCoreDefaultsAndMergeCommonRules());
    EXPECT_EQ(rule(appOnCapsF.id)->note, note);
}

TEST_F(RuleRepair, AnEmptyListGainsBothGuaranteedRulesUnlessTheUserDeletedOne) {
    AppModel& m = makeModel();
    EXPECT_TRUE(m.repairCoreDefaultsAndMergeCommonRules());
    ASSERT_EQ(m.items->size(), 2u);
    EXPECT_EQ(m.items->front().action, showLauncher);
    EXPECT_EQ(m.items->back().target, "maximize");

    // The deleted name keeps the repair from adding the rule anew, but not from converting a rule
    // that is there: "窗口最大化" with target center still becomes "窗口化全屏" with target maximize.
    defaults->setStringArray("deletedShortcutNamesV1", {"窗口化全屏"});
    m.items = std::vector<ShortcutItem>{
        intactLauncher(), makeRule("窗口最大化", "M", {"command"}, windowPreset, "center")};
    EXPECT_TRUE(m.repairCoreDefaultsAndMergeCommonRules());
    ASSERT_EQ(m.items->size(), 2u);
    EXPECT_EQ((*m.items)[1].name, "窗口化全屏");
    EXPECT_EQ((*m.items)[1].target, "maximize");

    // With nothing left to convert, the deletion holds: the launcher stays alone and no change is
    // reported.
    m.items = std::vector<ShortcutItem>{intactLauncher()};
    EXPECT_FALSE(m.repairCoreDefaultsAndMergeCommonRules());
    EXPECT_EQ(m.items->size(), 1u);
}

TEST_F(RuleRepair, TheChromeRuleFollowsAnotherBrowserOnlyWhenChromeIsGone) {
    installApp(paths.applications, "Firefox.app", "org.mozilla.firefox");
    const auto chrome =
        makeRule("打开 Chrome", "E", {"option", "control"}, openApp, "bundle:com.google.Chrome");

    // Chrome is not installed by this test, only running. That is enough for the rule to keep its
    // target although Firefox is available.
    RunningApplication running;
    running.bundleIdentifier = "com.google.Chrome";
    const auto pid = workspace->addRunning(running);
    EXPECT_FALSE(repair({chrome}));
    EXPECT_EQ(*rule(chrome.id), chrome);

    workspace->terminate(pid);
    EXPECT_TRUE(current_->repairCoreDefaultsAndMergeCommonRules());
    // Found under the old id, so the rule was changed in place and not replaced by a new one.
    const ShortcutItem* moved = rule(chrome.id);
    EXPECT_EQ(moved->name, "打开 Firefox");
    EXPECT_EQ(moved->target, "bundle:org.mozilla.firefox");
    EXPECT_EQ(moved->note, "浏览器快捷键：Chrome 不存在时自动指向本机默认或已安装浏览器。");
    EXPECT_TRUE(moved->enabled);
}

TEST_F(RuleRepair, TheBaselineMigrationRunsOnceAndSaysSo) {
    defaults->remove("shortcutDefaultBaselineVersionV1");
    const auto armory = makeRule("打开 nuvek 军火库", "J", {"command", "control", "option"},
                                 openURL, "https://nuvek.vorn.cn/setup/");
    auto withScope = armory;
    withScope.scope = "全部应用";
    EXPECT_TRUE(repair({withScope}));
    EXPECT_EQ(rule(armory.id), nullptr);
    EXPECT_EQ(*current_->statusMessage,
              "检测到旧版快捷键方案，已升级为当前云杉默认方案。你的自定义快捷键不会被覆盖。");
    // A missing value reads as 0 here and would fail, so this proves that the migration recorded
    // its version.
    EXPECT_EQ(defaults->integerValue("shortcutDefaultBaselineVersionV1").valueOr(0), 2);

    auto panel = makeRule("打开快捷键面板", "K", {"control", "option", "command"}, showPanel);
    panel.scope = "全部应用";
    // A marker text: if the second run announced the migration again, it would be overwritten.
    current_->statusMessage = "不变";
    // Both guaranteed rules are present, so adding one cannot be the reason for a reported change.
    current_->items = std::vector<ShortcutItem>{intactLauncher(), panel, intactMaximize()};
    EXPECT_FALSE(current_->repairCoreDefaultsAndMergeCommonRules());
    EXPECT_EQ(rule(panel.id)->key, "K");
    EXPECT_EQ(*current_->statusMessage, "不变");
}

}  // namespace
}  // namespace nuvek::test
