#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "hotkeys/executors/WindowAccess.h"
#include "platform/Accessibility.h"
#include "platform/Clock.h"
#include "platform/EventTap.h"
#include "platform/EventTapFactory.h"
#include "platform/InputMonitoring.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/SecureInput.h"
#include "platform/SerialQueue.h"
#include "platform/ThreadFactory.h"
#include "platform/WorkItem.h"
#include "switcher/CandidateScan.h"
#include "switcher/ClassicTabSwitcherHUDState.h"
#include "switcher/ClassicTabSwitcherStartResult.h"
#include "switcher/ClassicTabSwitcherWindowCandidate.h"

namespace nuvek {

class TextCollation;

// The window switcher: Command-Tab and Option-Tab step through the windows of the running
// applications in an overlay while the modifier is held, and its release raises the chosen
// window. A keyboard tap on a thread of its own numbers Tab and modifier events and hands them
// to the main thread; the candidate windows come from a cache that a background scan refills.
//
// Main thread only, apart from the tap thread's own handlers. Everything the switcher has to say
// leaves through the four callbacks, which it calls on the main thread.
class ClassicTabSwitcher final {
  public:
    enum class TriggerModifier { command, option };

    struct Services {
        std::shared_ptr<const Clock> clock;
        std::shared_ptr<MainQueue> mainQueue;
        std::shared_ptr<const Accessibility> accessibility;
        std::shared_ptr<InputMonitoring> inputMonitoring;  // none: granted, as on this system
        std::shared_ptr<const SecureInput> secureInput;    // none: never on
        std::shared_ptr<EventTapFactory> eventTaps;
        std::shared_ptr<ThreadFactory> threads;
        // Runs the inventory scans; none: a queue of its own from `threads`.
        std::shared_ptr<SerialQueue> candidateQueue;
        WindowAccess windowAccess{WindowAccess::Services{}};
        std::string collationLocale;  // empty: the user's
    };
    struct Callbacks {
        std::function<void(const ClassicTabSwitcherHUDState&)> onStateChange;
        std::function<void(const std::string&)> onNotice;
        std::function<void(const RunningApplication&, std::string_view reason)>
            cancelAppForegroundRepair;
        std::function<bool()> revealSelfApp;
    };

    static constexpr std::string_view threadName = "nuvek-classic-tab-switcher";
    static constexpr std::string_view candidateQueueLabel =
        "cn.vorn.nuvek.hotkeys.classic-tab.candidates";
    static constexpr std::string_view tapFailedText =
        "Classic Tab 监听启动失败：请确认辅助功能 / 输入监控权限后重启。";
    static constexpr std::string_view tapRestoredText = "Windows 经典 Tab 习惯监听已自动恢复。";
    static constexpr std::uint64_t commandFlag = 1ull << 20;
    static constexpr std::uint64_t optionFlag = 1ull << 19;
    static constexpr std::uint64_t controlFlag = 1ull << 18;
    static constexpr std::uint64_t shiftFlag = 1ull << 17;

    // Tuning, fixed for the engine's life.
    static constexpr double candidateCacheFreshAge = 1.5;
    static constexpr double candidateRefreshMinimumInterval = 1.0;
    static constexpr double candidateRefreshBudget = 0.65;
    static constexpr double candidateSlowAppBudget = 0.12;
    static constexpr double postCommitUserInterventionGrace = 0.12;
    static constexpr double hudPublishInterval = 0.028;
    static constexpr double transientMessageDuration = 1.2;
    static constexpr double commitLockDuration = 0.22;
    static constexpr double activationRefreshMinimumAge = 0.6;
    static constexpr std::size_t activationHistoryLimit = 16;
    static constexpr std::array<double, 4> stageManagerRevealRetryDelays{0.06, 0.14, 0.3, 0.6};
    static constexpr std::array<double, 4> selfAppRevealRetryDelays{0.08, 0.22, 0.5, 0.85};

    ClassicTabSwitcher(Services services, Callbacks callbacks);
    // The same teardown as stop(), the tap thread joined before anything else goes.
    ~ClassicTabSwitcher();
    ClassicTabSwitcher(const ClassicTabSwitcher&) = delete;
    ClassicTabSwitcher& operator=(const ClassicTabSwitcher&) = delete;

