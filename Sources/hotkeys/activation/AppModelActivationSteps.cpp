#include <algorithm>

#include "AppModelInternals.h"
#include "hotkeys/activation/AppActivationScript.h"
#include "hotkeys/activation/AppActivationText.h"
#include "shell/AppDiagnostics.h"

// The single attempts that put a running application in front. Each is one synchronous call;
// only the workspace activation leaves a completion behind, and only the AppleScript activation
// waits for an outside process. An attempt for a superseded owner, or for an application hidden
// moments ago, does nothing.

namespace nuvek {

namespace {

// Every window, and even when another application is active.
constexpr ActivationOptions kActivationOptions{true, true};
constexpr OpenConfiguration kActivatingOpen{true, false};

}  // namespace

void AppModel::activateRunningAppFast(const RunningApplication& application, bool ensureWindow,
                                      const std::optional<AppActivationToken>& activation) {
    if (!shouldActivateRunningApp(application, activation)) return;
    AppDiagnostics::log("app_activate_fast_start", {{"app", activationLogName(application)},
                                                    {"bundle", activationLogBundle(application)}});
    const std::int32_t pid = application.processIdentifier;
    // Each step's own answer is not needed: the line logged below says where the application
    // ended up, and the ladder looks at the front application itself.
    static_cast<void>(env_.workspace->unhide(pid));
    const bool activated = env_.workspace->activate(pid, kActivationOptions);
    const bool axFrontmost =
        isFrontmostNow(application) || forceFrontmostThroughAccessibility(application);
    restoreAndRaiseWindows(application);
    if (!isFrontmostNow(application)) {
        static_cast<void>(env_.workspace->activate(pid, kActivationOptions));
    }
    const bool satisfied = appActivationIsSatisfied(application, ensureWindow);
    AppDiagnostics::log("app_activate_fast_end",
                        {{"activated", activationLogBool(activated)},
                         {"app", activationLogName(application)},
                         {"axFrontmost", activationLogBool(axFrontmost)},
                         {"frontmost", activationLogBool(isFrontmostNow(application))},
                         {"satisfied", activationLogBool(satisfied)}});
}

void AppModel::activateRunningAppThroughWorkspace(
    const RunningApplication& application, const std::optional<AppActivationToken>& activation) {
    if (!shouldActivateRunningApp(application, activation)) return;
    // A first step of several; the ladder checks the front application afterwards.
    static_cast<void>(env_.workspace->unhide(application.processIdentifier));
    restoreAndRaiseWindows(application);
    if (!application.bundleURL) {
        reopenRunningApplication(application);
        activateRunningAppFast(application, true, activation);
        activateRunningAppThroughAppleScript(application, activation);
        return;
    }
    env_.workspace->openApplication(
        *application.bundleURL, kActivatingOpen,
        [weakModel = std::weak_ptr<AppModel*>(selfReference_), queue = env_.mainQueue, application,
         activation](Expected<RunningApplication> opened) {
            queue->async([weakModel, application, activation, opened = std::move(opened)] {
                auto model = weakModel.lock();
                if (!model) return;
                (*model)->finishWorkspaceActivation(opened ? opened.value() : application,
                                                    activation);
            });
        });
}

void AppModel::finishWorkspaceActivation(const RunningApplication& reported,
                                         const std::optional<AppActivationToken>& activation) {
    // An error is not looked at: the application we asked for may still be there.
    const auto application = runningAppNow(reported);
    if (!application || !shouldActivateRunningApp(*application, activation)) return;
    activateRunningAppFast(*application, true, activation);
    restoreAndRaiseWindows(*application);
    if (!appActivationIsSatisfied(*application, true)) {
        activateRunningAppThroughAppleScript(*application, activation);
    }
}

void AppModel::activateRunningAppThroughAppleScript(
    const RunningApplication& application, const std::optional<AppActivationToken>& activation) {
    if (!shouldActivateRunningApp(application, activation)) return;
    const auto bundleID = activationBundleID(application);
    if (!bundleID) return;
    const bool ok = windowAccess().runAppleScript(
        appActivationScript(*bundleID, application.processIdentifier));
    // The main queue keeps running while the script does: another activation may own the
    // application by now, and then this one must not touch it.
    if (activation && !isAppActivationTokenCurrent(*activation)) {
        logStaleAppActivation(*activation, bundleID, 0.0,
                              "applescript_returned_after_owner_changed");
        return;
    }
    restoreAndRaiseWindows(application);
    // Whether it worked is logged there and in the line below; the script's path ends here.
    if (!isFrontmostNow(application))
        static_cast<void>(forceFrontmostThroughAccessibility(application));
    AppDiagnostics::log("app_applescript_activate",
                        {{"app", activationLogName(application)},
                         {"bundle", *bundleID},
                         {"frontmost", activationLogBool(isFrontmostNow(application))},
                         {"ok", activationLogBool(ok)}});
}

void AppModel::repairAndActivateRunningApp(const RunningApplication& application, bool ensureWindow,
                                           const std::optional<AppActivationToken>& activation) {
    if (!shouldActivateRunningApp(application, activation)) return;
    AppDiagnostics::log("app_repair_start", {{"app", activationLogName(application)},
                                             {"bundle", activationLogBundle(application)}});
    // A first step of several; "app_repair_end" logs whether it came to the front.
    static_cast<void>(env_.workspace->unhide(application.processIdentifier));
    restoreAndRaiseWindows(application);
    if (ensureWindow && env_.accessibility->isProcessTrusted()) {
        const WindowAccess& access = windowAccess();
        const auto windows = access.axWindows(application);
        // No window left that is not minimised: ask the application to show one again.
        if (std::all_of(windows.begin(), windows.end(),
                        [&](const auto& window) { return access.isWindowMinimized(window); })) {
            reopenRunningApplication(application);
        }
    }
    activateRunningAppThroughWorkspace(application, activation);
    restoreAndRaiseWindows(application);
    AppDiagnostics::log("app_repair_end",
                        {{"app", activationLogName(application)},
                         {"frontmost", activationLogBool(isFrontmostNow(application))}});
}

bool AppModel::forceFrontmostThroughAccessibility(const RunningApplication& application) {
    if (!env_.accessibility->isProcessTrusted()) return false;
    auto& elements = *env_.accessibilityElements;
    const AXError result = elements.setAttributeValue(
        elements.applicationElement(application.processIdentifier), ax::frontmost, AXValue(true));
    restoreAndRaiseWindows(application);
    const bool frontmost = isFrontmostNow(application);
    AppDiagnostics::log("app_ax_frontmost", {{"app", activationLogName(application)},
                                             {"bundle", activationLogBundle(application)},
                                             {"frontmost", activationLogBool(frontmost)},
                                             {"result", std::to_string(rawValue(result))}});
    return result == AXError::success && frontmost;
}

void AppModel::restoreAndRaiseWindows(const RunningApplication& application) {
    if (!env_.accessibility->isProcessTrusted()) return;
    auto& elements = *env_.accessibilityElements;
    const WindowAccess& access = windowAccess();
    const AXElement appElement = elements.applicationElement(application.processIdentifier);
    std::optional<AXElement> window = access.focusedWindow(appElement);
    if (!window) window = access.controllableWindow(appElement);
    if (!window) {
        const auto windows = access.axWindows(application);
        if (windows.empty()) return;
        window = windows.front();
    }
    const std::string title = access.axWindowTitle(*window);
    const bool minimizedBefore = access.isWindowMinimized(*window);
    const AXError setMinimized = elements.setAttributeValue(*window, ax::minimized, AXValue(false));
    const AXError setMain = elements.setAttributeValue(*window, ax::main, AXValue(true));
    const AXError setFocused = elements.setAttributeValue(*window, ax::focused, AXValue(true));
    const AXError raise = elements.performAction(*window, ax::raiseAction);
    AppDiagnostics::log("app_window_ax_raise",
                        {{"app", activationLogName(application)},
                         {"bundle", activationLogBundle(application)},
                         {"minimizedBefore", activationLogBool(minimizedBefore)},
                         {"raise", std::to_string(rawValue(raise))},
                         {"setFocused", std::to_string(rawValue(setFocused))},
                         {"setMain", std::to_string(rawValue(setMain))},
                         {"setMinimized", std::to_string(rawValue(setMinimized))},
                         {"title", title}});
}

void AppModel::reopenRunningApplication(const RunningApplication& application) {
    if (auto bundleID = activationBundleID(application)) {
        startOpenProcess({"-b", *bundleID});
    } else if (application.bundleURL) {
        startOpenProcess({application.bundleURL->string()});
    }
}

}  // namespace nuvek
