#include "AppModelInternals.h"
#include "hotkeys/activation/OpenAppTargetText.h"
#include "rules/Joined.h"
#include "rules/TargetPrefixes.h"
#include "rules/Utf8Text.h"
#include "shell/AppDiagnostics.h"

// The open-app executor: turns a rule's target text into what happens to it (show the main
// window, toggle or launch an application, open a file or folder, show the Applications
// folder). Running and launching applications is the activation engine's.

namespace nuvek {

namespace {

// Not an installed application: the system's launcher, served by the Applications folder.
constexpr std::string_view kAppsLauncherBundleID = "com.apple.apps.launcher";
constexpr std::string_view kFinderBundleID = "com.apple.finder";
constexpr double kFinderActivationDelay = 0.08;
constexpr std::string_view kApplicationsShownText = "已打开 App 软件界面。";
constexpr std::string_view kApplicationsFailedText = "无法打开 App 软件界面。";
constexpr std::string_view kEmptyBundleIDText = "App 目标缺少 Bundle ID，没有打开任何 App。";
constexpr std::string_view kOpenExecutable = "/usr/bin/open";
constexpr std::string_view kOpenFailedText = "无法打开 App：";

}  // namespace

void AppModel::openAppOrFolder(std::string_view target, OpenAppTriggerMode mode) {
    const std::string trimmed(trimWhitespace(target));
    if (trimmed.empty()) {
        if (showWindowHandler) showWindowHandler();
        return;
    }
    std::optional<std::string> key;
    std::optional<std::string> canonical;
    {
        // The key and the canonical form read the same folders and bundles.
        LookupBatch batch(*this);
        key = appActivationKeyForOpenAppTarget(trimmed);
        canonical = normalizedOpenAppTarget(trimmed);
    }
    cancelStaleAppActivations(key);

    auto bundleID = canonical ? bundleIDInTarget(*canonical) : std::nullopt;
    if (!bundleID) bundleID = bundleIDInTarget(trimmed);
    if (bundleID) {
        toggleBundleApp(*bundleID, mode);
        return;
    }
    const std::string expanded = expandingTilde(trimmed, env_.paths.home);
    if (expanded.starts_with('/')) {
        if (pathExtension(expanded) != "app") {
            if (!env_.urlOpener->openPath(expanded)) statusMessage = "无法打开：" + expanded;
            return;
        }
        if (auto bundleAtPath = bundleIdentifierAt(expanded)) {
            if (auto running = preferredRunningApplication(*bundleAtPath)) {
                toggleRunningApp(*running, mode);
                return;
            }
        }
        openApplication(expanded);
        return;
    }
    if (auto running = preferredRunningApplicationNamed(trimmed)) {
        toggleRunningApp(*running, mode);
        return;
    }
    startOpenProcess({"-a", trimmed});
}

void AppModel::toggleBundleApp(std::string_view bundleID, OpenAppTriggerMode mode) {
    AppDiagnostics::log("app_toggle_bundle", {{"bundle", bundleID}});
    // "bundle:" with nothing behind it names no application: starting `open -b ""` would only
    // fail out of sight, so say so instead.
    if (trimWhitespace(bundleID).empty()) {
        statusMessage = std::string(kEmptyBundleIDText);
        return;
    }
    if (bundleID == kAppsLauncherBundleID) {
        openApplicationsUI();
        return;
    }
    const std::string identifier(bundleID);
    if (auto running = preferredRunningApplication(identifier)) {
        AppDiagnostics::log("app_running_found", {{"bundle", identifier}});
        toggleRunningApp(*running, mode);
        return;
    }
    if (auto url = env_.workspace->urlForApplication(identifier)) {
        AppDiagnostics::log("app_open_url", {{"bundle", identifier}, {"path", url->string()}});
        openApplication(*url);
        return;
    }
    const auto token = issueAppActivationToken(bundleTarget(identifier));
    startOpenProcess({"-b", identifier});
    reinforceColdLaunchForeground(identifier, token);
}

void AppModel::openApplicationsUI() {
    if (!env_.urlOpener->openPath(env_.paths.applications)) {
        statusMessage = std::string(kApplicationsFailedText);
        return;
    }
    env_.mainQueue->after(kFinderActivationDelay,
                          [weakModel = std::weak_ptr<AppModel*>(selfReference_)] {
                              if (auto model = weakModel.lock()) (*model)->activateFinder();
                          });
    statusMessage = std::string(kApplicationsShownText);
}

void AppModel::activateFinder() {
    for (const auto& application : env_.workspace->runningApplications()) {
        if (application.bundleIdentifier == kFinderBundleID && !application.isTerminated) {
            // Only brings the folder's window forward: the folder is open either way.
            static_cast<void>(env_.workspace->activate(application.processIdentifier,
                                                       ActivationOptions{true, true}));
            return;
        }
    }
}

void AppModel::startOpenProcess(std::vector<std::string> arguments) {
    // Left to itself: nothing waits for it or reads how it ended. A start that failed (a desktop
    // without the program) is logged and said, or the key press would seem to do nothing.
    ProcessRequest request;
    request.executable = std::string(kOpenExecutable);
    request.arguments = std::move(arguments);
    const auto started = env_.processRunner->startDetached(request);
    if (!started) {
        AppDiagnostics::log("app_open_process_failed",
                            {{"arguments", joined(request.arguments, " ")},
                             {"error", started.error().description}});
        const std::string target = request.arguments.empty() ? "" : request.arguments.back();
        statusMessage = std::string(kOpenFailedText) + target;
    }
}

}  // namespace nuvek
