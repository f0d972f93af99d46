/*
 * Runs a keyboard event tap on a thread of its own and ties that thread's life to the engine's.
 * start() clears what ran before, checks the permissions, creates the tap and prepares the shared
 * state before it lets the thread go; teardown() ends the thread before it clears that state
 * again. tapLock_ guards the tap and the run loop, which both threads touch. A generation number
 * separates the events of one start from those of the next.
 */
#include "switcher/ClassicTabSwitcher.h"

#include "hotkeys/engine/EventTapThreadEnd.h"
#include "rules/HotkeyText.h"
#include "shell/AppDiagnostics.h"
#include "shell/LogValues.h"
#include "text/TextCollation.h"

// The switcher's life: construction, start with its permission checks, the keyboard tap on its
// own thread, the re-enabling of a tap the system switched off, the activation observer, stop.

namespace nuvek {

std::string_view triggerRawValue(ClassicTabSwitcher::TriggerModifier trigger) {
    return trigger == ClassicTabSwitcher::TriggerModifier::command ? "command" : "option";
}

// The inverse of triggerRawValue(), so the texts in both must match. Other text, including an
// empty one, gives no value instead of a default.
std::optional<ClassicTabSwitcher::TriggerModifier> triggerFromRaw(std::string_view raw) {
    if (raw == "command") return ClassicTabSwitcher::TriggerModifier::command;
    if (raw == "option") return ClassicTabSwitcher::TriggerModifier::option;
    return std::nullopt;
}

ClassicTabSwitcher::ClassicTabSwitcher(Services services, Callbacks callbacks)
    : services_(std::move(services)),
      callbacks_(std::move(callbacks)),
      tabKeyCode_(keyCode("Tab").value_or(48)),
      escapeKeyCode_(keyCode("Escape").value_or(53)),
      collation_(
          std::make_shared<TextCollation>(TextCollation::forSetting(services_.collationLocale))),
      self_(std::make_shared<ClassicTabSwitcher*>(this)) {
    // A queue supplied by the caller is kept; one is made only when it is missing and threads can
    // be created.
    if (!services_.candidateQueue && services_.threads) {
        services_.candidateQueue =
            services_.threads->makeSerialQueue(std::string(candidateQueueLabel));
    }
}

ClassicTabSwitcher::~ClassicTabSwitcher() {
    // The tap thread reads the engine (and copies its weak handle): it ends first. Then work
    // already queued finds the engine gone.
    stopEventTap();
    self_.reset();
    // Calls stopEventTap() a second time, which by now finds both handles empty, and then clears
    // the rest of the state.
    teardown();
    publishHiddenLater();
}

bool ClassicTabSwitcher::secureInputEnabled() const {
    return services_.secureInput && services_.secureInput->isEnabled();
}

ClassicTabSwitcherStartResult ClassicTabSwitcher::start() {
    // Makes a second start a clean restart. It also runs when nothing was started, and queues a
    // hidden state for the overlay in that case too.
    stop();

    // A missing accessibility service counts as a refusal, whereas a missing input monitoring
    // service further down counts as permission granted.
    const bool trusted = services_.accessibility && services_.accessibility->isProcessTrusted();
    AppDiagnostics::log("classic_tab_switcher_accessibility_preflight",
                        {{"granted", logvalue::truth(trusted)}});
    if (!trusted) return ClassicTabSwitcherStartResult::missingAccessibility();

    const bool listening = !services_.inputMonitoring || services_.inputMonitoring->preflight();
    AppDiagnostics::log("classic_tab_switcher_input_monitoring_preflight",
                        {{"granted", logvalue::truth(listening)}});
    if (!listening) {
        // The system is asked only after the silent check has failed. If the request is granted,
        // the start carries on without another call.
        const bool granted = services_.inputMonitoring->request();
        AppDiagnostics::log("classic_tab_switcher_input_monitoring_request",
                            {{"granted", logvalue::truth(granted)}});
        if (!granted) return ClassicTabSwitcherStartResult::missingInputMonitoring();
    }
    // Recorded for the log only; secure input does not prevent the start.
    AppDiagnostics::log("classic_tab_switcher_secure_input_state",
                        {{"enabled", logvalue::truth(secureInputEnabled())}});

    // The generation this tap's events carry: a press queued by an earlier tap is dropped.
    const std::int64_t tapGeneration = candidateRefreshGeneration_ + 1;
    // Modifier changes are needed beside key presses, because releasing Command or Option produces
    // no key event of its own.
    const EventMask mask = eventMaskBit(EventType::keyDown) | eventMaskBit(EventType::flagsChanged);
    // The callback holds a plain pointer to the engine. That works because the destructor ends the
    // tap thread before any member goes away.
    const auto callback = [this, tapGeneration](InputEvent& event) {
        return handleTapEvent(event, tapGeneration);
    };
    std::shared_ptr<EventTap> tap;
    if (services_.eventTaps) {
        // The tap is first requested at the HID level, before events reach the login session. If
        // that is refused, the same mask and callback are tried at session level.
        tap =
            services_.eventTaps->createTap(EventTap::Location::hid, EventTap::Placement::headInsert,
                                           EventTap::Options::defaultTap, mask, callback);
        if (!tap) {
            tap = services_.eventTaps->createTap(EventTap::Location::session,
                                                 EventTap::Placement::headInsert,
                                                 EventTap::Options::defaultTap, mask, callback);
        }
    }
    if (!tap) return ClassicTabSwitcherStartResult::failed(std::string(tapFailedText));

    // Has to precede the thread's start, as the two modifier flags are reset without a lock.
    resetInputBookkeeping();
    // Brings the counter to the number the callback already carries: with 4 before, the tap's
    // events carry 5 and the counter becomes 5 here. Raising it in between would make the new
    // tap's events look outdated.
    ++candidateRefreshGeneration_;

    if (services_.windowAccess.services().workspace) {
        auto& workspace = *services_.windowAccess.services().workspace;
        workspaceObserver_ = workspace.observeActivations(
            [weak = weak(), queue = services_.mainQueue](const RunningApplication& app) {
                queue->runOnMain([weak, app] {
                    if (auto self = weak.lock()) (*self)->recordActivation(app);
                });
            });
        // The observer reports only later activations, so the application already in front is
        // entered by hand.
        if (const auto front = workspace.frontmostApplication()) recordActivation(*front);
    }
    refreshCandidateCache("start", {});
    // Comes last of the preparations, because key events can arrive from here on and read what was
    // set up above.
    startEventTapThread(tap);

    isRunning_ = true;
    AppDiagnostics::log("classic_tab_switcher_started");
    return ClassicTabSwitcherStartResult::running();
}

void ClassicTabSwitcher::startEventTapThread(const std::shared_ptr<EventTap>& tap) {
    {
        std::lock_guard lock(tapLock_);
        // Stored before the thread exists, since the thread compares its own tap with this member
        // to learn whether it is still wanted.
        eventTap_ = tap;
    }
    if (!services_.threads) return;
    eventTapThread_ = services_.threads->makeRunLoopThread(
        std::string(threadName),
        [this, tap](const std::shared_ptr<RunLoop>& loop) { runEventTapThread(loop, tap); });
}

void ClassicTabSwitcher::runEventTapThread(const std::shared_ptr<RunLoop>& loop,
                                           const std::shared_ptr<EventTap>& tap) {
    {
        std::lock_guard lock(tapLock_);
        // stop() came before this thread took its loop: the tap is no longer ours, end now.
        if (eventTap_ != tap) return;
        // Set under the same lock as the check above. So stopEventTap() either finds this loop and
        // can end it, or has already cleared the tap and this thread has returned.
        eventTapRunLoop_ = loop;
    }
    // The tap joins the loop before it is enabled, so that its events have a loop to deliver them.
    tap->addToRunLoop(loop);
    tap->setEnabled(true);
    AppDiagnostics::log("classic_tab_switcher_eventtap_started");
    // Returns at once when stop() stopped the loop in the meantime.
    loop->run();
}

void ClassicTabSwitcher::stopEventTap() {
    std::shared_ptr<EventTap> tap;
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard lock(tapLock_);
        // Both handles are taken under the lock, but the thread is ended after its release. The
        // thread takes the same lock when it starts and when it re-enables the tap, so waiting for
        // it with the lock held could deadlock.
        tap = std::move(eventTap_);
        loop = std::move(eventTapRunLoop_);
        eventTap_.reset();
        eventTapRunLoop_.reset();
    }
    endEventTapThread(tap, loop, eventTapThread_);
}