    [[nodiscard]] ClassicTabSwitcherStartResult start();
    void stop();

    bool isRunning() const { return isRunning_; }
    bool isSessionActive() const { return isSessionActive_.load(std::memory_order_relaxed); }

    // ---- looked at by tests and the benchmarks
    const std::vector<CandidateRef>& candidateCache() const { return candidateCache_; }
    const std::vector<std::string>& lastActivatedBundleIDs() const {
        return lastActivatedBundleIDs_;
    }
    std::int64_t selectedIndex() const { return selectedIndex_; }
    bool isCommitInProgress() const { return commitInProgress_; }
    bool isCandidateRefreshInFlight() const { return candidateRefreshInFlight_; }
    std::uint64_t currentFocusToken() const { return currentFocusToken_; }
    // The tap callback, as the tap thread calls it.
    EventTap::Decision handleTapEvent(InputEvent& event, std::int64_t generation);
    std::int64_t generation() const { return candidateRefreshGeneration_; }

    // Asks for a refresh of the candidate cache; `completion` (main thread) gets the list.
    void refreshCandidateCache(std::string_view reason,
                               std::function<void(const std::vector<CandidateRef>&)> completion);
    // An application came to the front.
    void recordActivation(const RunningApplication& app);

  private:
    using Weak = std::weak_ptr<ClassicTabSwitcher*>;
    struct ScanResult;

    Weak weak() const { return self_; }
    double now() const { return services_.clock->uptime(); }
    bool secureInputEnabled() const;

    // ---- lifecycle and tap
    void startEventTapThread(const std::shared_ptr<EventTap>& tap);
    void runEventTapThread(const std::shared_ptr<RunLoop>& loop,
                           const std::shared_ptr<EventTap>& tap);
    void stopEventTap();
    void reenableEventTap(std::string_view reason);
    void teardown();
    void resetInputBookkeeping();
    void publishHiddenLater();

    // ---- inventory
    void commitCandidateRefresh(ScanResult result);
    std::string candidateCacheAgeLabel() const;
    std::string candidateCacheStatus() const;
    bool cacheIsFresh() const;

    // ---- session (tap thread)
    bool handleKeyDown(const InputEvent& event, std::int64_t generation);
    void handleFlagsChanged(const InputEvent& event, std::int64_t generation);
    void postToMain(std::int64_t generation, std::function<void(ClassicTabSwitcher&)> work);
    // ---- session (main thread)
    void handleTriggerTabPress(std::uint64_t eventID, TriggerModifier trigger);
    void handleTriggerReleased(TriggerModifier trigger, std::uint64_t eventID);
    void handleEscape();
    void completePendingStart(const std::vector<CandidateRef>& list, std::uint64_t eventID,
                              TriggerModifier trigger);
    void beginSession(std::vector<CandidateRef> list, std::uint64_t eventID,
                      std::string_view source, TriggerModifier trigger);
    void publishSessionState(bool throttled);
    ClassicTabSwitcherAppSnapshot snapshot(const ClassicTabSwitcherWindowCandidate& c) const;
    void showTransientMessage(const std::string& text);
    void publishHidden();
    void finishSession(std::uint64_t releaseEventID);
    std::string selectedWindowName() const;
    std::uint64_t releaseEventID(TriggerModifier trigger) const;
    void cancelHideMessage();

