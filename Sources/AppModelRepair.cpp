/*
 * Brings the rule list, whether just loaded or freshly filled with defaults, into the shape the
 * current program expects. A table of built-in rules, looked up by name, says which fields must
 * hold and what to write when they do not. repairCoreDefaultsAndMergeCommonRules then works
 * through ten steps on the shared items list, and their order matters: renaming comes before the
 * checks for absent rules, and the check for absent applications comes last. Its result tells load
 * whether the file has to be written again.
 */
#include <algorithm>
#include <array>
#include <set>

#include "AppModelInternals.h"
#include "rules/DeletedShortcutNames.h"
#include "rules/ShortcutDefaultBaseline.h"

namespace nuvek {

namespace {

using Modifiers = std::vector<std::string>;

constexpr std::string_view kMigratedStatus =
    "检测到旧版快捷键方案，已升级为当前云杉默认方案。你的自定义快捷键不会被覆盖。";
constexpr std::string_view kCommandSpaceNote = "已停用：⌘ Space 统一归云杉启动器。";
constexpr std::string_view kBrowserNote =
    "浏览器快捷键：Chrome 不存在时自动指向本机默认或已安装浏览器。";
// Both wordings count as already noted in step 8; this one must remain a part of kCapsFNote, or
// the note would grow with each repair.
constexpr std::string_view kCapsFMark = "已避让 Caps + F";
constexpr std::string_view kOldCapsFMark = "已避让 CL + F";
// Starts with a space because it is appended straight onto whatever the note already says.
constexpr std::string_view kCapsFNote = " 已避让 Caps + F，避免覆盖窗口化全屏。";
constexpr std::string_view kMaximizeNote =
    "Caps + F：窗口化全屏，保留 Dock 和顶部菜单栏/状态栏，左右上下 100% "
    "铺满可用区域，再按一次恢复。";
constexpr std::string_view kFullScreenNote =
    "Caps + ⌘ + F：调用绿色按钮里的“全屏幕 → 整个屏幕”，按一下进入原生全屏，再按一下退出。";
constexpr std::string_view kTickTickNote = "任务清单入口，App 打开/隐藏切换。";

// Matched against the whole name, so "打开系统设置" is removed while "系统设置" stays and is repaired
// through the table.
constexpr std::array<std::string_view, 9> kRetiredNames = {
    "打开 Mos",          "重启 Mos",           "备份 Mos 配置", "微信输入法", "快捷词",
    "打开 App 软件界面", "打开应用程序文件夹", "打开系统设置",  "全景模式",
};

// Comparing as sets ignores order and repeats: option, control equals control, option, but adding
// command makes it differ.
bool modifiersAsSet(const Modifiers& modifiers, const std::set<std::string>& wanted) {
    return std::set<std::string>(modifiers.begin(), modifiers.end()) == wanted;
}

bool isMaximizeRule(const ShortcutItem& item) {
    return item.action == ShortcutAction::windowPreset && item.target == "maximize";
}

// Fields of a rule, each only when it takes part.
struct RuleFields {
    // An empty optional means the field is neither compared nor written, which is different from
    // an empty string, a value that would be both.
    std::optional<std::string> name;
    std::optional<std::string> scope;
    std::optional<std::string> key;
    std::optional<Modifiers> modifiers;  // compared in order
    std::optional<ShortcutAction> action;
    std::optional<std::string> target;
    std::optional<bool> enabled;
    std::optional<std::string> note;

