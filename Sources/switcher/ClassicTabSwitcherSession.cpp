/*
 * Turns keyboard events into a window-switching session. On the tap thread, handleKeyDown and
 * handleFlagsChanged number the events, decide at once whether a key is claimed, and post the rest
 * to the main thread, where the session state lives. The threads share the event counter and the
 * latest release numbers under inputEventLock, and the atomic isSessionActive_. Comparing numbers
 * lets the main thread recognise a Tab press whose modifier is already up. A session opens from
 * the candidate cache or after a refresh, moves on with each Tab, and ends in finishSession on
 * release or in handleEscape.
 */
#include <algorithm>
#include <cstdio>

#include "shell/AppDiagnostics.h"
#include "shell/LogValues.h"
#include "switcher/ClassicTabSwitcher.h"

// The Tab session: the tap thread numbers Tab presses and modifier changes and queues them; the
// main thread opens, steps, commits or cancels the session and tells the overlay.

namespace nuvek {

namespace {

std::string appName(const RunningApplication& app) {
    return app.localizedName ? *app.localizedName : "App";
}

}  // namespace

// ---------------------------------------------------------------- tap thread

void ClassicTabSwitcher::postToMain(std::int64_t generation,
                                    std::function<void(ClassicTabSwitcher&)> work) {
    // The generation is compared when the work runs, not when it is queued, so presses still
    // waiting during a restart are dropped as well. The weak reference covers an engine destroyed
    // in the meantime.
    services_.mainQueue->async([weak = weak(), generation, work = std::move(work)] {
        auto self = weak.lock();
        // A press of an earlier run (stopped or restarted since) is no longer this engine's.
        if (!self || (*self)->candidateRefreshGeneration_ != generation) return;
        work(**self);
    });
}

// Runs on the tap thread and must answer at once: true claims the key, false leaves it alone. It
// therefore decides from the event and the atomic flag alone and leaves the candidates to the main
// thread.
bool ClassicTabSwitcher::handleKeyDown(const InputEvent& event, std::int64_t generation) {
    const auto code = event.keyCode;
    // Escape is claimed only while a session is open, so it keeps its normal use otherwise. It
    // needs no event number, as handleEscape compares none.
    if (code == escapeKeyCode_ && isSessionActive_.load(std::memory_order_relaxed)) {
        postToMain(generation, [](ClassicTabSwitcher& self) { self.handleEscape(); });
        return true;
    }
    if (code != tabKeyCode_) return false;
    std::uint64_t eventID = 0;
    {
        // Tab presses and modifier changes draw from the same counter, so a higher number means a
        // later event whichever kind it is. handleTriggerTabPress depends on that.
        std::lock_guard lock(inputEventLock);
        eventID = ++inputEventCounter_;
    }
    const std::uint64_t flags = event.flags;
    const bool command = (flags & commandFlag) != 0;
    const bool option = (flags & optionFlag) != 0;
    const bool control = (flags & controlFlag) != 0;
    std::optional<TriggerModifier> trigger;
    // Exactly one of Command and Option must be down, without Control. Command and Option together
    // give no trigger, and Shift has no influence.
    if (!control && command && !option) trigger = TriggerModifier::command;
    if (!control && option && !command) trigger = TriggerModifier::option;

    const bool logging = AppDiagnostics::isEnabled();
    const std::string id = logging ? std::to_string(eventID) : std::string();
    if (logging) {
        AppDiagnostics::logOnHotPath(
            "classic_tab_switcher_tab_keydown",
            {{"autorepeat", std::to_string(event.autorepeat)},
             {"command", logvalue::truth(command)},
             {"commandMatched", logvalue::truth(trigger == TriggerModifier::command)},
             {"control", logvalue::truth(control)},
             {"eventID", id},
             {"matched", logvalue::truth(trigger.has_value())},
             {"option", logvalue::truth(option)},
             {"optionMatched", logvalue::truth(trigger == TriggerModifier::option)},
             {"secureInput", logvalue::truth(secureInputEnabled())},
             {"session", logvalue::truth(isSessionActive_.load(std::memory_order_relaxed))},
             {"shift", logvalue::truth((flags & shiftFlag) != 0)},
             {"trigger", trigger ? triggerRawValue(*trigger) : "none"}});
    }
    if (!trigger) return false;
    // Holding Tab moves the selection once. The repeats are still claimed, or they would reach the
    // system as ordinary presses of the same shortcut.
    if (event.autorepeat != 0) {
        if (logging) {
            AppDiagnostics::logOnHotPath("classic_tab_switcher_autorepeat_ignored",
                                         {{"eventID", id}});
        }
        return true;
    }
    if (logging) {
        AppDiagnostics::logOnHotPath(*trigger == TriggerModifier::command
                                         ? "classic_tab_switcher_command_tab_suppressed"
                                         : "classic_tab_switcher_alt_tab_suppressed",
                                     {{"eventID", id}});
    }
    postToMain(generation, [eventID, trigger = *trigger](ClassicTabSwitcher& self) {
        self.handleTriggerTabPress(eventID, trigger);
    });
    return true;
}

void ClassicTabSwitcher::handleFlagsChanged(const InputEvent& event, std::int64_t generation) {
    std::uint64_t eventID = 0;
    {
        std::lock_guard lock(inputEventLock);
        eventID = ++inputEventCounter_;
    }
    const bool command = (event.flags & commandFlag) != 0;
    const bool option = (event.flags & optionFlag) != 0;
    const bool logging = AppDiagnostics::isEnabled();
    // Compares one modifier with its last known state, because an event may concern another key
    // altogether, such as Shift. Only a real change is logged, and only a release goes on to the
    // main thread: pressing the modifier alone starts nothing.
    const auto changed = [&](bool down, bool& last, std::uint64_t& latestRelease,
                             TriggerModifier trigger, std::string_view name,
                             std::string_view otherKey, bool other) {
        if (down == last) return;
        last = down;
        if (!down) {
            // Recorded here and not on the main thread, so the release is known even while an
            // earlier Tab press is still waiting in the queue.
            std::lock_guard lock(inputEventLock);
            latestRelease = std::max(latestRelease, eventID);
        }
        if (logging) {
            AppDiagnostics::logOnHotPath(
                name,
                {{otherKey, logvalue::truth(other)},
                 {"down", logvalue::truth(down)},
                 {"eventID", std::to_string(eventID)},
                 {"keyCode", std::to_string(event.keyCode)},
                 {"secureInput", logvalue::truth(secureInputEnabled())},
                 {"session", logvalue::truth(isSessionActive_.load(std::memory_order_relaxed))}});
        }
        if (!down) {
            postToMain(generation, [trigger, eventID](ClassicTabSwitcher& self) {
                self.handleTriggerReleased(trigger, eventID);
            });
        }
    };
    // Both modifiers are checked for every event, since one event can report a change of both. The
    // two releases then share one number.
    changed(command, lastCommandFlagDown_, latestCommandReleaseEventID_, TriggerModifier::command,
            "classic_tab_switcher_command_flags_changed", "option", option);
    changed(option, lastOptionFlagDown_, latestOptionReleaseEventID_, TriggerModifier::option,
            "classic_tab_switcher_option_flags_changed", "command", command);
}

// ---------------------------------------------------------------- main thread

std::uint64_t ClassicTabSwitcher::releaseEventID(TriggerModifier trigger) const {
    std::lock_guard lock(inputEventLock);
    return trigger == TriggerModifier::command ? latestCommandReleaseEventID_
                                               : latestOptionReleaseEventID_;
}

void ClassicTabSwitcher::cancelHideMessage() {
    hideMessageWorkItem_.cancel();
}

std::string ClassicTabSwitcher::selectedWindowName() const {
    // Used for log text, so an index outside the list gives an empty name instead of an invalid
    // access.
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<std::int64_t>(candidates_.size())) {
        return {};
    }
    const auto& candidate = *candidates_[static_cast<std::size_t>(selectedIndex_)];
    return appName(candidate.app) + " \u00B7 " + candidate.displayTitle();
}

