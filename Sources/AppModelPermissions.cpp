/*
 * Keeps the model's view of the accessibility permission up to date and serves the settings and
 * diagnostics actions of the interface. The permission methods share advancedListeningAuthorized,
 * the current answer, and lastTrustedState, the answer that refreshAuthorizationAndReloadIfNeeded
 * compares with to decide whether the input engines must be reloaded. The remaining methods hand
 * files, folders and pages to the system through env_, and report a refusal in statusMessage.
 */
#include <system_error>

#include "AppModel.h"
#include "platform/FileIO.h"
#include "rules/MakerSite.h"
#include "shell/AppBundleLocation.h"
#include "shell/AppDiagnostics.h"

namespace nuvek {

namespace {

constexpr std::string_view kAccessibilitySettingsURL =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";

std::string revealFailedText(const std::filesystem::path& file) {
    return "无法在文件管理器中显示：" + file.string();
}

}  // namespace

// Leaves lastTrustedState alone, so a change first seen here still counts as a change for
// refreshAuthorizationAndReloadIfNeeded.
void AppModel::refreshAccessibilityStatus() {
    advancedListeningAuthorized = env_.accessibility->isProcessTrusted();
}

void AppModel::requestAccessibilityRegistration() {
    advancedListeningAuthorized = env_.accessibility->isProcessTrusted();
    // Moves the baseline as well, so the next comparison in refreshAuthorizationAndReloadIfNeeded
    // starts from this answer.
    lastTrustedState = *advancedListeningAuthorized;
}

void AppModel::openAccessibilitySettings() {
    requestAccessibilityRegistration();
    if (!env_.urlOpener->openURL(kAccessibilitySettingsURL)) {
        statusMessage = "无法打开辅助功能设置。";
    }
}

void AppModel::refreshAuthorizationAndReloadIfNeeded() {
    StatusCommand command(*this);
    const bool trusted = env_.accessibility->isProcessTrusted();
    // Has to be read before the new answer overwrites it two lines below.
    const bool previous = lastTrustedState;
    advancedListeningAuthorized = trusted;
    lastTrustedState = trusted;
    // Gaining and losing the permission both lead to a reload. With no change, a reload happens
    // only if the permission is held while the status line still says "未授权", which clears an
    // outdated complaint.
    if (trusted == previous) {
        if (!trusted) return;
        if (statusMessage->find("未授权") == std::string::npos) return;
    }
    reloadHotkeys();
    reloadPhraseExpander();
    reloadScrollEngine();
    reloadClassicTabSwitcher();
}

std::filesystem::path AppModel::appBundlePath() const {
    return env_.mainBundlePath;
}

bool AppModel::isInstalledInApplications() const {
    // Text equality: a path spelt another way (a trailing "/") is not the installed copy.
    return appBundlePath().string() == installedBundlePath(env_.paths).string();
}

std::string AppModel::dockIdentityText() const {
    // Every policy other than regular is shown as a background tool.
    const bool regular =
        env_.workspace->currentApplication().activationPolicy == ActivationPolicy::regular;
    return regular ? "正常 App" : "后台工具";
}

std::filesystem::path AppModel::diagnosticsLogPath() const {
    return AppDiagnostics::logURL();
}

void AppModel::setDiagnosticsEnabled(bool enabled) {
    diagnosticsEnabled = enabled;
    AppDiagnostics::setEnabled(enabled);
    statusMessage = enabled ? "诊断日志已开启。" : "诊断日志已关闭。";
}

// Settings are a section of the about module, so opening them means selecting that module and
// section and clearing the separate presentation flag.
void AppModel::showSettings() {
    selectedModuleName = std::string(ModuleNames::about);
    selectedAboutSection = "设置";
    isSettingsPresented = false;
}

void AppModel::openConfigFile() {
    if (!env_.urlOpener->revealInFileViewer({fileURL})) statusMessage = revealFailedText(fileURL);
}

void AppModel::openPhraseConfigFile() {
    if (!env_.urlOpener->revealInFileViewer({phraseURL})) {
        statusMessage = revealFailedText(phraseURL);
    }
}

// An existing log is revealed and the method ends there, with a message only if that fails. A log
// that does not exist leads to its folder, if there is one, and always to the status line.
void AppModel::openDiagnosticsLog() {
    const auto log = diagnosticsLogPath();
    if (fileExists(log)) {
        if (!env_.urlOpener->revealInFileViewer({log})) statusMessage = revealFailedText(log);
        return;
    }
    // Only a courtesy: the status line below already says why the log itself is not shown.
    if (fileExists(log.parent_path())) {
        static_cast<void>(env_.urlOpener->openPath(log.parent_path()));
    }
    statusMessage = "诊断日志还没有生成。";
}

void AppModel::copyDiagnosticsLog() {
    auto text = readWholeFile(diagnosticsLogPath());
    // A log that cannot be read and an empty one get the same message, and both return before the
    // pasteboard is cleared, so its contents survive.
    if (!text || text->empty()) {
        statusMessage = "诊断日志为空。";
        return;
    }
    env_.pasteboard->clearContents();
    statusMessage = env_.pasteboard->setString(*text) ? "已复制诊断日志。"
                                                      : "无法复制诊断日志：剪贴板不接受文本。";
}

void AppModel::openProductWebsite() {
    const std::string url = std::string(kMakerSiteOrigin) + "/mac/";
    if (!env_.urlOpener->openURL(url)) statusMessage = "无法打开网站：" + url;
}

void AppModel::openApplicationsFolder() {
    if (!env_.urlOpener->openPath(env_.paths.applications)) {
        statusMessage = "无法打开应用程序文件夹。";
    }
}

}  // namespace nuvek
