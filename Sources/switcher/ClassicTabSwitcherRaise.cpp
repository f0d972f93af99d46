/*
 * Raises the window chosen in a session and keeps trying until it is in front or the switch is
 * given up. finishSession gives the choice a new focus token and passes both to
 * revealWindowToFront, which tries at once and queues timed retries, or hands over to
 * revealSelfAppToFront for this program's own window. Both routes come down to
 * focusCandidateWindow, where success means one thing: the target has rank 0 in the visible window
 * list. Delayed work carries the token it was made with and does nothing once currentFocusToken_
 * has moved on. A later activation of another application ends the token through
 * cancelFocusAfterPostCommitActivationChange.
 */
#include <algorithm>
#include <cstdio>

#include "hotkeys/activation/AppActivationScript.h"
#include "shell/AppDiagnostics.h"
#include "shell/LogValues.h"
#include "switcher/ClassicTabSwitcher.h"
#include "switcher/SwitcherWindowList.h"

// The commit and the raising of the chosen window: focus tokens, the immediate attempts, the
// timed retries, the windowless activation, this program's own window, and the hand-back when
// the user activates another application after a switch.

namespace nuvek {

namespace {

using Fields = AppDiagnostics::Fields;

// Two decimals keep the reason strings of the retries uniform: a delay of 0.5 becomes "0.50" and
// is logged as "retry_0.50". snprintf cuts off what does not fit in the 16 bytes and still
// terminates the text.
std::string delayText(double delay) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.2f", delay);
    return buffer;
}

std::string orNone(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : "none";
}

// The common base of the log events below. Callers erase the keys an event does not carry and add
// their own, so a key added here turns up in every event that does not erase it.
Fields candidateFields(const ClassicTabSwitcherWindowCandidate& c, std::uint64_t token) {
    return {{"app", c.app.localizedName.value_or("App")},
            {"bundle", c.app.bundleIdentifier.value_or("")},
            {"focusToken", std::to_string(token)},
            {"title", c.displayTitle()},
            {"windowNumber", orNone(c.windowNumber)}};
}

}  // namespace

// ---------------------------------------------------------------- looking at the desktop

std::optional<std::int64_t> ClassicTabSwitcher::currentWindowRank(
    const ClassicTabSwitcherWindowCandidate& c) const {
    // The window list is asked for again on each call instead of being kept, which is what makes a
    // rank taken before an attempt comparable with one taken after it.
    return windowRank(
        c, standardVisibleWindowInfos(services_.windowAccess.services().windowList.get()));
}

// An empty optional does not equal 0, so a window without a rank counts as not topmost, just like
// one that lies behind others.
bool ClassicTabSwitcher::isTopmost(const ClassicTabSwitcherWindowCandidate& c) const {
    return currentWindowRank(c) == 0;
}

bool ClassicTabSwitcher::isFrontmost(const RunningApplication& app) const {
    return services_.windowAccess.isFrontmost(app);
}

// Looks the process up again, because the flag in app dates from when that value was filled. The
// stored flag is the answer only when there is no workspace or the process is not found.
bool ClassicTabSwitcher::isHiddenNow(const RunningApplication& app) const {
    const auto& workspace = services_.windowAccess.services().workspace;
    if (!workspace) return app.isHidden;
    const auto fresh = workspace->runningApplication(app.processIdentifier);
    return fresh ? fresh->isHidden : app.isHidden;
}

// The suffix goes onto every key, so "Before" gives topOwnerBefore, topPIDBefore and
// topTitleBefore. That lets a caller merge the result beside its own fields without the names
// meeting. With no visible window the same three keys are still returned, so the events keep their
// shape.
std::map<std::string, std::string> ClassicTabSwitcher::topWindowPayload(
    std::string_view suffix) const {
    const auto list =
        standardVisibleWindowInfos(services_.windowAccess.services().windowList.get());
    const std::string s(suffix);
    if (list.empty()) return {{"topOwner" + s, ""}, {"topPID" + s, "none"}, {"topTitle" + s, ""}};
    const auto pid = windowInfoPID(list.front());
    return {{"topOwner" + s, windowInfoOwner(list.front())},
            {"topPID" + s, pid ? std::to_string(*pid) : "none"},
            {"topTitle" + s, windowInfoName(list.front())}};
}

// Decides whether an identifier may be placed in script text. Quotes, backslashes, spaces and line
// breaks all fail, so an accepted value cannot end a string literal: com.example.app-2 passes,
// com.example.app" does not. The explicit ASCII ranges keep the answer independent of the locale.
// Widening the set changes what can reach runAppleScript.
bool ClassicTabSwitcher::isSafeBundleIdentifier(std::string_view identifier) {
    if (identifier.empty()) return false;
    return std::all_of(identifier.begin(), identifier.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '-';
    });
}

// ---------------------------------------------------------------- commit