// Sorts a press into one of four cases: too late or locked out, a step in the open session, the
// start of a new one, or a press that arrives while the start still waits for its list.
void ClassicTabSwitcher::handleTriggerTabPress(std::uint64_t eventID, TriggerModifier trigger) {
    if (!isRunning_) return;
    const std::string id = std::to_string(eventID);
    const std::string_view raw = triggerRawValue(trigger);
    // If Tab was event 7 and the release event 8, the modifier is already up and opening a session
    // would leave it without a release to end it. After release 8, a Tab with number 9 passes.
    if (releaseEventID(trigger) >= eventID) {
        AppDiagnostics::log(
            "classic_tab_switcher_stale_tab_ignored",
            {{"eventID", id}, {"reason", "released_before_main"}, {"trigger", raw}});
        return;
    }
    if (commitInProgress_) {
        AppDiagnostics::log("classic_tab_switcher_tab_ignored",
                            {{"eventID", id}, {"reason", "commit_in_progress"}, {"trigger", raw}});
        return;
    }
    // The delayed hiding of an earlier message would otherwise hide the overlay of this session
    // too.
    cancelHideMessage();
    if (isSessionActive()) {
        // A session belongs to the modifier that opened it. Tab with the other one is logged and
        // changes nothing.
        if (activeSessionTrigger_ == trigger) {
            if (candidates_.empty()) return;
            // Wraps at the end: with three windows, index 2 is followed by 0.
            selectedIndex_ = (selectedIndex_ + 1) % static_cast<std::int64_t>(candidates_.size());
            publishSessionState(true);
            AppDiagnostics::log("classic_tab_switcher_session_update",
                                {{"count", std::to_string(candidates_.size())},
                                 {"eventID", id},
                                 {"selected", selectedWindowName()},
                                 {"trigger", raw}});
        } else {
            AppDiagnostics::log(
                "classic_tab_switcher_tab_ignored",
                {{"activeTrigger",
                  activeSessionTrigger_ ? triggerRawValue(*activeSessionTrigger_) : "none"},
                 {"eventID", id},
                 {"reason", "different_trigger_active"},
                 {"trigger", raw}});
        }
        return;
    }
    if (!pendingSessionStart_) {
        ++pendingTabPressCount_;
        // Set before the refresh starts, so that presses arriving until its answer are counted
        // instead of starting a second session.
        pendingSessionStart_ = true;
        pendingSessionTrigger_ = trigger;
        // Switching needs two windows, so a cache holding a single one is also refreshed first.
        // The message fills the wait.
        if (candidateCache_.size() < 2) {
            AppDiagnostics::log("classic_tab_switcher_session_start_pending",
                                {{"eventID", id}, {"reason", "cache_empty"}, {"trigger", raw}});
            showTransientMessage("正在准备窗口");
            refreshCandidateCache("session_start", [weak = weak(), eventID, trigger](
                                                       const std::vector<CandidateRef>& list) {
                if (auto self = weak.lock()) (*self)->completePendingStart(list, eventID, trigger);
            });
        } else {
            // Age affects only the label in the log. An old cache opens the session as well, since
            // waiting for a refresh would delay the overlay.
            const bool fresh = candidateCacheUpdatedAt_ > 0 &&
                               now() - candidateCacheUpdatedAt_ <= candidateCacheFreshAge;
            const std::string_view source = fresh ? "cache_fresh" : "cache_stale";
            AppDiagnostics::log("classic_tab_candidate_cache_used",
                                {{"cacheAge", candidateCacheAgeLabel()},
                                 {"cacheCount", std::to_string(candidateCache_.size())},
                                 {"cacheStatus", candidateCacheStatus()},
                                 {"eventID", id},
                                 {"reason", "session_start"},
                                 {"source", source}});
            beginSession(candidateCache_, eventID, source, trigger);
        }
        return;
    }
    if (pendingSessionTrigger_ == trigger) {
        ++pendingTabPressCount_;
        AppDiagnostics::log("classic_tab_switcher_session_start_queued_tab",
                            {{"eventID", id},
                             {"pendingTabs", std::to_string(pendingTabPressCount_)},
                             {"trigger", raw}});
    } else {
        AppDiagnostics::log(
            "classic_tab_switcher_tab_ignored",
            {{"eventID", id},
             {"pendingTrigger",
              pendingSessionTrigger_ ? triggerRawValue(*pendingSessionTrigger_) : "none"},
             {"reason", "different_trigger_pending"},
             {"trigger", raw}});
    }
}

