/*
 * Keeps the switcher's list of candidate windows current without blocking the main thread.
 * refreshCandidateCache decides on the main thread whether a scan is worth it, copies what the
 * scan needs into a ScanResult and sends it off; the result comes back through the main queue to
 * commitCandidateRefresh, which replaces the cache and then serves the waiting completions. At
 * most one scan per generation is in flight, and later requests share its result. recordActivation
 * feeds this from outside: it orders the recently used applications that the scan receives and may
 * ask for a refresh itself.
 */
#include <cstdio>

#include "shell/AppDiagnostics.h"
#include "shell/LogValues.h"
#include "switcher/ClassicTabSwitcher.h"
#include "text/TextCollation.h"

// The candidate cache: when a request is answered from it, skipped, joined to the running scan
// or starts a scan on the candidate queue; the scan's commit on the main thread.

namespace nuvek {

namespace {

// Cuts the list at `limit` without a mark: {"a","b","c"} with limit 2 gives "a,b". An empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& items, std::size_t limit = SIZE_MAX) {
    std::string text;
    for (std::size_t i = 0; i < items.size() && i < limit; ++i) {
        if (i > 0) text += ',';
        text += items[i];
    }
    return text;
}

}  // namespace

// Filled on the main thread, completed by the scan, then moved back to the main thread, so the
// threads never share it.
struct ClassicTabSwitcher::ScanResult {
    std::int64_t generation = 0;
    double startedAt = 0;
    // Lets a fallback commit put the old list back with its old age.
    double previousCacheUpdatedAt = 0;
    std::string reason;
    // Starts as the previous cache and is overwritten by the scan's list unless the fallback
    // applies.
    std::vector<CandidateRef> delivered;
    bool usedFallback = false;
    CandidateRefreshSnapshot snapshot;
};

bool ClassicTabSwitcher::cacheIsFresh() const {
    return candidateCacheUpdatedAt_ > 0 &&
           now() - candidateCacheUpdatedAt_ <= candidateCacheFreshAge;
}

std::string ClassicTabSwitcher::candidateCacheAgeLabel() const {
    if (candidateCacheUpdatedAt_ <= 0) return "none";
    return logvalue::decimal3(now() - candidateCacheUpdatedAt_);
}

// Emptiness comes first, so a scan that just found nothing reads "empty", not "fresh".
std::string ClassicTabSwitcher::candidateCacheStatus() const {
    if (candidateCache_.empty()) return "empty";
    return cacheIsFresh() ? "fresh" : "stale";
}