void ClassicTabSwitcher::reenableEventTap(std::string_view reason) {
    std::shared_ptr<EventTap> tap;
    {
        std::lock_guard lock(tapLock_);
        tap = eventTap_;
    }
    // Empty once stopEventTap() has taken the tap; a tap that is being ended must not be switched
    // on again.
    if (!tap) return;
    tap->setEnabled(true);
    AppDiagnostics::log("classic_tab_switcher_eventtap_reenabled", {{"reason", reason}});
    // This runs on the tap thread, so the notice goes to the main queue with a weak handle and is
    // dropped if the engine has gone by then.
    services_.mainQueue->async([weak = weak()] {
        if (auto self = weak.lock()) {
            if ((*self)->callbacks_.onNotice) {
                (*self)->callbacks_.onNotice(std::string(tapRestoredText));
            }
        }
    });
}

EventTap::Decision ClassicTabSwitcher::handleTapEvent(InputEvent& event, std::int64_t generation) {
    switch (event.type) {
        case EventType::keyDown:
            // Key presses are the only events that can be swallowed. Modifier changes always pass,
            // so other applications still see Command and Option go up and down.
            return handleKeyDown(event, generation) ? EventTap::Decision::swallow
                                                    : EventTap::Decision::pass;
        case EventType::flagsChanged:
            handleFlagsChanged(event, generation);
            return EventTap::Decision::pass;
        // The system sends these two when it has switched the tap off, for instance because a
        // callback took too long. Without the re-enabling the switcher would receive no more keys.
        case EventType::tapDisabledByTimeout:
        case EventType::tapDisabledByUserInput: {
            const std::string_view reason =
                event.type == EventType::tapDisabledByTimeout ? "timeout" : "userInput";
            AppDiagnostics::log(
                "classic_tab_switcher_eventtap_disabled",
                {{"reason", reason}, {"secureInput", logvalue::truth(secureInputEnabled())}});
            reenableEventTap(reason);
            return EventTap::Decision::pass;
        }
        default:
            return EventTap::Decision::pass;
    }
}