void ClassicTabSwitcher::completePendingStart(const std::vector<CandidateRef>& list,
                                              std::uint64_t eventID, TriggerModifier trigger) {
    // The refresh answers later, and by then a release may have cancelled the start or another
    // modifier may have begun its own.
    if (!pendingSessionStart_ || pendingSessionTrigger_ != trigger) return;
    // Covers a release the tap thread has recorded but whose work has not yet run here. Without it
    // a session would open after the key is already up.
    if (releaseEventID(trigger) < eventID) {
        beginSession(list, eventID, "refresh", trigger);
        return;
    }
    pendingSessionStart_ = false;
    pendingSessionTrigger_.reset();
    pendingTabPressCount_ = 0;
    publishHidden();
    AppDiagnostics::log("classic_tab_switcher_session_start_canceled",
                        {{"eventID", std::to_string(eventID)},
                         {"reason", "released_before_refresh"},
                         {"trigger", triggerRawValue(trigger)}});
}

void ClassicTabSwitcher::beginSession(std::vector<CandidateRef> list, std::uint64_t eventID,
                                      std::string_view source, TriggerModifier trigger) {
    cancelHideMessage();
    // Retries of the previous switch must not raise windows while the user is choosing a new one.
    invalidateFocusToken("session_start");
    pendingSessionStart_ = false;
    pendingSessionTrigger_.reset();
    const std::int64_t queued = std::exchange(pendingTabPressCount_, 0);
    candidates_ = std::move(list);
    const std::string id = std::to_string(eventID);
    const std::string_view raw = triggerRawValue(trigger);
    const auto count = static_cast<std::int64_t>(candidates_.size());
    // Ends with a message instead of a session. isSessionActive_ stays false, so the release that
    // follows commits nothing.
    if (count <= 1) {
        activeSessionTrigger_.reset();
        showTransientMessage("没有可切换的窗口");
        AppDiagnostics::log("classic_tab_switcher_no_candidates", {{"count", std::to_string(count)},
                                                                   {"eventID", id},
                                                                   {"source", source},
                                                                   {"trigger", raw}});
        return;
    }
    // If the first candidate is the window already in front, the selection starts at the second;
    // otherwise the first one is itself a useful target.
    const std::int64_t startIndex = candidates_.front()->visibleRank == 0 ? 1 : 0;
    selectedIndex_ = startIndex;
    // The first press is covered by startIndex, and each further one moves a step. With startIndex
    // 1, three presses and four windows this gives (1 + 3 - 1) % 4 = 3; with three windows it
    // wraps to 0.
    if (queued >= 2) selectedIndex_ = (startIndex + queued - 1) % count;
    // From here on the tap thread claims Escape. Relaxed order is enough there, because
    // handleKeyDown reads only this flag and none of the data set above.
    isSessionActive_.store(true, std::memory_order_relaxed);
    activeSessionTrigger_ = trigger;
    publishSessionState(false);
    char age[32] = "inf";
    if (candidateCacheUpdatedAt_ > 0) {
        std::snprintf(age, sizeof age, "%.3f", now() - candidateCacheUpdatedAt_);
    }
    AppDiagnostics::log("classic_tab_switcher_session_start",
                        {{"cacheAge", age},
                         {"count", std::to_string(count)},
                         {"eventID", id},
                         {"pendingTabs", std::to_string(std::max<std::int64_t>(queued, 1))},
                         {"selected", selectedWindowName()},
                         {"source", source},
                         {"trigger", raw}});
}