void ClassicTabSwitcher::finishSession(std::uint64_t releaseEventID) {
    // Runs the commit in a fixed order: end the session, cancel the earlier switch, issue the new
    // token, hide the overlay, raise the window, then drop the list. Without an active session it
    // does nothing, so a repeated release cannot commit twice.
    const std::string id = std::to_string(releaseEventID);
    if (!isSessionActive()) return;
    if (commitInProgress_) {
        AppDiagnostics::log("classic_tab_switcher_session_commit_ignored",
                            {{"eventID", id}, {"reason", "commit_in_progress"}});
        return;
    }
    // Stays set after this method returns, until the work item at the end clears it. During that
    // time handleTriggerTabPress turns new Tab presses away. isSessionActive_ is cleared at once,
    // so the tap thread stops claiming Escape.
    commitInProgress_ = true;
    isSessionActive_.store(false, std::memory_order_relaxed);
    // With no valid selection there is nothing to raise. The lock must be released right here,
    // since the timer that normally does it is not started on this path.
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<std::int64_t>(candidates_.size())) {
        publishHidden();
        commitInProgress_ = false;
        activeSessionTrigger_.reset();
        return;
    }
    // A copy of the reference, not a reference into the list: candidates_ is cleared below, while
    // the retries go on using the candidate.
    const CandidateRef chosen = candidates_[static_cast<std::size_t>(selectedIndex_)];
    // Comes before the token changes, so that the cancel event still carries the number of the
    // token whose retries are dropped.
    cancelFocusRetryWorkItems("new_focus_owner");
    if (currentFocusToken_ != 0) {
        auto fields = candidateFields(*chosen, currentFocusToken_);
        fields.erase("focusToken");
        fields.erase("windowNumber");
        fields["previousFocusToken"] = std::to_string(currentFocusToken_);
        fields["reason"] = "new_focus_owner";
        AppDiagnostics::log("classic_tab_foreground_repair_previous_owner_cancelled", fields);
    }
    // The sequence only counts up and is not reset when a token is invalidated, so a late retry
    // cannot match a newer switch by accident. Zero in currentFocusToken_ is kept for "no switch
    // under way".
    const std::uint64_t token = ++focusTokenSequence_;
    currentFocusToken_ = token;
    currentFocusCandidate_ = chosen;
    // The start of the grace period that cancelFocusAfterPostCommitActivationChange measures.
    currentFocusStartedAt_ = now();
    // markFocusOwnerCompleted accepts the current token only, so entries of earlier tokens have no
    // further use and the set stays small.
    completedFocusTokens_.clear();

    if (AppDiagnostics::isEnabled()) {
        auto fields = candidateFields(*chosen, token);
        fields["eventID"] = id;
        auto started = fields;
        started.erase("windowNumber");
        AppDiagnostics::log("classic_tab_switcher_focus_token_started", started);
        auto windowOnly = fields;
        windowOnly["mode"] = "no_reopen";
        AppDiagnostics::log("classic_tab_switcher_window_only_focus_owner_started", windowOnly);
        AppDiagnostics::log("classic_tab_foreground_repair_owner_started", started);
    }
    // Must precede the raising. Besides hiding the overlay it cancels a delayed overlay update,
    // which could otherwise show the overlay again after the switch.
    publishHidden();
    if (AppDiagnostics::isEnabled()) {
        auto fields = candidateFields(*chosen, token);
        fields.erase("focusToken");
        fields["eventID"] = id;
        fields["minimized"] = logvalue::truth(chosen->isMinimized);
        AppDiagnostics::log("classic_tab_switcher_window_reveal_requested", fields);
    }
    // The immediate attempts are finished when this returns and the later ones are merely queued.
    // The commit event below therefore reports the state after the immediate attempts, not the
    // final outcome.
    revealWindowToFront(chosen, token);
    if (AppDiagnostics::isEnabled()) {
        auto fields = candidateFields(*chosen, token);
        fields.erase("focusToken");
        fields.erase("windowNumber");
        fields["eventID"] = id;
        fields["frontmost"] = logvalue::truth(isFrontmost(chosen->app));
        fields["windowTopmost"] = logvalue::truth(isTopmost(*chosen));
        AppDiagnostics::log("classic_tab_switcher_session_commit", fields);
    }
    candidates_.clear();
    selectedIndex_ = 0;
    activeSessionTrigger_.reset();
    // Holds the commit lock for commitLockDuration after the reveal. The refresh follows because
    // the switch has probably changed the window order, and the next session may open straight
    // from the cache. The weak reference covers an engine that is gone by then.
    commitLockWorkItem_ =
        ScopedWorkItem(services_.mainQueue->after(commitLockDuration, [weak = weak()] {
            if (auto self = weak.lock()) {
                (*self)->commitInProgress_ = false;
                (*self)->refreshCandidateCache("post_commit", {});
            }
        }));
}

// ---------------------------------------------------------------- focus tokens

