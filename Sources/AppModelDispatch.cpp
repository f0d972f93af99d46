#include <string>

#include "AppModelInternals.h"
#include "hotkeys/executors/KeyCombinationPost.h"
#include "rules/Utf8Text.h"
#include "shell/AppDiagnostics.h"

// Carrying out a triggered rule: one events-log line before and one after, the action handed to
// its executor, native full screen and smart close done here. Both lines are on a press's path:
// they leave the log's writer asleep, to be written at its next look.

namespace nuvek {

namespace {

constexpr double kFullScreenWait = 0.45;

std::string scalarCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) nextScalar(text, offset);
    return std::to_string(count);
}

std::string_view truthText(bool value) {
    return value ? "true" : "false";
}

// The browsers whose active tab is closed by script rather than by Command-W.
std::optional<std::string_view> scriptableBrowserName(std::string_view bundleID) {
    if (bundleID == "com.google.Chrome") return "Google Chrome";
    if (bundleID == "com.microsoft.edgemac") return "Microsoft Edge";
    return std::nullopt;
}

std::string closeActiveTabScript(std::string_view applicationName) {
    return "tell application \"" + std::string(applicationName) + "\"\n" +
           "  if (count of windows) > 0 then close active tab of front window\n" + "end tell";
}

}  // namespace

void AppModel::perform(const ShortcutItem& rule, HotkeyTriggerContext context) {
    // A copy: the rule list may change while an action waits with the main run loop turning.
    const ShortcutItem item = rule;
    const std::string_view action = rawValue(item.action);
    if (item.action == ShortcutAction::insertText) {
        // Typed texts may be secrets: the log keeps their length only, counted only for the log.
        if (AppDiagnostics::isEnabled()) {
            AppDiagnostics::logOnHotPath("perform_start",
                                         {{"action", action},
                                          {"item", item.name},
                                          {"target_length", scalarCount(item.target)}});
        }
    } else {
        AppDiagnostics::logOnHotPath(
            "perform_start", {{"action", action}, {"item", item.name}, {"target", item.target}});
    }

    switch (item.action) {
        case ShortcutAction::openApp:
            openAppOrFolder(item.target, context.openAppActivateOnly
                                             ? OpenAppTriggerMode::activateOnly
                                             : OpenAppTriggerMode::toggle);
            break;
        case ShortcutAction::openURL:
            openURL(item.target);
            break;
        case ShortcutAction::runShell:
            runShell(item.target);
            break;
        case ShortcutAction::showPanel:
            if (showWindowHandler) showWindowHandler();
            break;
        case ShortcutAction::showLauncher:
            showLauncher();
            break;
        case ShortcutAction::showSleepPanel:
            showSleepPanel();
            break;
        case ShortcutAction::windowPreset:
            applyWindowPreset(item.target);
            break;
        case ShortcutAction::nativeFullScreen:
            performNativeFullScreen();
            break;
        case ShortcutAction::sendShortcut:
            sendShortcut(item.target);
            break;
        case ShortcutAction::closeWindowSmart:
            performSmartClose();
            break;
        case ShortcutAction::insertText:
            insertText(item.target);
            break;
    }

    AppDiagnostics::logOnHotPath("perform_end", {{"action", action}, {"item", item.name}});
}

void AppModel::performNativeFullScreen() {
    const auto found =
        frontWindowForAction("原生全屏幕需要辅助功能授权。", "没有找到可全屏的窗口。",
                             [this](const AXElement& application) {
                                 const WindowAccess& access = windowAccess();
                                 auto window = access.focusedWindow(application);
                                 if (!window) window = access.mainWindow(application);
                                 if (!window) window = access.controllableWindow(application);
                                 return window;
                             });
    if (!found) return;
    const auto& [front, window] = *found;
    const std::string appName = front.localizedName.value_or(front.bundleIdentifier.value_or(""));

    // Only a readable true counts as full screen.
    const AXCopyResult state =
        env_.accessibilityElements->copyAttributeValue(window, ax::fullScreen);
    const bool* stateValue = state.error == AXError::success ? state.value.as<bool>() : nullptr;
    const bool from = stateValue && *stateValue;
    const bool to = !from;
    const AXError result =
        env_.accessibilityElements->setAttributeValue(window, ax::fullScreen, to);
    AppDiagnostics::log("native_fullscreen_toggle", {{"app", appName},
                                                     {"from", truthText(from)},
                                                     {"result", std::to_string(rawValue(result))}});

    bool reached = false;
    if (result == AXError::success) {
        reached = windowAccess().waitForFullScreenState(window, to, kFullScreenWait);
        if (!reached) {
            AppDiagnostics::log(
                "native_fullscreen_toggle_wait_miss",
                {{"app", appName}, {"from", truthText(from)}, {"to", truthText(to)}});
        }
    }
    if (!reached) {
        // The application's own menu command, for windows that ignore the attribute.
        sendShortcut("⌃ ⌘ F");
        reached = windowAccess().waitForFullScreenState(window, to, kFullScreenWait);
    }
    if (!reached) {
        statusMessage = "全屏动作未观察到窗口状态变化，请检查该窗口是否支持 AXFullScreen。";
    } else {
        statusMessage = from ? "已退出全屏幕。" : "已进入整个屏幕。";
    }
}

void AppModel::performSmartClose() {
    const auto front = env_.workspace->frontmostApplication();
    const std::string bundleID = front ? front->bundleIdentifier.value_or("") : "";
    if (const auto browser = scriptableBrowserName(bundleID)) {
        if (windowAccess().runAppleScript(closeActiveTabScript(*browser))) {
            statusMessage = "已关闭当前标签页。";
            return;
        }
        // The engine lets the Command-W we send now pass instead of taking it as a trigger.
        if (hotkeyManager) hotkeyManager->allowBrowserCommandWForMoment();
    }
    static_cast<void>(postKeyCombination(*env_.keyEventPoster, "⌘ W", true));
    statusMessage = "已发送 ⌘ W。";
}

}  // namespace nuvek