// Limits how often quick steps reach the overlay. A step too soon after the last update replaces
// the waiting item with a new one, which sends whatever is selected when it runs, so the last step
// is not lost. Opening a session passes false and is shown at once.
void ClassicTabSwitcher::publishSessionState(bool throttled) {
    hudPublishWorkItem_.cancel();
    if (throttled && now() - lastHUDPublishAt_ < hudPublishInterval) {
        hudPublishWorkItem_ =
            ScopedWorkItem(services_.mainQueue->after(hudPublishInterval, [weak = weak()] {
                if (auto self = weak.lock()) (*self)->publishSessionState(false);
            }));
        return;
    }
    lastHUDPublishAt_ = now();
    ClassicTabSwitcherHUDState state;
    state.isVisible = true;
    state.apps.reserve(candidates_.size());
    for (const auto& candidate : candidates_) state.apps.push_back(snapshot(*candidate));
    // Keeps the index inside the list. For an empty list the upper bound is -1, which the outer
    // max raises to 0.
    state.selectedIndex = std::max<std::int64_t>(
        0,
        std::min<std::int64_t>(selectedIndex_, static_cast<std::int64_t>(state.apps.size()) - 1));
    if (callbacks_.onStateChange) callbacks_.onStateChange(state);
}

ClassicTabSwitcherAppSnapshot ClassicTabSwitcher::snapshot(
    const ClassicTabSwitcherWindowCandidate& c) const {
    ClassicTabSwitcherAppSnapshot tile;
    tile.id = c.id;
    tile.name = appName(c.app);
    // Without a bundle identifier the process identifier takes its place, so process 412 becomes
    // "pid:412" and the field is not left empty.
    tile.bundleIdentifier = c.app.bundleIdentifier
                                ? *c.app.bundleIdentifier
                                : "pid:" + std::to_string(c.app.processIdentifier);
    if (c.app.bundleURL) tile.path = c.app.bundleURL->string();
    tile.windowTitle = c.displayTitle();
    tile.isMinimized = c.isMinimized;
    tile.isHidden = c.isHidden;
    return tile;
}