bool ClassicTabSwitcher::isCurrentFocusToken(std::uint64_t token,
                                             const ClassicTabSwitcherWindowCandidate& c,
                                             std::string_view reason) {
    // Every raising step passes through here first. A mismatch is an ordinary event, a retry that
    // outlived its switch, and is merely logged. After invalidateFocusToken the current value is
    // 0, which no issued token matches.
    if (token == currentFocusToken_) return true;
    if (AppDiagnostics::isEnabled()) {
        auto fields = candidateFields(c, token);
        fields.erase("windowNumber");
        fields["currentFocusToken"] = std::to_string(currentFocusToken_);
        fields["reason"] = std::string(reason);
        AppDiagnostics::log("classic_tab_switcher_stale_focus_retry_ignored", fields);
        AppDiagnostics::log("classic_tab_foreground_repair_stale_ignored", fields);
    }
    return false;
}

void ClassicTabSwitcher::invalidateFocusToken(std::string_view reason) {
    // Ends the switch under way, if there is one. The token is zeroed before the retries are
    // cancelled, so even work that has already left the list fails its token check. The old number
    // is saved first for the log.
    if (currentFocusToken_ == 0) return;
    const std::uint64_t old = currentFocusToken_;
    currentFocusToken_ = 0;
    currentFocusCandidate_.reset();
    currentFocusStartedAt_ = 0;
    cancelFocusRetryWorkItems(reason);
    AppDiagnostics::log("classic_tab_switcher_focus_token_invalidated",
                        {{"focusToken", std::to_string(old)}, {"reason", reason}});
}

void ClassicTabSwitcher::cancelFocusRetryWorkItems(std::string_view reason) {
    if (focusRetryWorkItems_.empty()) return;
    const std::size_t count = focusRetryWorkItems_.size();
    // Each item is cancelled before the list lets go of it. The item tests isCancelled itself when
    // it runs, so dropping the reference alone would not stop it.
    for (auto& item : focusRetryWorkItems_) item->cancel();
    focusRetryWorkItems_.clear();
    AppDiagnostics::log("classic_tab_foreground_repair_pending_cancelled",
                        {{"count", std::to_string(count)},
                         {"focusToken", std::to_string(currentFocusToken_)},
                         {"reason", reason}});
}

void ClassicTabSwitcher::markFocusOwnerCompleted(const ClassicTabSwitcherWindowCandidate& c,
                                                 std::uint64_t token, std::string_view reason) {
    // Several callers may report the same success, and insert().second lets only the first one
    // through, giving one completion event per token. Completion does not cancel the retries: they
    // stay queued, and raise the window again if something has covered it in the meantime.
    if (token != currentFocusToken_ || !completedFocusTokens_.insert(token).second) return;
    auto fields = candidateFields(c, token);
    fields.erase("windowNumber");
    fields["reason"] = std::string(reason);
    AppDiagnostics::log("classic_tab_foreground_repair_owner_completed", fields);
}

void ClassicTabSwitcher::scheduleFocusRetry(double delay,
                                            std::function<void(ClassicTabSwitcher&)> retry) {
    // The item finds itself in the list by identity when it runs.
    auto holder = std::make_shared<WorkItemRef>();
    // The item exists only once after() has returned it, so the closure receives an empty holder
    // that is filled right afterwards. Should the closure ever find it still empty, it leaves
    // without running the retry.
    auto item =
        services_.mainQueue->after(delay, [weak = weak(), holder, retry = std::move(retry)] {
            auto self = weak.lock();
            if (!self) return;
            // The local copy keeps the work item alive after its list entry is erased on the next
            // line.
            const WorkItemRef mine = *holder;
            // Leaves the list before the retry runs, so that the count logged by
            // cancelFocusRetryWorkItems covers waiting items only.
            std::erase((*self)->focusRetryWorkItems_, mine);
            if (!mine || mine->isCancelled()) return;
            retry(**self);
        });
    *holder = item;
    focusRetryWorkItems_.push_back(std::move(item));
}

// ---------------------------------------------------------------- raising

