#include <algorithm>

#include "AppModelInternals.h"
#include "launcher/HomeAbbreviation.h"
#include "launcher/LauncherResidualSearch.h"
#include "launcher/LauncherUninstallBlock.h"
#include "launcher/LauncherUninstallError.h"
#include "launcher/LauncherUninstallMessages.h"
#include "rules/Utf8Text.h"
#include "text/TextCollation.h"

// Uninstalling an application from the launcher: refuse what must not be touched, ask, quit it,
// move its bundle to the Trash, drop its rules, and offer its leftovers to the Trash as well.
// Nothing is deleted outright. Runs on the main thread and blocks it while asking and waiting.

namespace nuvek {

namespace {

// A polite request first; the force only for what has not ended by then.
constexpr double kQuitTimeout = 2.5;
constexpr double kForcedQuitTimeout = 2.0;

}  // namespace

void AppModel::requestUninstallLauncherApp(const LauncherApp& app) {
    StatusCommand command(*this);
    if (auto reason = uninstallBlockReason(app)) {
        statusMessage = std::move(*reason);
        return;
    }
    const std::size_t runningCount = runningLauncherApplications(app).size();
    // Searched before anything moves: afterwards the bundle that names them is gone.
    const auto candidates = findResidualCandidates(
        trimWhitespace(app.bundleIdentifier), trimWhitespace(app.name), env_.paths.home,
        textFolding(), TextCollation::numericForSetting(env_.collationLocale));
    const std::size_t answer =
        env_.alerts->runModal(uninstallConfirmation(app.name, runningCount, candidates.size()));
    if (answer != 0) {
        statusMessage = "已取消卸载 " + app.name + "。";
        return;
    }
    uninstallLauncherApp(app, candidates);
}

std::optional<std::string> AppModel::uninstallBlockReason(const LauncherApp& app) const {
    return nuvek::uninstallBlockReason(app,
                                       UninstallLocations{.systemRoot = env_.systemRoot,
                                                          .applications = env_.paths.applications,
                                                          .home = env_.paths.home,
                                                          .ownBundle = env_.mainBundlePath});
}

std::vector<RunningApplication> AppModel::runningLauncherApplications(
    const LauncherApp& app) const {
    const std::int32_t ownPid = env_.workspace->currentApplication().processIdentifier;
    const std::filesystem::path bundle = app.url().lexically_normal();
    std::vector<RunningApplication> running;
    for (auto& application : env_.workspace->runningApplications()) {
        if (application.processIdentifier == ownPid) continue;
        const bool sameID =
            !app.bundleIdentifier.empty() && application.bundleIdentifier == app.bundleIdentifier;
        const bool sameBundle =
            application.bundleURL && application.bundleURL->lexically_normal() == bundle;
        if (sameID || sameBundle) running.push_back(std::move(application));
    }
    return running;
}

void AppModel::uninstallLauncherApp(
    const LauncherApp& app, const std::vector<LauncherUninstallResidualCandidate>& candidates) {
    const std::string target = launcherCanonicalTarget(app);

    std::vector<RunningApplication> running = runningLauncherApplications(app);
    std::erase_if(running,
                  [](const RunningApplication& application) { return application.isTerminated; });
    if (!running.empty()) {
        // Only the waits decide: a refused request says nothing the wait would not see.
        const auto stillRunning = [this](const RunningApplication& application) {
            const auto fresh = env_.workspace->runningApplication(application.processIdentifier);
            return fresh && !fresh->isTerminated;
        };
        for (const auto& application : running) {
            if (stillRunning(application)) {
                static_cast<void>(env_.workspace->requestTerminate(application.processIdentifier));
            }
        }
        if (!waitForTermination(running, kQuitTimeout)) {
            for (const auto& application : running) {
                if (stillRunning(application)) {
                    static_cast<void>(
                        env_.workspace->requestForceTerminate(application.processIdentifier));
                }
            }
            if (!waitForTermination(running, kForcedQuitTimeout)) {
                const LauncherUninstallError error{LauncherUninstallError::Kind::terminationFailed,
                                                   app.name};
                statusMessage = "卸载失败：" + error.description();
                return;
            }
        }
    }

    if (const Status moved = env_.trash->moveToTrash(app.url()); !moved) {
        statusMessage = "卸载失败：" + moved.error().description;
        return;
    }
    launcherApps.mutate([&](std::vector<LauncherApp>& apps) {
        std::erase_if(apps, [&](const LauncherApp& entry) {
            return entry.id == app.id || entry.path == app.path;
        });
    });
    removeShortcutItemsAfterUninstall(target);
    const LauncherResidualCleanup cleanup = confirmAndTrashResidualsIfNeeded(app.name, candidates);
    statusMessage = uninstallFinishedStatus(app.name, !candidates.empty(), cleanup);
}

void AppModel::removeShortcutItemsAfterUninstall(const std::string& target) {
    // Every open-app rule of the application goes, whichever module holds it: the application
    // it opens is gone. A recording of one of them ends with it.
    deleteShortcutItems([&](const ShortcutItem& rule) {
        return rule.action == ShortcutAction::openApp &&
               canonicalOpenAppTarget(rule.target) == target;
    });
}

LauncherResidualCleanup AppModel::confirmAndTrashResidualsIfNeeded(
    std::string_view appName, const std::vector<LauncherUninstallResidualCandidate>& candidates) {
    LauncherResidualCleanup cleanup;
    if (candidates.empty()) return cleanup;
    const std::size_t answer = env_.alerts->runModal(residualCleanupConfirmation(
        appName, residualCandidatesListText(candidates, env_.paths.home)));
    if (answer != 0) return cleanup;
    for (const auto& candidate : candidates) {
        if (env_.trash->moveToTrash(candidate.url)) {
            ++cleanup.cleaned;
        } else {
            cleanup.failedPaths.push_back(abbreviatingHome(candidate.url, env_.paths.home));
        }
    }
    return cleanup;
}

}  // namespace nuvek