// Shows a message without any windows and hides it again after transientMessageDuration. A Tab
// press in the meantime calls cancelHideMessage, which keeps that timer from closing a newer
// overlay.
void ClassicTabSwitcher::showTransientMessage(const std::string& text) {
    ClassicTabSwitcherHUDState state;
    state.isVisible = true;
    state.message = text;
    if (callbacks_.onStateChange) callbacks_.onStateChange(state);
    hideMessageWorkItem_ =
        ScopedWorkItem(services_.mainQueue->after(transientMessageDuration, [weak = weak()] {
            if (auto self = weak.lock()) {
                if ((*self)->callbacks_.onStateChange) {
                    (*self)->callbacks_.onStateChange(ClassicTabSwitcherHUDState::hidden());
                }
            }
        }));
}

void ClassicTabSwitcher::publishHidden() {
    // A waiting update would make the overlay visible again after it was hidden.
    hudPublishWorkItem_.cancel();
    if (callbacks_.onStateChange) callbacks_.onStateChange(ClassicTabSwitcherHUDState::hidden());
}

void ClassicTabSwitcher::handleTriggerReleased(TriggerModifier trigger, std::uint64_t eventID) {
    const std::string id = std::to_string(eventID);
    const std::string_view raw = triggerRawValue(trigger);
    // Released before the list was there: the start is given up and no window changes. A release
    // of the other modifier is ignored, and the return is right for both, because no session is
    // open yet.
    if (pendingSessionStart_) {
        if (pendingSessionTrigger_ == trigger) {
            pendingSessionStart_ = false;
            pendingSessionTrigger_.reset();
            pendingTabPressCount_ = 0;
            publishHidden();
            AppDiagnostics::log("classic_tab_switcher_session_start_canceled",
                                {{"eventID", id},
                                 {"reason", std::string(raw) + "_released_before_candidates"},
                                 {"trigger", raw}});
        }
        return;
    }
    // Only the modifier that opened the session can commit it.
    if (!isSessionActive() || activeSessionTrigger_ != trigger) return;
    if (commitInProgress_) {
        AppDiagnostics::log("classic_tab_switcher_session_release_ignored",
                            {{"eventID", id}, {"reason", "commit_in_progress"}, {"trigger", raw}});
        return;
    }
    AppDiagnostics::log(trigger == TriggerModifier::command
                            ? "classic_tab_switcher_session_release_command"
                            : "classic_tab_switcher_session_release_option",
                        {{"count", std::to_string(candidates_.size())},
                         {"eventID", id},
                         {"selected", selectedWindowName()},
                         {"trigger", raw}});
    finishSession(eventID);
}

void ClassicTabSwitcher::handleEscape() {
    // The tap thread looked at the flag earlier, and the session may have ended before this work
    // ran.
    if (!isSessionActive()) return;
    isSessionActive_.store(false, std::memory_order_relaxed);
    // Leaves without raising anything. As the session is closed and its trigger cleared, the
    // modifier release that follows finds nothing to commit.
    candidates_.clear();
    selectedIndex_ = 0;
    pendingSessionTrigger_.reset();
    activeSessionTrigger_.reset();
    invalidateFocusToken("session_cancel");
    publishHidden();
    AppDiagnostics::log("classic_tab_switcher_session_cancel");
}

}  // namespace nuvek