// Main thread only. The completion may run before this returns, when the cache can answer, or
// later from the commit, so callers must be ready for both orders.
void ClassicTabSwitcher::refreshCandidateCache(
    std::string_view reason, std::function<void(const std::vector<CandidateRef>&)> completion) {
    // One window leaves nothing to switch to, so a shorter list never saves a scan, however fresh
    // it is.
    const bool enough = candidateCache_.size() >= 2;
    const auto cacheUsed = [&](std::string_view source) {
        AppDiagnostics::log("classic_tab_candidate_cache_used",
                            {{"cacheAge", candidateCacheAgeLabel()},
                             {"cacheCount", std::to_string(candidateCache_.size())},
                             {"cacheStatus", candidateCacheStatus()},
                             {"reason", reason},
                             {"source", source}});
    };
    if (completion) {
        if (enough && cacheIsFresh()) {
            cacheUsed("fresh_cache_for_completion");
            completion(candidateCache_);
            return;
        }
        // Queued before the in-flight test below, so a request that joins a running scan is still
        // answered by that scan's commit.
        candidateRefreshCompletions_.push_back(std::move(completion));
    } else {
        // Only requests without a completion are dropped here. A caller waiting for the list gets
        // through even while a session is pending, and so does "start".
        if ((pendingSessionStart_ || isSessionActive() || commitInProgress_) && reason != "start") {
            AppDiagnostics::log("classic_tab_candidate_refresh_skipped",
                                {{"cacheAge", candidateCacheAgeLabel()},
                                 {"cacheCount", std::to_string(candidateCache_.size())},
                                 {"cacheStatus", candidateCacheStatus()},
                                 {"reason", reason},
                                 {"skippedBy", "active_session"}});
            return;
        }
        if (enough) {
            const bool freshSkip = cacheIsFresh() && reason != "start";
            // After a normal commit the freshness test already covers this interval. It matters
            // after a fallback, which keeps the old stamp: with a cache from 10.0 and a scan
            // finished at 12.0, an activation at 12.5 finds a stale cache but is still held back,
            // as only 0.5 s have passed.
            const bool intervalSkip =
                candidateRefreshLastFinishedAt_ > 0 &&
                now() - candidateRefreshLastFinishedAt_ < candidateRefreshMinimumInterval &&
                (reason == "activation" || reason == "post_commit");
            if (freshSkip || intervalSkip) {
                cacheUsed("refresh_budget_min_interval");
                return;
            }
        }
    }
    if (candidateRefreshInFlight_) {
        candidateRefreshCoalescedReasons_.emplace_back(reason);
        const AppDiagnostics::Fields fields{
            {"activeReason", candidateRefreshActiveReason_.value_or("unknown")},
            {"cacheAge", candidateCacheAgeLabel()},
            {"cacheCount", std::to_string(candidateCache_.size())},
            {"coalescedCount", std::to_string(candidateRefreshCoalescedReasons_.size())},
            {"reason", std::string(reason)}};
        AppDiagnostics::log("classic_tab_candidate_refresh_coalesced", fields);
        AppDiagnostics::log("classic_tab_switcher_candidate_refresh_joined", fields);
        return;
    }

    candidateRefreshInFlight_ = true;
    candidateRefreshActiveReason_ = std::string(reason);
    candidateRefreshCoalescedReasons_.clear();
    AppDiagnostics::log("classic_tab_candidate_refresh_started",
                        {{"cacheAge", candidateCacheAgeLabel()},
                         {"cacheCount", std::to_string(candidateCache_.size())},
                         {"cacheResult", candidateCache_.empty() ? "miss" : "available"},
                         {"cacheStatus", candidateCacheStatus()},
                         {"reason", reason}});
    AppDiagnostics::log("classic_tab_switcher_candidate_refresh_started", {{"reason", reason}});

    ScanResult captured;
    // Ties the result to this generation; the commit discards it if the number has changed by
    // then.
    captured.generation = candidateRefreshGeneration_;
    captured.startedAt = now();
    captured.previousCacheUpdatedAt = candidateCacheUpdatedAt_;
    captured.reason = std::string(reason);
    captured.delivered = candidateCache_;  // the previous cache, for the budget fallback
    CandidateScanRequest request{lastActivatedBundleIDs_, captured.startedAt,
                                 candidateRefreshBudget, candidateSlowAppBudget};
    // The scan reads only what it captured and the desktop, never the engine.
    auto scan = [weak = weak(), access = services_.windowAccess, clock = services_.clock,
                 collation = collation_, queue = services_.mainQueue, request = std::move(request),
                 captured = std::move(captured)]() mutable {
        // Merely saves a pointless scan. The check that protects the engine is the lock on the
        // main queue below.
        if (weak.expired()) return;
        captured.snapshot = scanWindowCandidates(access, *clock, *collation, request);
        // A scan that ran out of time may be incomplete. With 5 windows cached and 2 found, the 5
        // stay; with 0 or 1 cached, the partial list is taken, as there is nothing better to keep.
        if (captured.snapshot.budgetExceeded && captured.delivered.size() > 1) {
            captured.usedFallback = true;
        } else {
            captured.delivered = captured.snapshot.candidates;
        }
        queue->async([weak, result = std::move(captured)]() mutable {
            if (auto self = weak.lock()) (*self)->commitCandidateRefresh(std::move(result));
        });
    };
    if (services_.candidateQueue) {
        services_.candidateQueue->async(std::move(scan));
    } else {
        scan();
    }
}

