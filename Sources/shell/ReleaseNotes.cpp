/*
 * Holds the built-in release notes and looks them up by build number. The table is filled through
 * note(), which gives every entry the same version and change log address, so entries differ by
 * build, date and texts. The address is assembled first because both note() and one of the texts
 * need it, and entry() then searches the finished table. Address and table are function-local
 * statics, built on first call and shared by reference afterwards.
 */
#include "shell/ReleaseNotes.h"

#include <utility>

#include "rules/MakerSite.h"

namespace nuvek {

namespace {

// Every note in the table shows this version, so raising it relabels the older builds' notes too.
constexpr std::string_view kVersion = "0.6.7";
// The summary the notes of builds 39 to 43 share.
constexpr std::string_view kSharedSummary =
    "更新后第一次打开会提示一次；点「知道了」后，同一个版本不会再重复出现。";

// The two lists are taken by value and moved into the entry; the other texts are views and are
// copied into strings here.
ReleaseNoteEntry note(int build, std::string_view dateText, std::string_view title,
                      std::string_view summary, std::vector<std::string> highlights,
                      std::vector<std::string> previousHighlights) {
    // The initialisers are positional and must follow the field order of ReleaseNoteEntry. Several
    // neighbouring fields are strings, so swapping two of them would still compile.
    return ReleaseNoteEntry{std::string(kVersion),         build,
                            std::string(dateText),         std::string(title),
                            std::string(summary),          std::move(highlights),
                            std::move(previousHighlights), ReleaseNotes::fallbackChangelogURL()};
}

}  // namespace

const std::string& ReleaseNotes::fallbackChangelogURL() {
    // Initialised once, even when several threads make the first call together. The path starts
    // with a slash, so the origin is joined to it without a separator.
    static const std::string url = std::string(kMakerSiteOrigin) + std::string(changelogPath);
    return url;
}

// The immediately called lambda lets the table be a const static although its texts are put
// together at run time. Callers get a reference to the one table, not a copy.
const std::vector<ReleaseNoteEntry>& ReleaseNotes::bundled() {
    // Build 43's first line quotes the address the sheet's button opens.
    static const std::vector<ReleaseNoteEntry> table = [] {
        // A local string, so that the literals in build 43's text can be joined to it with +.
        const std::string changelog = fallbackChangelogURL();
        return std::vector<ReleaseNoteEntry>{
            // Each text on one line, as it is shown.
            // clang-format off
            note(46, "2026-06-28", "这版把官网默认下载切到 DMG",
                 "官网第一下载入口改为 DMG 安装包，同时把新装机默认快捷键基线修复带进发布包。",
                 {"官网默认下载改为 DMG，打开后把「云杉工坊.app」拖到 Applications。",
                  "新装默认不再出现旧「打开 nuvek 军火库 / Caps + ⌘ + J」主规则。",
                  "「打开快捷键面板」默认基线更新为 Caps + ⌘ + E，旧默认配置会迁移，用户自定义不会被静默覆盖。"},
                 {"ZIP 仍保留给应用内自动更新通道和备用下载。",
                  "当前包仍是 LocalTest 官网分发，不是 Developer ID 公证包。"}),
            note(45, "2026-06-26", "这版把常用脚本和打开 App 口径收清楚",
                 "常用脚本、切换麦克风和打开 App 的显示口径一起修复，固定预设和可自定义入口不再混在一起。",
                 {"动作菜单里的「常用脚本」收纳打开 Emoji 与符号、切换麦克风、启动器、休眠、息屏等固定预设。",
                  "「麦克风」统一改成「切换麦克风」，失败时会显示可理解原因，不再只报退出码 1。",
                  "「打开 App」只保留给能自行选择 App / 文件 / 文件夹的入口，固定系统动作和固定预设归入「常用脚本」。"},
                 {"上一版已把 Windows 式 Tab 切换收口到 AltTab 主路线。",
                  "当前包仍是 LocalTest 官网更新通道，不是 Developer ID 公证包。"}),
            note(44, "2026-06-24", "这版把 Windows 式 Tab 切换收口到 AltTab 主路线",
                 "完整 Windows 式窗口切换交给 AltTab，本 App 内置切换器只保留为备用，避免两个工具抢同一个快捷键。",
                 {"Windows 式 Alt+Tab 体验改为 AltTab 优先，本 App 负责说明、检测和让路。",
                  "插件中心文案已改为「AltTab 优先 / 内置备用」，内置 Classic Tab 默认关闭。",
                  "官网、更新日志和下载清单同步说明：这是 LocalTest 更新通道，不是 Developer ID 公证包。"},
                 {"上一版修复了更新公告里的「查看更新日志」链接。",
                  "真实 Option + Tab 手感仍以云杉本机肉眼复验为准。"}),
            note(43, "2026-06-22", "这版修复更新公告的更新日志链接",
                 kSharedSummary,
                 {"更新公告里的「查看更新日志」现在会打开 " + changelog + "。",
                  "不再把「查看更新日志」带到官网首页，方便直接查看每次发布记录。",
                  "这是链接小修复，不改 Karabiner、Caps、快捷键或滚轮业务逻辑。"},
                 {"上一版已把入口键方向切回 Karabiner-Elements，本 App 只保留规则一键导入。",
                  "更新包仍会校验 SHA256、Bundle ID、构建号和签名后再安装。"}),
            note(42, "2026-06-22", "这版把入口键方向切回 Karabiner",
                 kSharedSummary,
                 {"入口键方向改为由 Karabiner-Elements 负责，本 App 只提供 Caps Lock -> Control + Option 规则一键导入。",
                  "已移除自研 Caps 入口键 / Caps Core Plugin，避免新系统里自研监听不稳定。",
                  "插件中心保留 Karabiner 规则导入入口，不自动下载、不自动安装、不改真实权限。"},
                 {"上一版 build 41 是 Caps 默认开启过渡包，已被 Karabiner 方向覆盖。",
                  "更新包仍会校验 SHA256、Bundle ID、构建号和签名后再安装。"}),
            note(41, "2026-06-22", "这版修复新机器 Caps 入口键默认关闭",
                 kSharedSummary,
                 {"新机器首次启动时，Caps 入口键默认开启，不再显示成默认关闭 / 未监听。",
                  "老用户如果已经手动关闭 Caps 入口键，升级后仍会保留关闭选择。",
                  "插件中心关闭态文案改为「已关闭」，避免把用户手动关闭误说成默认策略。"},
                 {"上一版已发布整枚 Caps 键帽图标、官网品牌故事和更新日志纪律。",
                  "更新包仍会校验 SHA256、Bundle ID、构建号和签名后再安装。"}),
            note(40, "2026-06-22", "这版把图标、官网故事和更新记录一起收口",
                 kSharedSummary,
                 {"应用图标升级为整枚 Caps 键帽，强化小拇指触发和左手入口的识别感。",
                  "官网补入「左手掌控 Mac 一切」与 80% 高频场景的品牌故事。",
                  "更新日志补齐长期记录纪律，后续每次版本更新都要留下清楚说明。"},
                 {"菜单栏网速、睡眠插件、Command + W 和缺 Chrome 快捷键占用已在上一版收口。",
                  "官网已经升级为 AI 云杉 / 云杉的 OS 工坊口径。"}),
            note(39, "2026-06-21", "这版把发布前几个体验问题收掉了",
                 kSharedSummary,
                 {"菜单栏网速和 RAM 字号比例更接近系统状态栏。",
                  "睡眠已进入插件中心，常用开关集中在同一处。",
                  "Command + W 恢复为关闭当前窗口，App 仍在后台常驻。",
                  "缺少 Chrome 时，浏览器快捷键不会再被旧 Chrome 规则幽灵占用。"},
                 {"官网 V0.7 已补齐功能快捷键说明。",
                  "应用内更新通道已可检查、下载、校验并安装新版。"}),
            // clang-format on
        };
    }();
    return table;
}

// Returns a copy, so the caller may change the note without touching the table. With the table
// holding builds 39 to 46, entry(44) gives a note and entry(38) gives none.
std::optional<ReleaseNoteEntry> ReleaseNotes::entry(std::int64_t build) {
    for (const ReleaseNoteEntry& candidate : bundled()) {
        // The int is widened to 64 bits for the comparison, so a large argument is never cut down
        // to a build that exists: 4294967342, which is 2^32 + 46, does not match 46.
        if (candidate.build == build) return candidate;
    }
    return std::nullopt;
}

}  // namespace nuvek