void ClassicTabSwitcher::revealWindowToFront(const CandidateRef& c, std::uint64_t token) {
    // Makes up to three attempts at once and then queues one retry for each entry of
    // stageManagerRevealRetryDelays. A target belonging to this program leaves for
    // revealSelfAppToFront before any of that.
    if (!isCurrentFocusToken(token, *c, "immediate")) return;
    const auto& workspace = services_.windowAccess.services().workspace;
    const auto own = workspace ? std::optional(workspace->currentApplication()) : std::nullopt;
    // Either the process identifier or the bundle identifier is enough, so a second process of the
    // same bundle also counts as this program. If one of the two bundle identifiers is missing,
    // the process identifier alone decides.
    if (own && (c->app.processIdentifier == own->processIdentifier ||
                (c->app.bundleIdentifier && own->bundleIdentifier &&
                 *c->app.bundleIdentifier == *own->bundleIdentifier))) {
        revealSelfAppToFront(c, token);
        return;
    }
    if (AppDiagnostics::isEnabled()) {
        auto fields = candidateFields(*c, token);
        const auto rank = currentWindowRank(*c);
        fields["frontmost"] = logvalue::truth(isFrontmost(c->app));
        fields["targetWindowRank"] = orNone(rank);
        fields["targetWindowTopmost"] = logvalue::truth(rank == 0);
        fields.merge(topWindowPayload(""));
        AppDiagnostics::log("classic_tab_stage_manager_reveal_started", fields);
    }
    // The first attempt is the mildest: with useAXFrontmost false it neither sets the frontmost
    // attribute nor hides this program. Both become possible only in the recovery that follows a
    // failure.
    if (!revealStageManagerCurrentPage(*c, "immediate", token, 0, false, false)) {
        auto fields = candidateFields(*c, token);
        fields["reason"] = "running_window_switch";
        fields["windowOnly"] = "true";
        AppDiagnostics::log("classic_tab_switcher_no_reopen_app_fallback_suppressed", fields);
        recoverFrontmostWithoutReopen(*c, "immediate_recovery", token);
        // The recovery returns nothing, so one more pass measures and logs where the target ended
        // up. Its result is dropped because the timed retries are queued either way.
        static_cast<void>(revealStageManagerCurrentPage(*c, "immediate_recovery_current_page",
                                                        token, 0, true, false));
    }
    // Queued even after an immediate success, since another window can still come to the front
    // shortly afterwards. All delays count from this moment and not from the previous retry.
    for (std::size_t i = 0; i < stageManagerRevealRetryDelays.size(); ++i) {
        const double delay = stageManagerRevealRetryDelays[i];
        scheduleFocusRetry(delay, [c, token, delay, i](ClassicTabSwitcher& self) {
            const std::string reason = "retry_" + delayText(delay);
            if (!self.isCurrentFocusToken(token, *c, reason)) return;
            // A target already in front is left alone; a further attempt would set focus again for
            // nothing.
            if (self.isTopmost(*c)) return;
            const int attempt = static_cast<int>(i) + 1;
            // Attempt 0 is the immediate one, so retries count from 1. With three delays, i = 2 is
            // attempt 3 and the final one, which matters for how a failure is classified in the
            // log.
            const bool final = i + 1 == stageManagerRevealRetryDelays.size();
            if (!self.revealStageManagerCurrentPage(*c, reason, token, attempt, true, final)) {
                self.recoverFrontmostWithoutReopen(*c, reason, token);
                static_cast<void>(self.revealStageManagerCurrentPage(
                    *c, reason + "_post_recovery_current_page", token, attempt, true, final));
            }
        });
    }
}

bool ClassicTabSwitcher::revealStageManagerCurrentPage(const ClassicTabSwitcherWindowCandidate& c,
                                                       const std::string& reason,
                                                       std::uint64_t token, int attempt,
                                                       bool useAXFrontmost, bool isFinalAttempt) {
    if (!isCurrentFocusToken(token, c, reason)) return false;
    const auto& access = services_.windowAccess;
    const AXElement appElement = access.applicationElement(c.app.processIdentifier);
    // Looked up for the log alone. focusCandidateWindow makes its own choice of window, and this
    // value is not passed to it.
    const auto window = c.window ? c.window : fallbackWindow(c.app, appElement);
    // A lambda, because the state is read twice, before and after the attempt, and the two answers
    // may differ.
    const auto minimizedText = [&] {
        return window ? logvalue::truth(access.isWindowMinimized(*window)) : "none";
    };
    const auto rankBefore = currentWindowRank(c);
    const bool logging = AppDiagnostics::isEnabled();
    Fields before;
    if (logging) {
        before = candidateFields(c, token);
        before["attempt"] = std::to_string(attempt);
        before["frontmostBefore"] = logvalue::truth(isFrontmost(c.app));
        before["hiddenBefore"] = logvalue::truth(isHiddenNow(c.app));
        before["minimizedBefore"] = minimizedText();
        before["reason"] = reason;
        before["targetWindowAvailable"] = logvalue::truth(window.has_value());
        before["targetWindowRankBefore"] = orNone(rankBefore);
        before["targetWindowTopmostBefore"] = logvalue::truth(rankBefore == 0);
        before["useAXFrontmost"] = logvalue::truth(useAXFrontmost);
        before.merge(topWindowPayload("Before"));
        AppDiagnostics::log("classic_tab_stage_manager_reveal_attempt", before);
    }
    const bool focused = focusCandidateWindow(c, reason, token, useAXFrontmost);
    const auto rankAfter = currentWindowRank(c);
    const bool frontmostAfter = isFrontmost(c.app);
    // Labels a failure for the log and does not change the return value. If the application is
    // frontmost but its window has rank 2, the attempt is limited at once. If the application is
    // not frontmost either, only the final attempt is called limited, as a later one may still
    // succeed.
    const bool limited = !focused && (isFinalAttempt || (frontmostAfter && rankAfter != 0));
    if (logging) {
        auto fields = candidateFields(c, token);
        fields["attempt"] = std::to_string(attempt);
        fields["frontmostAfter"] = logvalue::truth(frontmostAfter);
        fields["hiddenAfter"] = logvalue::truth(isHiddenNow(c.app));
        fields["minimizedAfter"] = minimizedText();
        fields["platform_limited"] = logvalue::truth(limited);
        fields["reason"] = reason;
        fields["targetWindowRank"] = orNone(rankAfter);
        fields["targetWindowRankBefore"] = orNone(rankBefore);
        fields["targetWindowTopmost"] = logvalue::truth(rankAfter == 0);
        fields["targetWindowTopmostBefore"] = logvalue::truth(rankBefore == 0);
        fields.merge(topWindowPayload("After"));
        AppDiagnostics::log("classic_tab_stage_manager_reveal_result", fields);
        if (limited) {
            fields["diagnosis"] = "platform_limited";
            fields["limit"] = "stage_manager_or_space_public_api_limit";
            fields["noColdStart"] = "true";
            AppDiagnostics::log("classic_tab_stage_manager_reveal_limited", fields);
        }
    }
    return focused;
}