void ClassicTabSwitcher::stop() {
    teardown();
    publishHiddenLater();
}

void ClassicTabSwitcher::publishHiddenLater() {
    // Only the callback goes with it: the engine may be gone by the time it runs.
    if (callbacks_.onStateChange) {
        services_.mainQueue->async([callback = callbacks_.onStateChange] {
            callback(ClassicTabSwitcherHUDState::hidden());
        });
    }
}

void ClassicTabSwitcher::teardown() {
    // First the tap thread ends, so that nothing below races with it.
    stopEventTap();
    // Ends the activation reports before the state they feed is cleared.
    workspaceObserver_.remove();

    // These delayed steps belong to the session being dropped and must not fire into the cleared
    // state.
    hideMessageWorkItem_.cancel();
    hudPublishWorkItem_.cancel();
    commitLockWorkItem_.cancel();
    isRunning_ = false;
    // Relaxed order is enough, because the tap thread that reads the flag has already ended.
    isSessionActive_.store(false, std::memory_order_relaxed);
    pendingSessionStart_ = false;
    pendingSessionTrigger_.reset();
    activeSessionTrigger_.reset();
    pendingTabPressCount_ = 0;
    commitInProgress_ = false;
    invalidateFocusToken("stop");
    cancelFocusRetryWorkItems("stop");

    candidates_.clear();
    candidateCache_.clear();
    candidateCacheUpdatedAt_ = 0;
    candidateRefreshInFlight_ = false;
    candidateRefreshCompletions_.clear();
    candidateRefreshActiveReason_.reset();
    candidateRefreshCoalescedReasons_.clear();
    candidateRefreshLastFinishedAt_ = 0;
    // Raised here as well as in start(), so events and refreshes that carry the old number can be
    // recognised as outdated.
    ++candidateRefreshGeneration_;
    resetInputBookkeeping();
    selectedIndex_ = 0;
}

void ClassicTabSwitcher::resetInputBookkeeping() {
    {
        std::lock_guard lock(inputEventLock);
        inputEventCounter_ = 0;
        latestCommandReleaseEventID_ = 0;
        latestOptionReleaseEventID_ = 0;
    }
    // No tap thread runs here (not started yet, or joined), so the main thread may reset them.
    lastCommandFlagDown_ = false;
    lastOptionFlagDown_ = false;
}

}  // namespace nuvek
