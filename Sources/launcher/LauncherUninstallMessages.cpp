/*
 * Builds the Chinese texts of an uninstall in the order the user meets them: the warning before
 * the bundle is moved, the question about leftovers, and the closing status line. The functions
 * keep no state and touch no file. They turn a name, counts and the clean-up result into an
 * AlertRequest or a string, and showing it is left to the caller.
 */
#include "launcher/LauncherUninstallMessages.h"

#include <algorithm>

namespace nuvek {

namespace {

constexpr std::size_t kFailedPathsShown = 3;

}  // namespace

AlertRequest uninstallConfirmation(std::string_view appName, std::size_t runningCount,
                                   std::size_t residualCount) {
    const std::string name(appName);
    std::string info =
        "会把主 App 移到废纸篓，并移除对应快捷键规则。\n"
        "系统内置 App、当前 App、非标准 App 和外接卷路径会被阻止。\n";
    if (runningCount > 0) {
        info += "检测到 " + name + " 正在运行：会先正常退出，超时后再强制结束；失败则中止卸载。\n";
    }
    if (residualCount > 0) {
        info += "已发现 " + std::to_string(residualCount) +
                " 项明确匹配的残留候选，主 App 移走后会让你再确认是否清理。";
    } else {
        info += "暂未发现明确匹配的残留文件。";
    }
    AlertRequest request;
    request.style = AlertStyle::warning;
    request.messageText = "卸载 " + name + "？";
    request.informativeText = std::move(info);
    // The order matters: firstButtonDestructive refers to the first entry, so the button that
    // moves the bundle must stay ahead of the cancel.
    request.buttons = {"移到废纸篓", "取消"};
    request.firstButtonDestructive = true;
    return request;
}

AlertRequest residualCleanupConfirmation(std::string_view appName, std::string listText) {
    AlertRequest request;
    request.style = AlertStyle::warning;
    request.messageText = "清理 " + std::string(appName) + " 的残留文件？";
    request.informativeText =
        "只列出和 Bundle ID 或 App 名明确匹配的用户目录文件。默认保留，不会静默清理。";
    request.buttons = {"清理残留", "保留残留"};
    request.accessoryText = std::move(listText);
    request.firstButtonDestructive = true;
    return request;
}

std::string uninstallFinishedStatus(std::string_view appName, bool residualsFound,
                                    const LauncherResidualCleanup& cleanup) {
    const std::string name(appName);
    const std::string cleaned =
        "已卸载 " + name + "，并清理 " + std::to_string(cleanup.cleaned) + " 项残留";
    // Failures are tested first: with 2 items cleaned and 5 failed, the text reports the 2 and
    // then names three of the five paths.
    if (!cleanup.failedPaths.empty()) {
        std::string shown;
        const std::size_t count = std::min(cleanup.failedPaths.size(), kFailedPathsShown);
        for (std::size_t index = 0; index < count; ++index) {
            if (index > 0) shown += "、";
            shown += cleanup.failedPaths[index];
        }
        return cleaned + "；部分残留未能清理：" + shown;
    }
    if (cleanup.cleaned > 0) return cleaned + "。";
    // Here nothing was cleaned and nothing failed, so leftovers that were found count as kept by
    // choice.
    if (residualsFound) return "已卸载 " + name + "，残留文件已按选择保留。";
    return "已把 " + name + " 移到废纸篓，并清理对应快捷键。";
}

}  // namespace nuvek