void ClassicTabSwitcher::recoverFrontmostWithoutReopen(const ClassicTabSwitcherWindowCandidate& c,
                                                       const std::string& reason,
                                                       std::uint64_t token) {
    // One more focus attempt, this time with the frontmost attribute. The outcome goes only to the
    // log; callers follow up with revealStageManagerCurrentPage to obtain a result.
    if (!isCurrentFocusToken(token, c, reason)) return;
    auto fields = candidateFields(c, token);
    fields["reason"] = reason;
    AppDiagnostics::log("classic_tab_switcher_no_reopen_frontmost_recovery_started", fields);
    const bool recovered = focusCandidateWindow(c, reason, token, true);
    if (AppDiagnostics::isEnabled()) {
        const auto rank = currentWindowRank(c);
        fields["frontmost"] = logvalue::truth(isFrontmost(c.app));
        fields["recovered"] = logvalue::truth(recovered);
        fields["targetWindowRank"] = orNone(rank);
        fields["targetWindowTopmost"] = logvalue::truth(rank == 0);
        fields.merge(topWindowPayload(""));
        AppDiagnostics::log("classic_tab_switcher_no_reopen_frontmost_recovery_result", fields);
        if (!recovered) {
            AppDiagnostics::log("classic_tab_switcher_no_reopen_frontmost_recovery_limited",
                                fields);
        }
    }
}

// Finds a window to act on when the candidate has no element of its own. The focused window wins,
// then the main one, then the first unminimized window, then any window at all. An empty result
// leaves focusCandidateWindow with activating the application as a whole.
std::optional<AXElement> ClassicTabSwitcher::fallbackWindow(const RunningApplication& app,
                                                            const AXElement& appElement) const {
    const auto& access = services_.windowAccess;
    if (auto focused = access.focusedWindow(appElement)) return focused;
    if (auto main = access.mainWindow(appElement)) return main;
    const auto* elements = access.services().elements.get();
    // A missing service, an unreadable role and a role of another type all count as "not a
    // window", so a doubtful element is passed over.
    const auto isWindow = [&](const AXElement& window) {
        if (!elements) return false;
        const auto role = elements->copyAttributeValue(window, ax::role);
        const auto* text = role.succeeded() ? role.value.as<std::string>() : nullptr;
        return text && *text == "AXWindow";
    };
    const auto windows = access.axWindows(app);
    // Two passes, so that order in the list does not beat visibility: for a minimized window
    // followed by an open one, this pass returns the second. The next pass accepts a minimized
    // one, since the caller restores it anyway.
    for (const auto& window : windows) {
        if (isWindow(window) && !access.isWindowMinimized(window)) return window;
    }
    for (const auto& window : windows) {
        if (isWindow(window)) return window;
    }
    return std::nullopt;
}

