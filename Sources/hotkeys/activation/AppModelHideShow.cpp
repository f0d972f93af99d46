/*
 * Decides whether a shortcut press hides, shows or launches an application. toggleRunningApp reads
 * the clock once and hands that instant down, so the decision and the deadline set by a hide rest
 * on the same time. Showing goes through bringAppToFront; hiding first withdraws the steps and the
 * token that could undo it. A launch queues its foreground steps before the system is asked to
 * open anything, and its result returns on the main queue, where the token tells whether it still
 * matters.
 */
#include "AppModelInternals.h"
#include "hotkeys/activation/AppActivationText.h"
#include "rules/TargetPrefixes.h"
#include "shell/AppDiagnostics.h"

// An open-app shortcut toggles its application: pressed while it is in front it hides it,
// otherwise it brings it forward. Two deadlines shape the toggle: a press while an activation
// is still under way brings the application forward instead of hiding it, and a press shortly
// after a hide shows it again.

namespace nuvek {

namespace {

constexpr double kRefusedHideRecheckDelay = 0.16;
constexpr std::string_view kHideRefusedText = "暂时无法隐藏：";
constexpr std::string_view kLaunchFailedPrefix = "打开 App 失败：";
constexpr std::string_view kOpenedText = "已打开：";
constexpr OpenConfiguration kActivatingOpen{true, false};

// The bundle's file name without its extension ("/Applications/Foo.app/" gives "Foo").
std::string bundleStem(const std::filesystem::path& url) {
    // A trailing slash would make the last path component empty, and its stem with it. The size
    // test keeps a bare "/" from being reduced to nothing.
    std::string text = url.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return std::filesystem::path(text).stem().string();
}

}  // namespace

void AppModel::toggleRunningApp(const RunningApplication& application, OpenAppTriggerMode mode) {
    const std::int64_t nowNanos = env_.clock->uptimeNanos();
    const double now = static_cast<double>(nowNanos) / 1e9;
    const auto bundleID = activationBundleID(application);
    // Both deadlines are stored by bundle identifier, so an application without one goes straight
    // to the plain decision.
    if (!bundleID) {
        if (mode == OpenAppTriggerMode::activateOnly) {
            activateOnlyRunningApp(application);
        } else {
            decideRunningAppToggle(application, nowNanos);
        }
        return;
    }

    const bool recentlyHidden = isAppRecentlyHidden(*bundleID, now);
    if (mode == OpenAppTriggerMode::activateOnly) {
        // An explicit wish to activate ends the protection left by an earlier hide, even if the
        // application turns out to be in front already.
        recentlyHiddenAppBundleIDs.erase(*bundleID);
        activateOnlyRunningApp(application);
        return;
    }
    if (recentlyHidden) {
        recentlyHiddenAppBundleIDs.erase(*bundleID);
        bringAppToFront(application, true, std::nullopt);
        return;
    }
    if (auto pending = appForegroundPendingUntil.find(*bundleID);
        pending != appForegroundPendingUntil.end()) {
        // The deadline itself still counts as pending: with 100.5 stored, a press at 100.5 is
        // inside, while one at 100.6 drops the entry and is decided normally.
        if (now <= pending->second) {
            // Still coming forward: a press must not hide what has not arrived yet.
            if (!appActivationIsSatisfied(application, true)) {
                recentlyHiddenAppBundleIDs.erase(*bundleID);
                bringAppToFront(application, true, std::nullopt);
                return;
            }
            // It has arrived, so the activation is closed and the press goes on to the normal
            // decision, which may hide it. This call erases the entry that pending points to, so
            // the iterator must not be used afterwards.
            finishAppActivationAsSatisfied(application);
        } else {
            appForegroundPendingUntil.erase(pending);
        }
    }
    decideRunningAppToggle(application, nowNanos);
}

void AppModel::decideRunningAppToggle(const RunningApplication& application,
                                      std::int64_t nowNanos) {
    const auto current = runningAppNow(application);
    // The hidden state comes from the fresh record when the process is found, otherwise from the
    // one passed in. An application that is in front but hidden is shown, not hidden again.
    if (isFrontmostNow(application) && !(current ? current->isHidden : application.isHidden)) {
        hideRunningApp(application, nowNanos);
        return;
    }
    if (auto bundleID = activationBundleID(application))
        recentlyHiddenAppBundleIDs.erase(*bundleID);
    bringAppToFront(application, true, std::nullopt);
}

// Never hides: an application already in front only has its activation closed, and any other is
// brought forward.
void AppModel::activateOnlyRunningApp(const RunningApplication& application) {
    if (appActivationIsSatisfied(application, true)) {
        finishAppActivationAsSatisfied(application);
        AppDiagnostics::log("app_activate_only_already_front",
                            {{"app", activationLogName(application)},
                             {"bundle", activationLogBundle(application)}});
        return;
    }
    bringAppToFront(application, true, std::nullopt);
}

void AppModel::hideRunningApp(const RunningApplication& application, std::int64_t nowNanos) {
    // No step still scheduled may bring it back.
    const std::string key = activationKey(application);
    // Steps and token go before the hide request, so that a waiting step cannot bring the
    // application back.
    cancelAppActivationWorkItems(key, "activation_invalidated");
    appActivationTokens.erase(key);
    AppDiagnostics::log("app_hide_start", {{"app", activationLogName(application)},
                                           {"bundle", activationLogBundle(application)}});
    const bool accepted = env_.workspace->hide(application.processIdentifier);
    if (auto bundleID = activationBundleID(application)) {
        appForegroundPendingUntil.erase(*bundleID);
        // Counted from the press, not from the end of the hide call, and converted to seconds just
        // as toggleRunningApp converts its own time. A press at 2,500,000,000 ns with an interval
        // of one second, for example, would give 3.5. It is stored even when the hide was refused.
        recentlyHiddenAppBundleIDs[*bundleID] =
            static_cast<double>(nowNanos + secondsToNanos(appRecentlyHiddenInterval)) / 1e9;
    }
    if (accepted) return;
    // The weak reference turns the recheck into a no-op if the model is gone by then.
    env_.mainQueue->after(kRefusedHideRecheckDelay,
                          [weakModel = std::weak_ptr<AppModel*>(selfReference_), application] {
                              if (auto model = weakModel.lock()) {
                                  (*model)->recheckRefusedHide(application);
                              }
                          });
}

void AppModel::recheckRefusedHide(const RunningApplication& application) {
    // A refused request may still have ended with the application hidden or behind another; the
    // protection then stays, and no message is shown.
    const auto current = runningAppNow(application);
    if (!current || current->isHidden || !windowAccess().isFrontmost(*current)) return;
    // Still in front: lift the protection so that the next press acts normally.
    if (auto bundleID = activationBundleID(application))
        recentlyHiddenAppBundleIDs.erase(*bundleID);
    statusMessage = std::string(kHideRefusedText) + activationLogName(application);
}

void AppModel::openApplication(const std::filesystem::path& url) {
    const auto bundleID = bundleIdentifierAt(url);
    std::optional<AppActivationToken> token;
    if (bundleID) {
        // Token, deadline and steps are in place before the open request, so the steps cover the
        // whole start. One that runs too early finds no application and leaves the work to a later
        // one.
        token = issueAppActivationToken(bundleTarget(*bundleID));
        appForegroundPendingUntil[*bundleID] = activationUptimeAfter(appForegroundPendingInterval);
        reinforceColdLaunchForeground(*bundleID, token);
        scheduleAppForegroundVerification(*bundleID, true, token);
    }
    env_.workspace->openApplication(
        url, kActivatingOpen,
        [weakModel = std::weak_ptr<AppModel*>(selfReference_), queue = env_.mainQueue, token,
         bundleID, url](Expected<RunningApplication> opened) {
            // The completion moves to the main queue before it touches the model. It holds the
            // queue itself, so it can do so without first reaching for the model.
            queue->async([weakModel, token, bundleID, url, opened = std::move(opened)] {
                if (auto model = weakModel.lock()) {
                    (*model)->finishOpenApplication(opened, token, bundleID, url);
                }
            });
        });
}

void AppModel::finishOpenApplication(const Expected<RunningApplication>& opened,
                                     const std::optional<AppActivationToken>& token,
                                     const std::optional<std::string>& bundleID,
                                     const std::filesystem::path& url) {
    // Another activation took over while the application was starting: it owns the front now.
    if (token && !isAppActivationTokenCurrent(*token)) return;
    if (!opened) {
        statusMessage = std::string(kLaunchFailedPrefix) + opened.error().description;
        return;
    }
    // The reported process may already have been replaced, in which case a running instance with
    // the same bundle identifier is used.
    std::optional<RunningApplication> application = runningAppNow(opened.value());
    if (!application && bundleID) application = preferredRunningApplication(*bundleID);
    // Passing the launch's token on keeps the same owner, and bringAppToFront replaces the steps
    // waiting under its key with a new ladder.
    if (application) bringAppToFront(*application, true, token);
    const auto& name = opened.value().localizedName;
    statusMessage = std::string(kOpenedText) + (name && !name->empty() ? *name : bundleStem(url));
}

}  // namespace nuvek
