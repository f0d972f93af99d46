/*
 * Each activation is filed under a key for its application. Issuing a token cancels the key's
 * earlier steps and records a new value; scheduled steps later run from the main queue, leave the
 * key's list and act only if they are neither cancelled nor superseded. Completing, cancelling or
 * invalidating an owner drops its steps and its token together. The tables of tokens and work
 * items share that key, while the foreground and hidden deadlines are filed under the bare bundle
 * identifier.
 */
#include "AppModelInternals.h"
#include "hotkeys/activation/AppActivationText.h"
#include "hotkeys/activation/OpenAppTargetText.h"
#include "rules/TargetPrefixes.h"
#include "rules/Utf8Text.h"
#include "shell/AppDiagnostics.h"

// The bookkeeping of activations: which owner (token) each application's scheduled steps
// belong to, the deadlines that shape the open-app toggle, and the guard every step asks
// before it acts.

namespace nuvek {

// Processes with the same bundle identifier share one key, and so one owner. The process id serves
// only applications without an identifier.
std::string AppModel::activationKey(const RunningApplication& application) {
    if (auto bundleID = activationBundleID(application)) return bundleTarget(*bundleID);
    return "pid:" + std::to_string(application.processIdentifier);
}

// Finds the key a target will have before it is known to be running. The attempts go from the
// target's own text, to an application path on disk, to the name of a running application. The
// result must be spelled as activationKey spells it, because both index the same tables.
std::optional<std::string> AppModel::appActivationKeyForOpenAppTarget(
    std::string_view target) const {
    const std::string_view trimmed = trimWhitespace(target);
    if (trimmed.empty()) return std::nullopt;
    LookupBatch batch(*this);
    if (auto canonical = normalizedOpenAppTarget(trimmed);
        canonical && bundleIDInTarget(*canonical)) {
        return canonical;
    }
    if (bundleIDInTarget(trimmed)) return std::string(trimmed);
    const std::string expanded = expandingTilde(trimmed, env_.paths.home);
    // Only an absolute path with the exact extension "app" is looked up on disk;
    // "~/Applications/Foo.app" qualifies once its tilde is expanded.
    if (expanded.starts_with('/') && pathExtension(expanded) == "app") {
        if (auto bundleID = bundleIdentifierAt(expanded)) {
            return bundleTarget(*bundleID);
        }
    }
    // This can yield a "pid:" key, when the running application has no bundle identifier.
    if (auto running = preferredRunningApplicationNamed(trimmed)) return activationKey(*running);
    return std::nullopt;
}

// Makes the caller the sole owner of the key. Without a key there is no token, and steps scheduled
// without a token skip the check for a newer owner.
std::optional<AppModel::AppActivationToken> AppModel::issueAppActivationToken(
    const std::optional<std::string>& key) {
    if (!key) return std::nullopt;
    cancelAppActivationWorkItems(*key, "new_owner_same_key");
    // One counter serves all keys, so a value is not handed out again. If a key moves from 5 to 6,
    // a step still holding 5 no longer matches.
    const std::uint64_t value = ++appActivationSequence;
    appActivationTokens[*key] = value;
    AppDiagnostics::log("app_foreground_repair_owner_started",
                        {{"key", *key}, {"token", std::to_string(value)}});
    return AppActivationToken{*key, value};
}

void AppModel::cancelAppActivationWorkItems(const std::string& key, std::string_view reason) {
    auto found = appActivationWorkItems.find(key);
    if (found == appActivationWorkItems.end()) return;
    // The list is moved out and its entry erased before any item is cancelled, so the loop walks a
    // private list that changes to the table cannot disturb.
    const std::vector<WorkItemRef> workItems = std::move(found->second);
    appActivationWorkItems.erase(found);
    for (const auto& item : workItems) item->cancel();
    if (workItems.empty()) return;
    AppDiagnostics::log(
        "app_foreground_repair_owner_cancelled",
        {{"count", std::to_string(workItems.size())}, {"key", key}, {"reason", reason}});
}

void AppModel::completeAppForegroundRepairOwner(const RunningApplication& application,
                                                std::string_view reason) {
    const std::string key = activationKey(application);
    // With no current owner there is nothing to complete: no step is cancelled and nothing is
    // logged, which makes a second call harmless. The foreground deadline is left as it is.
    const auto value = currentAppActivationTokenValue(key);
    if (!value) return;
    cancelAppActivationWorkItems(key, "owner_completed");
    appActivationTokens.erase(key);
    AppDiagnostics::log("app_foreground_repair_owner_completed",
                        {{"app", activationLogName(application)},
                         {"bundle", activationLogBundle(application)},
                         {"key", key},
                         {"reason", reason},
                         {"token", std::to_string(*value)}});
}

void AppModel::cancelAppForegroundRepair(const RunningApplication& application,
                                         std::string_view reason) {
    const std::string key = activationKey(application);
    // Read before the erase below so that the log can still name the token. Unlike completion,
    // this goes on without one, since steps filed under a fallback key may be waiting and the
    // deadline must go too.
    const auto value = currentAppActivationTokenValue(key);
    cancelAppActivationWorkItems(key, reason);
    appActivationTokens.erase(key);
    if (auto bundleID = activationBundleID(application)) appForegroundPendingUntil.erase(*bundleID);
    AppDiagnostics::log("app_foreground_repair_cancelled_user_interaction",
                        {{"app", activationLogName(application)},
                         {"bundle", activationLogBundle(application)},
                         {"key", key},
                         {"reason", reason},
                         {"token", activationLogTokenValue(value)}});
}

void AppModel::cancelStaleAppActivations(const std::optional<std::string>& keeping) {
    // The keys are collected first because erasing from the table inside the loop over it would
    // invalidate the iteration.
    std::vector<std::string> stale;
    for (const auto& [key, value] : appActivationTokens) {
        // Without a key to keep, every owner is stale.
        if (!keeping || key != *keeping) stale.push_back(key);
    }
    if (stale.empty()) return;
    for (const auto& key : stale) {
        cancelAppActivationWorkItems(key, "activation_invalidated");
        appActivationTokens.erase(key);
        // The deadlines use the bare identifier, so it is taken out of the key; a key that holds
        // no bundle identifier has no deadline to drop.
        if (const auto bundleID = bundleIDInTarget(key)) {
            appForegroundPendingUntil.erase(std::string(*bundleID));
        }
    }
    AppDiagnostics::log("app_activation_stale_cancelled", {{"count", std::to_string(stale.size())},
                                                           {"keeping", keeping.value_or("")}});
}

// Files a delayed step under the token's key, or under the fallback key when there is no token.
// The fallback makes the step cancellable but gives it no owner to be checked against. With
// neither key the step is dropped without running.
void AppModel::scheduleAppActivationWorkItem(const std::optional<AppActivationToken>& activation,
                                             const std::optional<std::string>& fallbackKey,
                                             const std::optional<std::string>& bundleID,
                                             double delay, std::string_view reason,
                                             std::function<void()> execute) {
    const std::optional<std::string> key = activation ? activation->key : fallbackKey;
    if (!key) return;
    // The body finds its own item in the key's list by identity, so it needs the handle that
    // after() only gives back once the body exists.
    auto self = std::make_shared<WorkItemRef>();
    // The body holds the model weakly, so a step that fires after the model is gone does nothing.
    // The reason is copied into a string because the view may not last until then.
    auto body = [weakModel = std::weak_ptr<AppModel*>(selfReference_), self, key = *key, activation,
                 bundleID, delay, reason = std::string(reason), execute = std::move(execute)] {
        auto model = weakModel.lock();
        if (!model) return;
        (*model)->runAppActivationWorkItem(*self, key, activation, bundleID, delay, reason,
                                           execute);
    };
    *self = env_.mainQueue->after(delay, std::move(body));
    appActivationWorkItems[*key].push_back(*self);
}

void AppModel::runAppActivationWorkItem(const WorkItemRef& item, const std::string& key,
                                        const std::optional<AppActivationToken>& activation,
                                        const std::optional<std::string>& bundleID, double delay,
                                        const std::string& reason,
                                        const std::function<void()>& execute) {
    // The item leaves the list before anything else, even if it turns out to be stale. The lists
    // thus hold only steps still to run, and execute() can schedule or cancel steps under the same
    // key without meeting this one.
    if (auto found = appActivationWorkItems.find(key); found != appActivationWorkItems.end()) {
        std::erase(found->second, item);
        if (found->second.empty()) appActivationWorkItems.erase(found);
    }
    if (!item || item->isCancelled()) return;
    // A second guard beside cancellation: the token may have been replaced or dropped while this
    // item stayed uncancelled.
    if (activation && !isAppActivationTokenCurrent(*activation)) {
        logStaleAppActivation(*activation, bundleID, delay, reason);
        return;
    }
    execute();
}

std::optional<std::uint64_t> AppModel::currentAppActivationTokenValue(
    const std::string& key) const {
    auto found = appActivationTokens.find(key);
    if (found == appActivationTokens.end()) return std::nullopt;
    return found->second;
}

bool AppModel::isAppActivationTokenCurrent(const AppActivationToken& activation) const {
    // A missing key yields an empty optional, which equals no value, so a dropped token is not
    // current.
    return currentAppActivationTokenValue(activation.key) == activation.value;
}

void AppModel::logStaleAppActivation(const AppActivationToken& activation,
                                     const std::optional<std::string>& bundleID, double delay,
                                     std::string_view reason) const {
    AppDiagnostics::log("app_foreground_repair_stale_ignored",
                        {{"bundle", bundleID.value_or("")},
                         {"delay", activationLogDelay(delay)},
                         {"reason", reason},
                         {"key", activation.key},
                         {"token", std::to_string(activation.value)},
                         {"currentToken", activationLogTokenValue(
                                              currentAppActivationTokenValue(activation.key))}});
}

bool AppModel::isAppRecentlyHidden(const std::string& bundleID, double uptime) {
    auto found = recentlyHiddenAppBundleIDs.find(bundleID);
    if (found == recentlyHiddenAppBundleIDs.end()) return false;
    if (uptime < found->second) return true;
    recentlyHiddenAppBundleIDs.erase(found);
    return false;
}

// Asked before each attempt to activate. Ownership comes first; an application without a bundle
// identifier cannot be in the hidden table and passes.
bool AppModel::shouldActivateRunningApp(const RunningApplication& application,
                                        const std::optional<AppActivationToken>& activation) {
    if (activation && !isAppActivationTokenCurrent(*activation)) return false;
    const auto bundleID = activationBundleID(application);
    if (!bundleID) return true;
    return !isAppRecentlyHidden(*bundleID, env_.clock->uptime());
}

std::optional<std::string> AppModel::bundleIdentifierAt(const std::filesystem::path& url) const {
    // The identifier is copied into the result before the batch ends, so the caller holds no
    // reference into the memo.
    LookupBatch batch(*this);
    return bundleFactsAt(url).bundleIdentifier;
}

double AppModel::activationUptimeAfter(double seconds) const {
    // Built from whole nanoseconds as the clock's own uptime is, so that a deadline and the
    // uptime read exactly that long later are the same number.
    return static_cast<double>(env_.clock->uptimeNanos() + secondsToNanos(seconds)) / 1e9;
}

}  // namespace nuvek