// One complete attempt, carried out synchronously. The individual steps may fail without stopping
// it, and their error codes go to the log. The return value rests solely on the rank measured at
// the end, so true means the target was seen in front.
bool ClassicTabSwitcher::focusCandidateWindow(const ClassicTabSwitcherWindowCandidate& c,
                                              const std::string& reason, std::uint64_t token,
                                              bool useAXFrontmost) {
    if (!isCurrentFocusToken(token, c, reason)) return false;
    const auto& access = services_.windowAccess;
    const auto& workspace = access.services().workspace;
    auto* elements = access.services().elements.get();
    const std::int32_t pid = c.app.processIdentifier;
    const auto code = [](AXError error) { return std::to_string(rawValue(error)); };
    // Without the accessibility service the helpers report apiDisabled, so the steps below need no
    // null checks and the log still gets a code.
    const auto setFrontmost = [&](const AXElement& app) {
        return elements ? elements->setAttributeValue(app, ax::frontmost, AXValue(true))
                        : AXError::apiDisabled;
    };
    const auto set = [&](const AXElement& window, std::string_view attribute, bool value) {
        return elements ? elements->setAttributeValue(window, attribute, AXValue(value))
                        : AXError::apiDisabled;
    };
    const auto raise = [&](const AXElement& window) {
        return elements ? elements->performAction(window, ax::raiseAction) : AXError::apiDisabled;
    };
    const auto activate = [&] {
        return workspace && workspace->activate(pid, ActivationOptions{true, true});
    };
    // The window steps once more, for use after something has activated the application, since
    // activation works on the application and may leave another of its windows in front. Results
    // are dropped because the rank decides.
    const auto actAgain = [&](const AXElement& window) {
        static_cast<void>(set(window, ax::minimized, false));
        static_cast<void>(raise(window));
        static_cast<void>(set(window, ax::main, true));
        static_cast<void>(set(window, ax::focused, true));
    };

    std::string windowless = "not_needed";
    // Comes first, because a hidden application has no window on screen that could be raised.
    if (workspace) static_cast<void>(workspace->unhide(pid));
    const AXElement appElement = access.applicationElement(pid);
    auto window = c.window;
    bool usedFallback = false;
    if (!window) {
        window = fallbackWindow(c.app, appElement);
        usedFallback = window.has_value();
    }
    Fields fields;
    // Defaults for steps that may not run: "skipped" stays when useAXFrontmost is false, "none"
    // when no window was found. The log event thus has the same keys on every path.
    fields["axFrontmostBefore"] = "skipped";
    fields["axFrontmostAfter"] = "skipped";
    fields["minimizedBefore"] = "none";
    fields["setMinimized"] = fields["setMain"] = fields["setFocused"] = fields["raise"] = "none";
    bool activated = false;
    if (window) {
        if (useAXFrontmost) fields["axFrontmostBefore"] = code(setFrontmost(appElement));
        fields["minimizedBefore"] = logvalue::truth(access.isWindowMinimized(*window));
        // Restoring comes before main, focused and raise, since a window still in the Dock cannot
        // come to the front. minimizedBefore has to be read ahead of this line, or it would report
        // the changed state.
        fields["setMinimized"] = code(set(*window, ax::minimized, false));
        fields["setMain"] = code(set(*window, ax::main, true));
        fields["setFocused"] = code(set(*window, ax::focused, true));
        fields["raise"] = code(raise(*window));
        activated = activate();
        // Set a second time because the activation in between may have changed which application
        // is frontmost.
        if (useAXFrontmost) fields["axFrontmostAfter"] = code(setFrontmost(appElement));
        actAgain(*window);
    } else {
        if (useAXFrontmost) fields["axFrontmostBefore"] = code(setFrontmost(appElement));
        activated = activate();
        if (useAXFrontmost) fields["axFrontmostAfter"] = code(setFrontmost(appElement));
        // The stronger activation is meant for candidates with neither an element nor a window
        // number. One that has a number but no reachable element gets just the activation above.
        if (!c.windowNumber) {
            const std::string windowlessReason = reason + "_windowless";
            if (!isCurrentFocusToken(token, c, windowlessReason)) {
                windowless = "stale";
            } else if (isTopmost(c)) {
                windowless = "already_topmost";
            } else {
                const auto rankBefore = currentWindowRank(c);
                const bool frontBefore = isFrontmost(c.app);
                auto started = candidateFields(c, token);
                started.erase("windowNumber");
                started["frontmostBefore"] = logvalue::truth(frontBefore);
                started["reason"] = reason;
                started["targetWindowRankBefore"] = orNone(rankBefore);
                AppDiagnostics::log("classic_tab_switcher_windowless_activation_started", started);
                // Tries every way in turn without stopping at the first success: unhide, activate,
                // the frontmost attribute, then the script if the identifier allows it. Only the
                // rank taken afterwards tells whether they helped.
                if (workspace) static_cast<void>(workspace->unhide(pid));
                const bool windowlessActivated = activate();
                const AXError frontmost = setFrontmost(access.applicationElement(pid));
                // Another application's identifier goes into the script only when it cannot
                // be anything but an identifier; the other steps have been tried either way.
                bool scriptOK = false;
                if (c.app.bundleIdentifier && isSafeBundleIdentifier(*c.app.bundleIdentifier)) {
                    scriptOK =
                        access.runAppleScript(appActivationScript(*c.app.bundleIdentifier, pid));
                }
                const auto rankAfter = currentWindowRank(c);
                auto result = started;
                result["activated"] = logvalue::truth(windowlessActivated);
                result["appleScriptOK"] = logvalue::truth(scriptOK);
                result["axFrontmost"] = code(frontmost);
                result["frontmostAfter"] = logvalue::truth(isFrontmost(c.app));
                result["targetWindowRankAfter"] = orNone(rankAfter);
                result["targetWindowTopmost"] = logvalue::truth(rankAfter == 0);
                AppDiagnostics::log("classic_tab_switcher_windowless_activation_result", result);
                // Rank 0 completes the token. Without it the label separates two cases:
                // "frontmost_only" when the application came forward but its window has no rank 0,
                // for instance because it has none, and "limited" when not even that happened.
                if (rankAfter == 0) {
                    markFocusOwnerCompleted(c, token, reason);
                    windowless = "topmost";
                } else {
                    windowless = isFrontmost(c.app) ? "frontmost_only" : "limited";
                }
            }
        }
    }

    bool hostHidden = false;
    const auto current = workspace ? std::optional(workspace->currentApplication()) : std::nullopt;
    // Deals with this program's own window covering the target. The optional identifiers are
    // compared directly, so two missing ones count as equal and nothing is hidden. The hiding also
    // needs the first visible window to belong to this very process.
    if (useAXFrontmost && current && c.app.bundleIdentifier != current->bundleIdentifier) {
        const auto list = standardVisibleWindowInfos(access.services().windowList.get());
        if (!list.empty() && windowInfoPID(list.front()) == current->processIdentifier) {
            static_cast<void>(workspace->hide(current->processIdentifier));
            auto hidden = candidateFields(c, token);
            hidden["reason"] = reason;
            hidden.merge(topWindowPayload(""));
            hidden.erase("topTitle");
            AppDiagnostics::log("classic_tab_switcher_no_reopen_host_hidden_for_target", hidden);
            // Hiding the active application makes the system choose the next one to activate,
            // which need not be the target. The activation and the window steps are therefore
            // repeated.
            static_cast<void>(activate());
            static_cast<void>(setFrontmost(appElement));
            if (window) actAgain(*window);
            hostHidden = true;
        }
    }

    // Measured after every step, including the hiding above, because this value alone decides
    // between the two results.
    const auto rank = currentWindowRank(c);
    const bool topmost = rank == 0;
    if (AppDiagnostics::isEnabled()) {
        auto focus = candidateFields(c, token);
        focus.merge(fields);
        focus["activated"] = logvalue::truth(activated);
        focus["fullscreen"] = logvalue::truth(c.isFullscreen);
        focus["hiddenBefore"] = logvalue::truth(c.isHidden);
        focus["hostHiddenForTarget"] = logvalue::truth(hostHidden);
        focus["reason"] = reason;
        focus["targetWindowRank"] = orNone(rank);
        focus["targetWindowTopmost"] = logvalue::truth(topmost);
        focus["usedFallbackWindow"] = logvalue::truth(usedFallback);
        focus["windowlessActivationFallback"] = windowless;
        focus.merge(topWindowPayload(""));
        AppDiagnostics::log("classic_tab_switcher_window_focus", focus);
    }
    if (topmost) {
        auto fields2 = candidateFields(c, token);
        fields2["reason"] = reason;
        AppDiagnostics::log("classic_tab_switcher_target_window_topmost", fields2);
        markFocusOwnerCompleted(c, token, reason);
        return true;
    }
    // Not an error in itself. Returning false is what sends revealWindowToFront and its retries on
    // to the recovery.
    AppDiagnostics::log("classic_tab_switcher_window_focus_limited",
                        {{"app", c.app.localizedName.value_or("App")},
                         {"bundle", c.app.bundleIdentifier.value_or("")},
                         {"fullscreen", logvalue::truth(c.isFullscreen)},
                         {"reason", reason},
                         {"targetWindowRank", orNone(rank)},
                         {"title", c.displayTitle()}});
    return false;
}

