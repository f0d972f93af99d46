/*
 * Holds the built-in rules as constant tables and turns them into ShortcutItem values on request.
 * Both public functions pass their tables to appendRules(), which copies the texts, splits the
 * modifiers, takes an id per rule and fills in the one target that depends on the home folder. The
 * tables themselves are never changed, so each call returns an independent list.
 */
#include "rules/DefaultShortcuts.h"

#include <string_view>

#include "rules/FileUrl.h"
#include "rules/Utf8Text.h"

namespace nuvek {

namespace {

using enum ShortcutAction;

// One built-in rule; `modifiers` holds the words separated by blanks, in stored order.
struct RuleSpec {
    // The views point at string literals, which live as long as the program, so the tables can be
    // constexpr.
    std::string_view name;
    std::string_view scope;
    std::string_view key;
    std::string_view modifiers;
    ShortcutAction action;
    // How this is read depends on `action`: the rows hold a "bundle:" id or a path for openApp, a
    // preset name for windowPreset, a command for runShell and key symbols for sendShortcut. It is
    // empty where the action needs no target.
    std::string_view target;
    bool enabled;
    std::string_view note;
};

constexpr std::string_view kAppNote = "来自竹蜻蜓，App 打开/隐藏切换。";
// Stands for the file address of the task page, which depends on the home folder.
constexpr std::string_view kTaskPageTarget = "\x01task-page";

// Part of the full default list only; commonShortcutTemplates() leaves these out.
constexpr RuleSpec kCoreRules[] = {
    {"打开快捷键面板", "全部应用", "E", "control option command", showPanel, "", true,
     "随时调出本工具。"},
    {"打开 App 启动器", "常用脚本", "Space", "command", showLauncher, "", true,
     "⌘ Space：打开云杉启动器。"},
};

// The same key may appear more than once with other modifiers: F with "control option" fills the
// window, and with command added it enters native full screen. Where key and modifiers are both
// the same, as with Q in "打开 Edge" and "退出当前 App", just one of the two rows is enabled. A new
// enabled row needs a combination that no other enabled row here or in kCoreRules has.
constexpr RuleSpec kTemplates[] = {
    {"打开 Chrome", "App", "E", "control option", openApp, "bundle:com.google.Chrome", true,
     kAppNote},
    {"打开飞书", "App", "S", "control option", openApp, "bundle:com.bytedance.macos.feishu", true,
     kAppNote},
    {"打开 Edge", "App", "Q", "control option", openApp, "bundle:com.microsoft.edgemac", true,
     kAppNote},
    {"打开 Obsidian", "App", "D", "control option", openApp, "bundle:md.obsidian", true, kAppNote},
    {"滴答清单软件", "App", "T", "control option", openApp, "bundle:com.TickTick.task.mac", true,
     kAppNote},
    {"打开微信", "App", "X", "control option", openApp, "bundle:com.tencent.xinWeChat", true,
     kAppNote},
    {"打开 Codex", "App", "C", "control option", openApp, "bundle:com.openai.codex", true,
     kAppNote},
    {"打开 Codex 备用", "App", "D", "control option command", openApp, "bundle:com.openai.codex",
     true, "来自竹蜻蜓备用入口。"},
    {"1/2 左分屏", "窗口", "Left", "control option", windowPreset, "leftHalf", true,
     "来自竹蜻蜓。"},
    {"1/2 右分屏", "窗口", "Right", "control option", windowPreset, "rightHalf", true,
     "来自竹蜻蜓。"},
    {"窗口化全屏", "窗口", "F", "control option", windowPreset, "maximize", true,
     "Caps + F：窗口化全屏，保留 Dock 和顶部菜单栏/状态栏，左右上下 100% "
     "铺满可用区域，再按一次恢复。"},
    {"窗口居中", "窗口", "Up", "control option command", windowPreset, "center", true,
     "来自竹蜻蜓，保持原大小居中。"},
    {"全屏", "窗口", "F", "control option command", nativeFullScreen, "entireScreen", true,
     "Caps + ⌘ + F：调用绿色按钮里的“全屏幕 → 整个屏幕”，按一下进入原生全屏，再按一下退出。"},
    {"关闭当前窗口", "常用按键", "W", "option", closeWindowSmart, "", true,
     "浏览器关闭当前标签页；其他 App 发送 ⌘ W。"},
    {"退出当前 App", "常用按键", "Q", "control option", sendShortcut, "⌘ Q", false,
     "给前台 App 发送 ⌘ Q。"},
    {"打开 Emoji 与符号", "常用脚本", "B", "control option", sendShortcut, "⌃ ⌘ Space", true,
     "打开系统 Emoji 与符号面板。"},
    {"偏好设置", "系统辅助", "`", "control option", sendShortcut, "⌘ ,", true,
     "给前台 App 发送 ⌘ 逗号。"},
    {"系统设置", "常用脚本", "`", "control option command", openApp,
     "bundle:com.apple.systempreferences", true, "打开系统设置。"},
    {"打开任务页", "系统辅助", "R", "control option", openURL, kTaskPageTarget, true,
     "系统级打开本地任务页。"},
    {"番茄闹钟", "系统辅助", "G", "control option", runShell, "shortcuts run '番茄闹钟'", true,
     "系统快捷指令调用，不归入插件中心。"},
    {"切换麦克风", "常用脚本", "V", "control option", runShell, "plugin:mic-toggle.sh", true,
     "Studio Display / DJI 麦克风切换。"},
    {"休眠", "常用脚本", "Escape", "control option", runShell,
     "osascript -e 'tell application \"System Events\" to sleep'", true, "来自竹蜻蜓。"},
    {"息屏", "常用脚本", "Escape", "control option command", runShell, "pmset displaysleepnow",
     true, "立即关闭屏幕，不退出 App。"},
    {"打开 K-ORCHID", "常用脚本", "X", "control option command", openApp,
     "/Users/k-orchid/K-ORCHID", true, "打开 K-ORCHID 文件夹。"},
    {"短语示例", "短语", "P", "control option command", insertText, "云杉工坊", false,
     "新能力：把目标文本粘贴到前台输入框。"},
};

// Appends after what `rules` already holds, in table order. `specs` is a template parameter so
// that arrays of different lengths can be passed.
void appendRules(std::vector<ShortcutItem>& rules, const auto& specs, UuidSource& ids,
                 const std::filesystem::path& home) {
    for (const RuleSpec& spec : specs) {
        // The values are matched to ShortcutItem's members by position, so a change in that
        // struct's order must be made here too. "control option" becomes the two words "control"
        // and "option". The task page's marker is compared by content and swapped for the real
        // file address; its leading \x01 keeps it apart from the other targets in the tables.
        rules.push_back(ShortcutItem{
            ids.next(),
            std::string(spec.name),
            std::string(spec.scope),
            std::string(spec.key),
            splitAtWhitespace(spec.modifiers),
            spec.action,
            spec.target == kTaskPageTarget ? fileUrl(taskPagePath(home)) : std::string(spec.target),
            spec.enabled,
            std::string(spec.note),
        });
    }
}

}  // namespace

// Only builds the path and does not look at the disk: "/Users/me" gives
// "/Users/me/nuvek-tasks.html", whether or not the page exists.
std::filesystem::path taskPagePath(const std::filesystem::path& home) {
    return home / "nuvek-tasks.html";
}

// Ids are taken anew at each call, so they cannot be used to match a template to a rule from an
// earlier call.
std::vector<ShortcutItem> commonShortcutTemplates(UuidSource& ids,
                                                  const std::filesystem::path& home) {
    std::vector<ShortcutItem> rules;
    rules.reserve(std::size(kTemplates));
    appendRules(rules, kTemplates, ids, home);
    return rules;
}

std::vector<ShortcutItem> defaultShortcuts(UuidSource& ids, const std::filesystem::path& home) {
    std::vector<ShortcutItem> rules;
    // Sized from the tables, so adding a row needs no change here.
    rules.reserve(std::size(kCoreRules) + std::size(kTemplates));
    appendRules(rules, kCoreRules, ids, home);
    appendRules(rules, kTemplates, ids, home);
    return rules;
}

}  // namespace nuvek