    // Modifiers are compared as a list here, unlike in modifiersAsSet. Where the table asks for
    // control, option, a rule stored as option, control does not hold and is written back in the
    // table's order.
    bool heldBy(const ShortcutItem& item) const {
        return (!name || item.name == *name) && (!scope || item.scope == *scope) &&
               (!key || item.key == *key) && (!modifiers || item.modifiers == *modifiers) &&
               (!action || item.action == *action) && (!target || item.target == *target) &&
               (!enabled || item.enabled == *enabled) && (!note || item.note == *note);
    }
    void writeInto(ShortcutItem& item) const {
        if (name) item.name = *name;
        if (scope) item.scope = *scope;
        if (key) item.key = *key;
        if (modifiers) item.modifiers = *modifiers;
        if (action) item.action = *action;
        if (target) item.target = *target;
        if (enabled) item.enabled = *enabled;
        if (note) item.note = *note;
    }
};

// One built-in rule found by name: left alone while `expected` holds, else `written` is applied.
struct NamedRule {
    // Holds former names together with the current one. When a rule is renamed, the new name must
    // be listed too, or the repaired rule would not be found next time.
    std::vector<std::string_view> names;
    RuleFields expected;
    // Contains every expected field with the same value, sometimes with more beside it. That makes
    // the repair settle: once written, the rule passes heldBy and is left alone on the next run.
    RuleFields written;
    // Only rules that pass this are looked at; others of these names stay as they are.
    bool (*applies)(const ShortcutItem&) = nullptr;
    // The TickTick rule keeps a note of the user's own.
    bool keepsOwnNote = false;
};

// Serves as the applies filter of the launcher entry: a launcher that the user moved to another
// key, disabled or gave a target is not touched, whereas an intact one gets its scope and note
// restored.
bool isIntactLauncherRule(const ShortcutItem& item) {
    return item.key == "Space" && modifiersAsSet(item.modifiers, {"command"}) &&
           item.action == ShortcutAction::showLauncher && item.target.empty() && item.enabled;
}

const std::vector<NamedRule>& namedRules() {
    // Built once on first use and not changed afterwards, so the pointers that namedRuleFor
    // returns into it stay valid.
    static const std::vector<NamedRule> rules = [] {
        const Modifiers caps{"control", "option"};
        const Modifiers capsCommand{"control", "option", "command"};
        std::vector<NamedRule> table;
        // Takes the fields by value, so the set used for the comparison is not altered by the
        // additions made for writing.
        const auto with = [](RuleFields fields, auto change) {
            change(fields);
            return fields;
        };
        const auto runsShell = [](RuleFields& f) { f.action = ShortcutAction::runShell; };
        // For entries that write exactly what they compare; any listed field that differs, the
        // note included, is put back.
        auto same = [&](std::vector<std::string_view> names, const RuleFields& fields) {
            table.push_back({std::move(names), fields, fields});
        };
        const RuleFields launcher{.scope = "常用脚本",
                                  .note = std::string(ShortcutDefaultBaseline::launcherNote)};
        table.push_back({{"打开 App 启动器"}, launcher, launcher, &isIntactLauncherRule});
        same({"Emoji", "打开 Emoji 与符号"}, {.name = "打开 Emoji 与符号",
                                              .scope = "常用脚本",
                                              .action = ShortcutAction::sendShortcut,
                                              .target = "⌃ ⌘ Space",
                                              .note = "打开系统 Emoji 与符号面板。"});
        const RuleFields taskPage{.scope = "系统辅助", .action = ShortcutAction::openURL};
        // The note is written but not compared, so a user's own note survives as long as scope and
        // action are right, and is replaced when either is not.
        table.push_back({{"打开任务页"}, taskPage, with(taskPage, [](auto& f) {
                             f.note = "系统级打开本地任务页。";
                         })});
        const RuleFields timer{.scope = "系统辅助", .target = "shortcuts run '番茄闹钟'"};
        // The action is not compared either: a rule with the right scope and target keeps a
        // different action.
        table.push_back({{"番茄闹钟"}, timer, with(timer, [](auto& f) {
                             f.action = ShortcutAction::runShell;
                             f.note = "系统快捷指令调用，不归入插件中心。";
                         })});
        const RuleFields microphone{.name = "切换麦克风",
                                    .scope = "常用脚本",
                                    .target = "plugin:mic-toggle.sh",
                                    .note = "Studio Display / DJI 麦克风切换。"};
        table.push_back({{"麦克风", "切换麦克风"}, microphone, with(microphone, runsShell)});
        same({"休眠"}, {.scope = "常用脚本", .note = "让 Mac 进入睡眠。"});
        const RuleFields screenOff{.name = "息屏",
                                   .scope = "常用脚本",
                                   .target = "pmset displaysleepnow",
                                   .note = "立即关闭屏幕，不退出 App。"};
        table.push_back({{"息屏不睡机", "息屏"}, screenOff, with(screenOff, runsShell)});
        same({"打开 K-ORCHID"}, {.scope = "常用脚本",
                                 .action = ShortcutAction::openApp,
                                 .target = "/Users/k-orchid/K-ORCHID",
                                 .note = "打开 K-ORCHID 文件夹。"});
        same({"系统设置"}, {.scope = "常用脚本",
                            .action = ShortcutAction::openApp,
                            .target = "bundle:com.apple.systempreferences",
                            .note = "打开系统设置。"});
        const RuleFields tickTick{.name = "滴答清单软件",
                                  .scope = "App",
                                  .key = "T",
                                  .modifiers = caps,
                                  .action = ShortcutAction::openApp,
                                  .target = "bundle:com.TickTick.task.mac",
                                  .enabled = true};
        // With enabled among the compared fields, a rule the user switched off is switched on
        // again. The last value sets keepsOwnNote, which decides what happens to the note during
        // that rewrite.
        table.push_back({{"打开 TickTick", "打开TickTick", "滴答清单软件"},
                         tickTick,
                         with(tickTick, [](auto& f) { f.note = std::string(kTickTickNote); }),
                         nullptr,
                         true});
        // Key, modifiers, action, target and enabled are all compared, so a change to any of them
        // under either name is undone by the next repair.
        same({"窗口最大化", "窗口化全屏"}, {.name = "窗口化全屏",
                                            .scope = "窗口",
                                            .key = "F",
                                            .modifiers = caps,
                                            .action = ShortcutAction::windowPreset,
                                            .target = "maximize",
                                            .enabled = true,
                                            .note = std::string(kMaximizeNote)});
        // The same letter as the windowed rule, but with command added, so the set comparison in
        // step 8 does not catch it.
        same({"系统全屏", "系统全景", "全景", "全屏"}, {.name = "全屏",
                                                        .scope = "窗口",
                                                        .key = "F",
                                                        .modifiers = capsCommand,
                                                        .action = ShortcutAction::nativeFullScreen,
                                                        .target = "entireScreen",
                                                        .enabled = true,
                                                        .note = std::string(kFullScreenNote)});
        same({"偏好设置"}, {.scope = "系统辅助",
                            .key = "`",
                            .modifiers = caps,
                            .action = ShortcutAction::sendShortcut,
                            .target = "⌘ ,",
                            .enabled = true,
                            .note = "给前台 App 发送 ⌘ 逗号。"});
        return table;
    }();
    return rules;
}

// Returns null for a name outside the table, which is how rules the user made under other names
// pass step 3 unchanged.
const NamedRule* namedRuleFor(const std::string& name) {
    for (const auto& rule : namedRules()) {
        if (std::find(rule.names.begin(), rule.names.end(), name) != rule.names.end()) {
            return &rule;
        }
    }
    return nullptr;
}

}  // namespace

// Returns true when the list has to be saved. Steps use an index and read the rule again inside
// mutate, rather than writing through a reference taken before it.
bool AppModel::repairCoreDefaultsAndMergeCommonRules() {
    LookupBatch batch(*this);
    bool changed = false;
    UserDefaults& defaults = *env_.defaults;

    // 1. The one-time migration of an older built-in rule set.
    if (ShortcutDefaultBaseline::storedVersion(defaults) <
        ShortcutDefaultBaseline::currentVersion) {
        bool migrated = false;
        items.mutate(
            [&](auto& rules) { migrated = ShortcutDefaultBaseline::migrateLegacyDefaults(rules); });
        // Recorded even if nothing was migrated, so the migration is not tried again until
        // currentVersion rises. On a first start load has already stored the version, and this
        // step is skipped.
        ShortcutDefaultBaseline::recordCurrentVersion(defaults);
        if (migrated) {
            statusMessage = std::string(kMigratedStatus);
            changed = true;
        }
    }

    // 2. Retired rules.
    const std::size_t before = items->size();
    items.mutate([](auto& rules) {
        std::erase_if(rules, [](const ShortcutItem& item) {
            return std::find(kRetiredNames.begin(), kRetiredNames.end(), item.name) !=
                   kRetiredNames.end();
        });
    });
    // Erasing can only shorten the list, so comparing sizes is enough to notice a removal.
    if (items->size() < before) changed = true;

    // 3. Built-in rules found by name, back to their current form.
    for (std::size_t i = 0, count = items->size(); i < count; ++i) {
        // The count can be taken once, because this loop rewrites rules in place and neither adds
        // nor removes any. Rules that share a name are each repaired.
        const ShortcutItem& item = (*items)[i];
        const NamedRule* rule = namedRuleFor(item.name);
        if (!rule || (rule->applies && !rule->applies(item)) || rule->expected.heldBy(item)) {
            continue;
        }
        items.mutate([&](auto& rules) {
            ShortcutItem& target = rules[i];
            // Copied first, because writeInto may replace the note that the next lines want to
            // give back.
            const std::string note = target.note;
            rule->written.writeInto(target);
            // An own note is restored unless it is empty or contains "竹蜻蜓"; in those two cases the
            // table's note remains.
            if (rule->keepsOwnNote && !note.empty() && note.find("竹蜻蜓") == std::string::npos) {
                target.note = note;
            }
        });
        changed = true;
    }

    // 4. The Chrome rule follows another browser when Chrome is gone.
    for (std::size_t i = 0, count = items->size(); i < count; ++i) {
        const ShortcutItem& item = (*items)[i];
        if (item.action != ShortcutAction::openApp || item.name != "打开 Chrome" ||
            item.key != "E" || !modifiersAsSet(item.modifiers, {"control", "option"})) {
            continue;
        }
        // The canonical form lets a path or a plain app name count as this browser too, provided
        // it can be resolved; otherwise the stored text itself has to be the bundle target.
        const std::string normalized = canonicalOpenAppTarget(item.target);
        if (normalized != "bundle:com.google.Chrome" || openAppTargetExists(item.target)) continue;
        // If no browser is found, the rule keeps its target, and step 10 switches it off if it is
        // enabled.
        if (auto browser = preferredBrowserShortcutTarget()) {
            items.mutate([&](auto& rules) {
                rules[i].name = "打开 " + browser->name;
                rules[i].target = browser->target;
                rules[i].note = std::string(kBrowserNote);
            });
            changed = true;
        }
    }

    // 5. ⌘ Space belongs to the launcher.
    for (std::size_t i = 0, count = items->size(); i < count; ++i) {
        const ShortcutItem& item = (*items)[i];
        // Launcher rules are exempt whatever their name, since the action decides. Rules already
        // disabled are skipped and so do not cause a save.
        if (!item.enabled || item.action == ShortcutAction::showLauncher || item.key != "Space" ||
            !modifiersAsSet(item.modifiers, {"command"})) {
            continue;
        }
        items.mutate([&](auto& rules) {
            rules[i].enabled = false;
            // Only an empty note is filled, so text the user wrote is kept even though the rule is
            // now off.
            if (rules[i].note.empty()) rules[i].note = std::string(kCommandSpaceNote);
        });
        changed = true;
    }

    // 6. There is always a launcher rule.
    const auto hasAction = [this](ShortcutAction action) {
        // Looks at the action alone: a launcher that is disabled or sits on another key still
        // counts, and no second one is added.
        return std::any_of(items->begin(), items->end(),
                           [action](const ShortcutItem& item) { return item.action == action; });
    };
    if (!hasAction(ShortcutAction::showLauncher)) {
        ShortcutItem launcher{.id = env_.uuids->next(),
                              .name = "打开 App 启动器",
                              .scope = "常用脚本",
                              .key = "Space",
                              .modifiers = {"command"},
                              .action = ShortcutAction::showLauncher,
                              .target = "",
                              .enabled = true,
                              .note = std::string(ShortcutDefaultBaseline::launcherNote)};
        // Goes to the front, and as load selects the first rule after the repair, a newly added
        // launcher becomes the selection.
        items.mutate([&](auto& rules) { rules.insert(rules.begin(), std::move(launcher)); });
        changed = true;
    }

    // 7. The windowed full-screen rule, unless the user deleted it.
    const auto deleted = deletedShortcutNames(defaults);
    // Deletion under the former or the current name is respected. The search goes by action and
    // target, so a maximize rule that the user renamed also prevents a second one.
    if (!deleted.contains("窗口最大化") && !deleted.contains("窗口化全屏") &&
        std::none_of(items->begin(), items->end(), isMaximizeRule)) {
        ShortcutItem maximize{.id = env_.uuids->next(),
                              .name = "窗口化全屏",
                              .scope = "窗口",
                              .key = "F",
                              .modifiers = {"control", "option"},
                              .action = ShortcutAction::windowPreset,
                              .target = "maximize",
                              .enabled = true,
                              .note = std::string(kMaximizeNote)};
        items.mutate([&](auto& rules) { rules.push_back(std::move(maximize)); });
        changed = true;
    }

    // 8. Caps + F stays with the windowed full screen.
    for (std::size_t i = 0, count = items->size(); i < count; ++i) {
        const ShortcutItem& item = (*items)[i];
        // Runs after step 7, so that a maximize rule added there is recognised and exempt. The
        // rules caught here are switched off but keep their key.
        if (item.key != "F" || !modifiersAsSet(item.modifiers, {"control", "option"}) ||
            isMaximizeRule(item)) {
            continue;
        }
        items.mutate([&](auto& rules) {
            ShortcutItem& rule = rules[i];
            rule.enabled = false;
            // Looking for either wording keeps the sentence from being added twice, also to notes
            // that carry the older one.
            if (rule.note.find(kCapsFMark) == std::string::npos &&
                rule.note.find(kOldCapsFMark) == std::string::npos) {
                rule.note += kCapsFNote;
            }
        });
        changed = true;
    }

    // 9. Open-app targets in their canonical form.
    for (std::size_t i = 0, count = items->size(); i < count; ++i) {
        const ShortcutItem& item = (*items)[i];
        if (item.action != ShortcutAction::openApp) continue;
        auto canonical = normalizedOpenAppTarget(item.target);
        // A target that cannot be resolved, such as a plain folder path, is kept as it stands, and
        // one already in canonical form does not count as a change.
        if (!canonical || *canonical == item.target) continue;
        items.mutate([&](auto& rules) { rules[i].target = std::move(*canonical); });
        changed = true;
    }

    // 10. Rules whose application is gone are switched off.
    const bool disabledAny = !disableMissingOpenAppShortcuts().empty();
    return changed || disabledAny;
}

}  // namespace nuvek