// The route for this program's own window. The revealSelfApp callback lets the program show
// itself, and the general focus attempt follows in any case, whether or not the callback exists or
// succeeded.
void ClassicTabSwitcher::revealSelfAppToFront(const CandidateRef& c, std::uint64_t token) {
    if (!isCurrentFocusToken(token, *c, "self_app_reveal")) return;
    AppDiagnostics::log("classic_tab_switcher_self_app_reveal_started", candidateFields(*c, token));
    bool requested = callbacks_.revealSelfApp && callbacks_.revealSelfApp();
    static_cast<void>(focusCandidateWindow(*c, "self_app_reveal_immediate", token, true));
    // Reads the rank afresh, which is why the result of the focus attempt could be dropped.
    logSelfAppRevealResult(*c, token, "immediate", requested);
    for (const double delay : selfAppRevealRetryDelays) {
        // Same rules as the other retries: a newer token ends it, and a target already in front
        // needs nothing. The callback is asked again each time, because the window may have become
        // available since.
        scheduleFocusRetry(delay, [c, token, delay](ClassicTabSwitcher& self) {
            const std::string reason = "self_retry_" + delayText(delay);
            if (!self.isCurrentFocusToken(token, *c, reason)) return;
            if (self.isTopmost(*c)) return;
            const bool again = self.callbacks_.revealSelfApp && self.callbacks_.revealSelfApp();
            static_cast<void>(self.focusCandidateWindow(*c, reason, token, true));
            self.logSelfAppRevealResult(*c, token, reason, again);
        });
    }
}

