/*
 * Turns batches into one zsh script and turns the finished run back into a line for the user.
 * makeOptimizationScript joins header, blocks and footer. After the run, optimizationRunOutput
 * cleans the captured bytes, and optimizationRunStatusText combines them with the ids and exit
 * status. Output matters only for a failed run; success is worded from the ids alone.
 */
#include "plugins/OptimizationScript.h"

#include <array>
#include <utility>

#include "hotkeys/executors/ShellOutputText.h"
#include "rules/Utf8Text.h"
#include "shell/InstallerScripts.h"

namespace nuvek {

namespace {

constexpr std::string_view kHeader =
    "#!/bin/zsh\n"
    "set -e\n"
    "\n"
    "echo \"云杉 工坊 · 插件中心装机插件\"\n"
    "echo \"开始执行 Mac 装机插件...\"\n"
    "echo\n"
    "\n"
    "run_step() {\n"
    "  echo \"▶ $1\"\n"
    "}\n";

// Under "set -e" this is reached only when no batch ended the script early.
constexpr std::string_view kFooter =
    "echo\n"
    "echo \"装机插件完成。部分设置可能需要重新打开 App 或重启 Mac 后完全生效。\"\n";

// The "?" before the prompt is zsh syntax for `read`, so this line depends on the script being run
// by zsh.
constexpr std::string_view kWaitForReturn = "read -r \"?按 Return 退出...\"\n";

constexpr std::string_view kCapsID = "caps-lock-entry-key";
constexpr std::string_view kReinstallAdvice =
    "如果这台电脑装过旧版本，请先完全卸载旧环境，重新安装最新版，并重新开启辅助功能权限后再导入。";

// The status of a run that ended with 0: the first row whose ids the run holds.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kSuccessByID{{
    {kCapsID, "已导入 Caps 入口键：Caps Lock 会变成 Control + Option。"},
    {"cleanshot-shortcuts", "已导入 CleanShot X 快捷键规则。"},
    {"bob-shortcuts", "已导入 Bob 快捷键规则。"},
    {"alttab-shortcuts", "已导入 AltTab 快捷键规则。"},
}};

// The title enters the "#" line unquoted and must therefore stay on one line; run_step gets it
// quoted.
std::string block(const OptimizationBatchItem& item) {
    std::string text = "# " + item.title + "\n";
    text += "run_step " + shellQuoted(item.title) + "\n";
    for (std::size_t i = 0; i < item.commands.size(); ++i) {
        if (i > 0) text += '\n';
        text += item.commands[i];
    }
    text += '\n';
    return text;
}

// The last two non-empty lines, joined by one blank.
std::string tail(std::string_view output) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Without a further line feed, `end` is the length of the output. For "a\n\nb" the pieces are
    // "a" and "b": the empty line has end equal to start and is skipped.
    while (start <= output.size()) {
        const std::size_t end = std::min(output.find('\n', start), output.size());
        if (end > start) pieces.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    std::string text;
    // The size test keeps the unsigned subtraction from wrapping round when there are fewer than
    // two pieces.
    for (std::size_t i = pieces.size() > 2 ? pieces.size() - 2 : 0; i < pieces.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += pieces[i];
    }
    return text;
}

// Row order decides when several imports ran: Caps Lock with Bob reports only Caps Lock. The two
// settings batches are named only when no import from the table ran.
std::string successText(const std::set<std::string>& ids) {
    for (const auto& [id, text] : kSuccessByID) {
        if (ids.contains(std::string(id))) return std::string(text);
    }
    const bool globe = ids.contains("globe-key-no-action");
    const bool trackpad = ids.contains("trackpad-settings");
    if (globe && trackpad) return "已打开设置，并把地球键设为不执行任何操作。";
    if (globe) return "已把地球键设为不执行任何操作。";
    if (trackpad) return "已打开触控板设置。";
    return "装机插件完成。";
}

}  // namespace

std::string makeOptimizationScript(const std::vector<OptimizationBatchItem>& items,
                                   bool waitForReturn) {
    std::string script(kHeader);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) script += '\n';
        script += block(items[i]);
    }
    script += kFooter;
    if (waitForReturn) script += kWaitForReturn;
    return script;
}

std::string optimizationRunOutput(std::string_view bytes) {
    // Invalid bytes give the same empty text as a silent run, so a failure then falls back to the
    // fixed wording or the exit code.
    if (!isValidUtf8(bytes)) return {};
    return std::string(trimWhitespace(bytes));
}

std::string optimizationRunStatusText(const std::set<std::string>& ids, int exitStatus,
                                      std::string_view output) {
    if (exitStatus == 0) return successText(ids);
    const std::string last = tail(output);
    if (ids.contains(std::string(kCapsID))) {
        if (last.empty()) return "Caps 入口键导入失败：" + std::string(kReinstallAdvice);
        // These messages already name their cause, so the reinstall advice is left out.
        for (std::string_view known : {"还没安装 Karabiner-Elements", "Karabiner 配置文件读不出来",
                                       "没有找到云杉 工坊 App 执行文件"}) {
            if (last.find(known) != std::string::npos) return "装机插件失败：" + last;
        }
        return "Caps 入口键导入失败：" + last + " " + std::string(kReinstallAdvice);
    }
    if (last.empty()) return "装机插件失败：退出码 " + std::to_string(exitStatus);
    // A lone CleanShot batch that exits with 45 shows its "▶" title line followed by the
    // not-detected message, the last two lines printed.
    return "装机插件失败：" + last;
}

}  // namespace nuvek
