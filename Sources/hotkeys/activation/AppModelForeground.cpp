/*
 * Gets an application in front and judges whether it arrived there. bringAppToFront makes a quick
 * attempt, tests the result and, if that failed, queues further attempts of several kinds;
 * runLadderStep, verifyAppForeground and runColdLaunchStep are what the queued steps run. A step
 * looks the process up again, asks shouldActivateRunningApp whether its token still permits it,
 * and tests appActivationIsSatisfied before it acts. Success ends in
 * finishAppActivationAsSatisfied, which also clears the pending deadline that the hide and show
 * toggle reads.
 */
#include <algorithm>

#include "AppModelInternals.h"
#include "hotkeys/activation/AppActivationText.h"
#include "rules/TargetPrefixes.h"
#include "shell/AppDiagnostics.h"

// Whether an application really is in front, and the timed ladder of attempts that gets it
// there: one attempt at once, the rest scheduled as steps owned by the application's token.
// Whichever step first finds the application in front finishes the owner, which cancels every
// step still waiting.

namespace nuvek {

namespace {

// Escalation thresholds of the verification and the cold-launch reinforcement, compared with
// the step's own delay.
constexpr double kVerifyWorkspaceFrom = 0.12;
constexpr double kVerifyAppleScriptFrom = 0.36;
constexpr double kVerifyRepairFrom = 0.85;
constexpr double kColdLaunchAppleScriptFrom = 1.0;

// Adds three fields to the snapshot's own ten, under keys that payload() does not use; reusing one
// of those would overwrite a measured value.
void logWindowLevelCheck(const RunningApplication& application,
                         const AppWindowLevelSnapshot& snapshot, std::string_view reason) {
    AppDiagnostics::Fields fields = snapshot.payload();
    fields["app"] = activationLogName(application);
    fields["bundle"] = activationLogBundle(application);
    fields["reason"] = std::string(reason);
    AppDiagnostics::log("app_window_level_check", fields);
}

}  // namespace

// A delayed step holds a record made when it was queued, so changing state such as isHidden has to
// be read from the copy returned here. The result is empty when the process is gone or has
// terminated.
std::optional<RunningApplication> AppModel::runningAppNow(
    const RunningApplication& application) const {
    auto current = env_.workspace->runningApplication(application.processIdentifier);
    // A process id taken over by another program is not the application we were after.
    if (!current || current->isTerminated ||
        current->bundleIdentifier != application.bundleIdentifier) {
        return std::nullopt;
    }
    return current;
}

// Falls back to the caller's record when the process can no longer be found, whereas
// appActivationIsSatisfied treats that case as a failure.
bool AppModel::isFrontmostNow(const RunningApplication& application) const {
    return windowAccess().isFrontmost(runningAppNow(application).value_or(application));
}

// With ensureWindow false, being in front and not hidden is enough. With it true, the application
// must also pass the window tests below.
bool AppModel::appActivationIsSatisfied(const RunningApplication& application, bool ensureWindow) {
    const WindowAccess& access = windowAccess();
    const auto current = runningAppNow(application);
    if (!current || !access.isFrontmost(*current) || current->isHidden) return false;
    if (!ensureWindow) return true;
    // The minimized state is asked for only with Accessibility permission; without it the window
    // rank alone decides. With it, an application that reports no windows fails too, because
    // any_of over an empty list is false.
    if (env_.accessibility->isProcessTrusted()) {
        const auto windows = access.axWindows(*current);
        const bool anyShown = std::any_of(windows.begin(), windows.end(), [&](const auto& w) {
            return !access.isWindowMinimized(w);
        });
        if (!anyShown) {
            logWindowLevelCheck(*current, access.windowLevelSnapshot(*current),
                                "no_visible_window");
            return false;
        }
    }
    const AppWindowLevelSnapshot snapshot = access.windowLevelSnapshot(*current);
    logWindowLevelCheck(*current, snapshot, "activation_satisfied_check");
    // An unknown rank passes, so a missing measurement does not count against the application.
    // Rank 0 passes as well, while rank 1 fails because its first window is not the front-most
    // one.
    return !snapshot.targetWindowRank || *snapshot.targetWindowRank == 0;
}

// The deadline has to go together with the owner: if it stayed, toggleRunningApp would still treat
// presses as made during an activation until it ran out.
void AppModel::finishAppActivationAsSatisfied(const RunningApplication& application) {
    if (auto bundleID = activationBundleID(application)) appForegroundPendingUntil.erase(*bundleID);
    completeAppForegroundRepairOwner(application, "satisfied");
}

// Without a token this issues a new one for the application's key. With one, it keeps that token
// as owner and only cancels the steps waiting under its key, which is how a finished launch hands
// over to this ladder.
void AppModel::bringAppToFront(const RunningApplication& application, bool ensureWindow,
                               const std::optional<AppActivationToken>& activation) {
    const std::string key = activationKey(application);
    const auto bundleID = activationBundleID(application);
    cancelStaleAppActivations(key);
    std::optional<AppActivationToken> token = activation;
    if (activation) {
        cancelAppActivationWorkItems(activation->key, "owner_rescheduled");
    } else {
        token = issueAppActivationToken(key);
    }
    AppDiagnostics::log(
        "app_foreground_focus_token_started",
        {{"app", activationLogName(application)},
         {"bundle", activationLogBundle(application)},
         {"key", key},
         {"token", activationLogTokenValue(token ? std::optional(token->value) : std::nullopt)}});
    // A ladder of its own (a press, not a launch) overrides an earlier hide.
    if (!activation && bundleID) recentlyHiddenAppBundleIDs.erase(*bundleID);
    // Asked before the pending deadline is set, so that a refused request does not leave one
    // behind.
    if (!shouldActivateRunningApp(application, token)) return;
    if (bundleID) {
        appForegroundPendingUntil[*bundleID] = activationUptimeAfter(appForegroundPendingInterval);
    }

    activateRunningAppFast(application, ensureWindow, token);
    // Tested before anything is queued, since a fast attempt that worked needs no ladder.
    // Otherwise the workspace route follows at once, and its outcome is left for the queued steps
    // to judge.
    if (appActivationIsSatisfied(application, ensureWindow)) {
        finishAppActivationAsSatisfied(application);
        return;
    }
    activateRunningAppThroughWorkspace(application, token);

    auto schedule = [&](double delay, std::string_view reason, LadderAttempt attempt) {
        // The step copies what it uses because it runs after this function has returned. The
        // enclosing helper may capture by reference, as it is called only within this function.
        scheduleAppActivationWorkItem(token, key, bundleID, delay, reason,
                                      [this, application, ensureWindow, token, attempt] {
                                          runLadderStep(application, ensureWindow, token, attempt);
                                      });
    };
    for (double delay : appActivationRetryDelays) {
        schedule(delay, "fast_retry", LadderAttempt::fast);
    }
    schedule(appActivationSystemRetryDelay, "workspace_retry", LadderAttempt::workspace);
    schedule(appActivationAppleScriptRetryDelay, "applescript_retry", LadderAttempt::appleScript);
    // Verification finds the application by its bundle identifier, so it can follow a program that
    // was restarted under a new process id. The ladder's other steps give up once their own
    // process is gone.
    if (bundleID) scheduleAppForegroundVerification(*bundleID, ensureWindow, token);
    schedule(appActivationRepairDelay, "window_repair", LadderAttempt::repair);
    schedule(appActivationSettleRetryDelay, "settle_retry", LadderAttempt::settle);
}

void AppModel::runLadderStep(const RunningApplication& application, bool ensureWindow,
                             const std::optional<AppActivationToken>& activation,
                             LadderAttempt attempt) {
    const auto current = runningAppNow(application);
    if (!current || !shouldActivateRunningApp(*current, activation)) return;
    bool satisfied = appActivationIsSatisfied(*current, ensureWindow);
    if (!satisfied) {
        // The first four cases return without testing what they achieved, which leaves that to a
        // later step. Settle tests again after its fast attempt; if it then needs the workspace
        // route, satisfied stays false and the owner is not finished here.
        switch (attempt) {
            case LadderAttempt::fast:
                activateRunningAppFast(*current, ensureWindow, activation);
                return;
            case LadderAttempt::workspace:
                activateRunningAppThroughWorkspace(*current, activation);
                return;
            case LadderAttempt::appleScript:
                activateRunningAppThroughAppleScript(*current, activation);
                return;
            case LadderAttempt::repair:
                repairAndActivateRunningApp(*current, ensureWindow, activation);
                return;
            case LadderAttempt::settle:
                activateRunningAppFast(*current, ensureWindow, activation);
                satisfied = appActivationIsSatisfied(*current, ensureWindow);
                if (!satisfied) activateRunningAppThroughWorkspace(*current, activation);
                break;
        }
    }
    if (satisfied) finishAppActivationAsSatisfied(*current);
}

void AppModel::scheduleAppForegroundVerification(
    const std::string& bundleID, bool ensureWindow,
    const std::optional<AppActivationToken>& activation) {
    // Restarts the deadline from the present moment, replacing the one the caller has already set
    // rather than adding to it.
    appForegroundPendingUntil[bundleID] = activationUptimeAfter(appForegroundPendingInterval);
    const std::string fallbackKey = bundleTarget(bundleID);
    for (double delay : appForegroundVerifierDelays) {
        scheduleAppActivationWorkItem(activation, fallbackKey, bundleID, delay, "foreground_verify",
                                      [this, bundleID, ensureWindow, activation, delay] {
                                          verifyAppForeground(bundleID, ensureWindow, activation,
                                                              delay);
                                      });
    }
}

void AppModel::verifyAppForeground(const std::string& bundleID, bool ensureWindow,
                                   const std::optional<AppActivationToken>& activation,
                                   double delay) {
    const auto application = preferredRunningApplication(bundleID);
    if (!application || !shouldActivateRunningApp(*application, activation)) return;
    if (appActivationIsSatisfied(*application, ensureWindow)) {
        finishAppActivationAsSatisfied(*application);
        return;
    }
    AppDiagnostics::log("app_foreground_verify",
                        {{"bundle", bundleID},
                         {"delay", activationLogDelay(delay)},
                         {"frontmost", activationLogBool(isFrontmostNow(*application))}});
    activateRunningAppFast(*application, ensureWindow, activation);
    bool satisfied = appActivationIsSatisfied(*application, ensureWindow);
    if (!satisfied) {
        // The three thresholds add up instead of excluding each other. A step with delay 0.36 goes
        // through the workspace and then AppleScript but skips the repair, which needs 0.85 or
        // more.
        if (delay >= kVerifyWorkspaceFrom)
            activateRunningAppThroughWorkspace(*application, activation);
        if (delay >= kVerifyAppleScriptFrom) {
            activateRunningAppThroughAppleScript(*application, activation);
        }
        if (delay >= kVerifyRepairFrom) {
            repairAndActivateRunningApp(*application, ensureWindow, activation);
        }
        // Tested once more so that a slower route that worked finishes the owner in this same
        // step.
        satisfied = appActivationIsSatisfied(*application, ensureWindow);
    }
    if (satisfied) finishAppActivationAsSatisfied(*application);
}

void AppModel::reinforceColdLaunchForeground(const std::string& bundleID,
                                             const std::optional<AppActivationToken>& activation) {
    // Shared by this launch's steps: once one finds the application in front, the rest stand
    // down even when no token cancels them.
    auto done = std::make_shared<bool>(false);
    const std::string fallbackKey = bundleTarget(bundleID);
    for (double delay : appColdLaunchForegroundRetryDelays) {
        scheduleAppActivationWorkItem(
            activation, fallbackKey, bundleID, delay, "cold_launch_reinforce",
            [this, bundleID, activation, delay, done] {
                // The copies of the pointer share one flag, which lives as long as a step still
                // holds it. A false result leaves the remaining steps active.
                if (!*done) *done = runColdLaunchStep(bundleID, activation, delay);
            });
    }
}

// Returns true once the application is in front with its window, whether or not this step had to
// act. False also covers an application that is not running yet, so a later delay can try again.
bool AppModel::runColdLaunchStep(const std::string& bundleID,
                                 const std::optional<AppActivationToken>& activation,
                                 double delay) {
    const auto application = preferredRunningApplication(bundleID);
    if (!application || !shouldActivateRunningApp(*application, activation)) return false;
    if (!appActivationIsSatisfied(*application, true)) {
        AppDiagnostics::log("app_cold_launch_reinforce",
                            {{"bundle", bundleID}, {"delay", activationLogDelay(delay)}});
        activateRunningAppFast(*application, true, activation);
        if (!appActivationIsSatisfied(*application, true)) {
            // Here the threshold picks one route instead of adding one: a delay of 0.9 would use
            // the workspace, 1.0 uses AppleScript.
            if (delay >= kColdLaunchAppleScriptFrom) {
                activateRunningAppThroughAppleScript(*application, activation);
            } else {
                activateRunningAppThroughWorkspace(*application, activation);
            }
        }
        if (!appActivationIsSatisfied(*application, true)) return false;
    }
    finishAppActivationAsSatisfied(*application);
    return true;
}

}  // namespace nuvek