void ClassicTabSwitcher::logSelfAppRevealResult(const ClassicTabSwitcherWindowCandidate& c,
                                                std::uint64_t token, const std::string& reason,
                                                bool requested) {
    // Logs the result and then a second event that says whether the window is topmost.
    // focusCandidateWindow may have marked the token completed already; the guard in
    // markFocusOwnerCompleted keeps that to one event.
    const auto rank = currentWindowRank(c);
    auto fields = candidateFields(c, token);
    fields["frontmost"] = logvalue::truth(isFrontmost(c.app));
    fields["reason"] = reason;
    fields["requested"] = logvalue::truth(requested);
    fields["targetWindowRank"] = orNone(rank);
    fields["targetWindowTopmost"] = logvalue::truth(rank == 0);
    fields.merge(topWindowPayload(""));
    AppDiagnostics::log("classic_tab_switcher_self_app_reveal_result", fields);
    if (rank == 0) {
        AppDiagnostics::log("classic_tab_switcher_self_app_reveal_topmost", fields);
        markFocusOwnerCompleted(c, token, reason);
    } else {
        AppDiagnostics::log("classic_tab_switcher_self_app_reveal_limited", fields);
    }
}

// ---------------------------------------------------------------- the user takes over

void ClassicTabSwitcher::cancelFocusAfterPostCommitActivationChange(const RunningApplication& app) {
    // Expects the application that has just become active. If it is not the target, the switch is
    // given up after the grace period, while an earlier change is merely noted and looked at again
    // later. Without this the remaining retries would pull the target back over what the user
    // chose.
    if (currentFocusToken_ == 0 || !currentFocusCandidate_) return;
    const auto& target = currentFocusCandidate_->app;
    // Another process with the target's bundle identifier counts as the target, so its activation
    // does not cancel the switch.
    const auto same = [](const RunningApplication& a, const RunningApplication& b) {
        if (a.processIdentifier == b.processIdentifier) return true;
        return a.bundleIdentifier && b.bundleIdentifier &&
               *a.bundleIdentifier == *b.bundleIdentifier;
    };
    if (same(app, target)) return;
    const double elapsed = now() - currentFocusStartedAt_;
    Fields fields{{"activeApp", app.localizedName.value_or("App")},
                  {"activeBundle", app.bundleIdentifier.value_or("")},
                  {"elapsed", logvalue::decimal3(elapsed)},
                  {"focusToken", std::to_string(currentFocusToken_)},
                  {"grace", logvalue::decimal3(postCommitUserInterventionGrace)},
                  {"targetApp", target.localizedName.value_or("App")},
                  {"targetBundle", target.bundleIdentifier.value_or("")},
                  {"title", currentFocusCandidate_->displayTitle()}};
    // An activation this soon after the commit may be a side effect of the switch itself, so only
    // a later one is taken as the user's decision.
    if (elapsed >= postCommitUserInterventionGrace) {
        fields["activePID"] = std::to_string(app.processIdentifier);
        fields["targetPID"] = std::to_string(target.processIdentifier);
        AppDiagnostics::log("classic_tab_post_commit_user_interaction_cancelled", fields);
        // target refers into currentFocusCandidate_, which invalidateFocusToken resets. The copy
        // stays valid for the callback whatever happens to the candidate meanwhile.
        const RunningApplication handedBack = target;
        if (callbacks_.cancelAppForegroundRepair) {
            callbacks_.cancelAppForegroundRepair(handedBack, "post_commit_user_interaction");
        }
        invalidateFocusToken("post_commit_user_interaction");
        return;
    }
    AppDiagnostics::log("classic_tab_post_commit_user_interaction_deferred", fields);
    // Waits for the rest of the grace period, but at least 0.02 s. With a grace of 0.50 and 0.20
    // elapsed this is 0.30; with 0.49 elapsed it is 0.02 instead of 0.01, so the second look falls
    // past the end of the period.
    const double wait = std::max(postCommitUserInterventionGrace - elapsed, 0.02);
    // Not a retry: never cancelled, it looks at the token again when it runs.
    static_cast<void>(
        services_.mainQueue->after(wait, [weak = weak(), app, token = currentFocusToken_, same] {
            auto self = weak.lock();
            // A new commit or a cancelled switch has changed the token, and this check then
            // concerns nothing any more.
            if (!self || (*self)->currentFocusToken_ != token) return;
            const auto& workspace = (*self)->services_.windowAccess.services().workspace;
            const auto front = workspace ? workspace->frontmostApplication() : std::nullopt;
            // Acts only if the same application is still in front. The method then runs again from
            // the top and, with the grace period over, takes the cancelling branch. If the front
            // has moved elsewhere, this check ends without effect.
            if (front && same(*front, app)) {
                (*self)->cancelFocusAfterPostCommitActivationChange(app);
            }
        }));
}

}  // namespace nuvek