    // ---- raising
    bool isCurrentFocusToken(std::uint64_t token, const ClassicTabSwitcherWindowCandidate& c,
                             std::string_view reason);
    void invalidateFocusToken(std::string_view reason);
    void cancelFocusRetryWorkItems(std::string_view reason);
    void markFocusOwnerCompleted(const ClassicTabSwitcherWindowCandidate& c, std::uint64_t token,
                                 std::string_view reason);
    void revealWindowToFront(const CandidateRef& c, std::uint64_t token);
    void revealSelfAppToFront(const CandidateRef& c, std::uint64_t token);
    bool revealStageManagerCurrentPage(const ClassicTabSwitcherWindowCandidate& c,
                                       const std::string& reason, std::uint64_t token, int attempt,
                                       bool useAXFrontmost, bool isFinalAttempt);
    void recoverFrontmostWithoutReopen(const ClassicTabSwitcherWindowCandidate& c,
                                       const std::string& reason, std::uint64_t token);
    bool focusCandidateWindow(const ClassicTabSwitcherWindowCandidate& c, const std::string& reason,
                              std::uint64_t token, bool useAXFrontmost);
    std::optional<AXElement> fallbackWindow(const RunningApplication& app,
                                            const AXElement& appElement) const;
    void logSelfAppRevealResult(const ClassicTabSwitcherWindowCandidate& c, std::uint64_t token,
                                const std::string& reason, bool requested);
    void scheduleFocusRetry(double delay, std::function<void(ClassicTabSwitcher&)> retry);
    void cancelFocusAfterPostCommitActivationChange(const RunningApplication& app);
    std::optional<std::int64_t> currentWindowRank(const ClassicTabSwitcherWindowCandidate& c) const;
    bool isTopmost(const ClassicTabSwitcherWindowCandidate& c) const;
    bool isFrontmost(const RunningApplication& app) const;
    bool isHiddenNow(const RunningApplication& app) const;
    std::map<std::string, std::string> topWindowPayload(std::string_view suffix) const;
    static bool isSafeBundleIdentifier(std::string_view identifier);

    Services services_;
    const Callbacks callbacks_;
    const std::uint32_t tabKeyCode_;
    const std::uint32_t escapeKeyCode_;
    std::shared_ptr<TextCollation> collation_;  // used by the scans, one at a time
    std::shared_ptr<ClassicTabSwitcher*> self_;

    // ---- tap (main thread, apart from the two guarded by tapLock_)
    std::mutex tapLock_;                        // guards eventTap_ and eventTapRunLoop_
    std::shared_ptr<EventTap> eventTap_;        // by tapLock_
    std::shared_ptr<RunLoop> eventTapRunLoop_;  // by tapLock_
    std::thread eventTapThread_;
    ObserverToken workspaceObserver_;
    bool isRunning_ = false;
    std::atomic<bool> isSessionActive_{false};  // read by the tap thread, stale reads are fine

    // ---- session (main thread)
    std::vector<CandidateRef> candidates_;
    std::int64_t selectedIndex_ = 0;
    std::vector<std::string> lastActivatedBundleIDs_;
    ScopedWorkItem hideMessageWorkItem_;
    ScopedWorkItem hudPublishWorkItem_;
    double lastHUDPublishAt_ = 0;
    bool pendingSessionStart_ = false;
    std::optional<TriggerModifier> pendingSessionTrigger_;
    std::optional<TriggerModifier> activeSessionTrigger_;
    std::int64_t pendingTabPressCount_ = 0;
    bool commitInProgress_ = false;
    ScopedWorkItem commitLockWorkItem_;

    // ---- tap thread only (reset by start() and stop() while no tap thread runs)
    bool lastCommandFlagDown_ = false;
    bool lastOptionFlagDown_ = false;

    // ---- inventory (main thread)
    std::vector<CandidateRef> candidateCache_;
    double candidateCacheUpdatedAt_ = 0;
    bool candidateRefreshInFlight_ = false;
    std::vector<std::function<void(const std::vector<CandidateRef>&)>> candidateRefreshCompletions_;
    std::int64_t candidateRefreshGeneration_ = 0;
    std::optional<std::string> candidateRefreshActiveReason_;
    std::vector<std::string> candidateRefreshCoalescedReasons_;
    double candidateRefreshLastFinishedAt_ = 0;

    // ---- raising (main thread)
    std::uint64_t focusTokenSequence_ = 0;
    std::uint64_t currentFocusToken_ = 0;
    CandidateRef currentFocusCandidate_;
    double currentFocusStartedAt_ = 0;
    std::vector<WorkItemRef> focusRetryWorkItems_;
    std::set<std::uint64_t> completedFocusTokens_;

    // ---- input bookkeeping, shared by the tap thread and the main thread
    mutable std::mutex inputEventLock;
    std::uint64_t inputEventCounter_ = 0;            // by inputEventLock
    std::uint64_t latestCommandReleaseEventID_ = 0;  // by inputEventLock
    std::uint64_t latestOptionReleaseEventID_ = 0;   // by inputEventLock
};

std::string_view triggerRawValue(ClassicTabSwitcher::TriggerModifier trigger);
std::optional<ClassicTabSwitcher::TriggerModifier> triggerFromRaw(std::string_view raw);

}  // namespace nuvek