void ClassicTabSwitcher::commitCandidateRefresh(ScanResult result) {
    // Returns before touching anything, so a late result can't clear the in-flight flag or consume
    // the completions of a newer generation.
    if (result.generation != candidateRefreshGeneration_) return;
    candidateRefreshInFlight_ = false;
    candidateRefreshActiveReason_.reset();
    candidateRefreshLastFinishedAt_ = now();
    candidateCache_ = result.delivered;
    // A fallback doesn't renew the list: one stamped 10.0 and kept at 12.0 still counts as 2 s
    // old, so the next request can see it as stale.
    candidateCacheUpdatedAt_ = result.usedFallback ? result.previousCacheUpdatedAt : now();
    // Emptied before any completion runs, so a completion that asks for another refresh queues
    // into a new list instead of the one being walked.
    auto completions = std::exchange(candidateRefreshCompletions_, {});
    auto coalesced = std::exchange(candidateRefreshCoalescedReasons_, {});

    // Building these fields takes many strings, hence the test up front.
    if (AppDiagnostics::isEnabled()) {
        const auto& snapshot = result.snapshot;
        const AppDiagnostics::Fields finished{
            {"appCount", std::to_string(snapshot.appCount)},
            {"budgetExceeded", logvalue::truth(snapshot.budgetExceeded)},
            {"cacheAge", candidateCacheAgeLabel()},
            {"cacheResult", result.usedFallback ? "fallback_hit" : "refreshed"},
            {"cacheStatus", candidateCacheStatus()},
            {"coalesced", logvalue::truth(!coalesced.empty())},
            {"coalescedCount", std::to_string(coalesced.size())},
            {"coalescedReasons", joined(coalesced)},
            {"count", std::to_string(result.delivered.size())},
            {"duration", logvalue::decimal3(now() - result.startedAt)},
            {"reason", result.reason},
            {"slowAppCount", std::to_string(snapshot.slowAppCount)},
            {"slowApps", joined(snapshot.slowApps, 4)},
            {"usedFallback", logvalue::truth(result.usedFallback)},
            {"visibleWindowCount", std::to_string(snapshot.visibleWindowCount)},
            {"windowCount", std::to_string(snapshot.windowCount)}};
        const auto& inv = snapshot.inventory;
        const AppDiagnostics::Fields inventory{
            {"fallbackAppCandidateCount", std::to_string(inv.fallbackAppCandidateCount)},
            {"filteredAppCount", std::to_string(inv.filteredAppCount)},
            {"filteredReasonSummary", inv.reasonSummary()},
            {"filteredSamples", inv.sampleSummary()},
            {"filteredWindowCount", std::to_string(inv.filteredWindowCount)},
            {"includedFullscreenCount", std::to_string(inv.includedFullscreenCount)},
            {"includedHiddenCount", std::to_string(inv.includedHiddenCount)},
            {"includedMinimizedCount", std::to_string(inv.includedMinimizedCount)},
            {"includedWindowCount", std::to_string(inv.includedWindowCount)},
            {"rawRunningAppCount", std::to_string(inv.rawRunningAppCount)},
            {"rawWindowCount", std::to_string(inv.rawWindowCount)},
            {"reason", result.reason},
            {"regularAppCount", std::to_string(inv.regularAppCount)},
            {"resultCount", std::to_string(result.delivered.size())},
            {"visibleWindowCount", std::to_string(snapshot.visibleWindowCount)}};
        AppDiagnostics::log("classic_tab_candidate_refresh_finished", finished);
        AppDiagnostics::log("classic_tab_candidate_inventory", inventory);
        AppDiagnostics::log("classic_tab_candidate_inventory_filtered", inventory);
        AppDiagnostics::log("classic_tab_switcher_candidate_refresh_finished", finished);
    }
    // A copy, so the completions all get the same list even if one of them changes the cache.
    const auto delivered = candidateCache_;
    for (auto& completion : completions) completion(delivered);
}

// The focus check runs for every application, but one without a bundle identifier leaves the
// history and the cache alone.
void ClassicTabSwitcher::recordActivation(const RunningApplication& app) {
    cancelFocusAfterPostCommitActivationChange(app);
    if (!app.bundleIdentifier) return;
    // Erasing first keeps each identifier unique: with A, B, C recorded, activating C gives C, A,
    // B. At 16 entries a new one pushes out the oldest.
    std::erase(lastActivatedBundleIDs_, *app.bundleIdentifier);
    lastActivatedBundleIDs_.insert(lastActivatedBundleIDs_.begin(), *app.bundleIdentifier);
    if (lastActivatedBundleIDs_.size() > activationHistoryLimit) {
        lastActivatedBundleIDs_.resize(activationHistoryLimit);
    }
    // Inclusive at 0.6 s, and a cache never filled is not young. Passing this test doesn't
    // guarantee a scan: at an age of 1.0 s, a cache of two or more windows is still fresh enough
    // for refreshCandidateCache to skip it.
    const bool cacheYoung = candidateCacheUpdatedAt_ > 0 &&
                            !(now() - candidateCacheUpdatedAt_ > activationRefreshMinimumAge);
    if (isRunning_ && !isSessionActive() && !pendingSessionStart_ && !commitInProgress_ &&
        !candidateRefreshInFlight_ && !cacheYoung) {
        refreshCandidateCache("activation", {});
    }
}

}  // namespace nuvek
