#include "scroll/ScrollEngine.h"

#include <chrono>
#include <utility>

#include "hotkeys/engine/EventTapThreadEnd.h"
#include "scroll/ScrollLogFormat.h"
#include "shell/AppDiagnostics.h"

// The engine's life: construction, update() with its permission checks, the tap on its own
// thread, the watchdog, stop(), the rate-limited failure notices and the lifecycle log fields.

namespace nuvek {

using scrolllog::truth;

namespace {

// A system without an adjustable output: no default device.
class NoOutputAudio final : public AudioVolume {
  public:
    Status defaultOutputDevice(DeviceID& device) const override {
        device = 0;
        return ok;
    }
    bool hasVolume(DeviceID, Element) const override { return false; }
    Status isVolumeSettable(DeviceID, Element, bool& settable) const override {
        settable = false;
        return ok;
    }
    Status volumeScalar(DeviceID, Element, float&) const override { return -1; }
    Status setVolumeScalar(DeviceID, Element, float) override { return -1; }
    Status isMuted(DeviceID, bool&) const override { return -1; }
    Status setMuted(DeviceID, bool) override { return -1; }
};

ScrollEngine::Services completed(ScrollEngine::Services services) {
    if (!services.audio) services.audio = std::make_shared<NoOutputAudio>();
    return services;
}

}  // namespace

std::string ScrollEngine::tapLocationName(EventTap::Location location) {
    switch (location) {
        case EventTap::Location::hid:
            return "hid";
        case EventTap::Location::session:
            return "session";
        case EventTap::Location::annotatedSession:
            return "annotatedSession";
    }
    return std::to_string(static_cast<std::uint32_t>(location));
}

ScrollEngine::ScrollEngine(Services services, NoticeHandler onNotice)
    : services_(completed(std::move(services))),
      onNotice_(std::move(onNotice)),
      self_(std::make_shared<ScrollEngine*>(this)),
      volumeController_(*services_.audio),
      volumeAlert_(services_.loader ? SystemVolumeSettingsAlert::lookUp(*services_.loader)
                                    : SystemVolumeSettingsAlert()),
      volumeHUD_(services_.mainQueue, services_.screens, services_.hudPanels) {
    republishScreens();
    if (services_.screens) {
        screensObservation_ = services_.screens->observeChanges([weak = weak()] {
            if (auto self = weak.lock()) (*self)->republishScreens();
        });
    }
}

ScrollEngine::~ScrollEngine() {
    stop();
    screensObservation_.remove();
    // Queue work holds the engine weakly: from here on it finds nothing. Work that found the
    // engine before may still be running on a queue's thread; the queues the engine made end
    // here, after their work, so that it is done before anything else goes. (The work reads the
    // queues through the plain pointers, never the handles let go here.)
    self_.reset();
    if (ownsQueues_) {
        services_.smoothingQueue.reset();
        services_.watchdogQueue.reset();
    }
}

void ScrollEngine::makeQueuesIfNeeded() {
    if (!services_.watchdogQueue && services_.threads) {
        services_.watchdogQueue =
            services_.threads->makeTimerQueue(std::string(watchdogQueueLabel));
        ownsQueues_ = true;
    }
    if (!services_.smoothingQueue && services_.threads) {
        services_.smoothingQueue =
            services_.threads->makeTimerQueue(std::string(smoothingQueueLabel));
        ownsQueues_ = true;
    }
    // Set once, before any work that reads them is queued; never written again, not even with
    // the same value, since the queues' threads read them at any time after.
    if (!watchdogQueue_) watchdogQueue_ = services_.watchdogQueue.get();
    if (!smoothingQueue_) smoothingQueue_ = services_.smoothingQueue.get();
}

ScrollEngineSettings ScrollEngine::settings() const {
    std::lock_guard lock(settingsLock);
    return settings_;
}

void ScrollEngine::storeSettings(const ScrollEngineSettings& settings) {
    std::lock_guard lock(settingsLock);
    settings_ = settings;
}

void ScrollEngine::republishScreens() {
    auto snapshot = std::make_unique<const ScreenSnapshot>(
        services_.screens ? ScreenSnapshot::of(*services_.screens) : ScreenSnapshot{});
    screenSnapshot_.store(snapshot.get(), std::memory_order_release);
    if (!eventTapThread_.joinable()) screenSnapshots_.clear();
    screenSnapshots_.push_back(std::move(snapshot));
}

bool ScrollEngine::update(const ScrollEngineSettings& settings) {
    storeSettings(settings);
    logLifecycle("scroll_update");
    if (settings.needsEventTap()) return start(settings);
    stop();
    return true;
}

bool ScrollEngine::start(const ScrollEngineSettings& settings) {
    storeSettings(settings);
    if (!settings.smooth) cancelSmoothScroll();
    logLifecycle("scroll_start_request");
    if (!settings.needsEventTap()) {
        logLifecycle("scroll_start_no_eventtap_needed");
        stop();
        return true;
    }
    if (!services_.accessibility || !services_.accessibility->isProcessTrusted()) {
        logLifecycle("scroll_start_denied_ax");
        stop();
        if (onNotice_) onNotice_(std::string(accessibilityText));
        return false;
    }
    const bool preflight = !services_.inputMonitoring || services_.inputMonitoring->preflight();
    logLifecycle("scroll_input_monitoring_preflight", {{"granted", truth(preflight)}});
    if (!preflight) {
        const bool granted = services_.inputMonitoring->request();
        logLifecycle("scroll_input_monitoring_request", {{"granted", truth(granted)}});
        if (!granted) {
            logLifecycle("scroll_start_denied_input_monitoring");
            stop();
            if (onNotice_) onNotice_(std::string(inputMonitoringText));
            return false;
        }
    }
    if (isRunning()) {
        // The running tap, its location and its thread stay; the new settings act through the
        // stored ones.
        logLifecycle("scroll_start_already_running");
        startEventTapWatchdog();
        reenableEventTap("startAlreadyRunning");
        return true;
    }

    endEventTap();
    // Made on the first start: an engine that never runs keeps no threads.
    makeQueuesIfNeeded();
    std::array<EventTap::Location, 2> order{EventTap::Location::session, EventTap::Location::hid};
    if (settings.volumeHotCornerEnabled)
        order = {EventTap::Location::hid, EventTap::Location::session};
    std::shared_ptr<EventTap> tap;
    for (const EventTap::Location location : order) {
        const std::string name = tapLocationName(location);
        logLifecycle("scroll_eventtap_create_attempt", {{"tap", name}});
        if (services_.eventTaps) {
            tap = services_.eventTaps->createTap(
                location, EventTap::Placement::headInsert, EventTap::Options::defaultTap,
                eventMaskBit(EventType::scrollWheel),
                [this](InputEvent& event) { return handleEvent(event); });
        }
        if (tap) {
            activeTapLocation_.store(location);
            logLifecycle("scroll_eventtap_create_succeeded", {{"tap", name}});
            break;
        }
        logLifecycle("scroll_eventtap_create_failed_location", {{"tap", name}});
    }
    if (!tap || !services_.threads) {
        isRunning_.store(false);
        if (tap) tap->invalidate();
        logLifecycle("scroll_eventtap_create_failed");
        if (onNotice_) onNotice_(std::string(tapFailedText));
        return false;
    }

    // The loop exists before its thread: a stop() that comes first still ends the thread.
    const std::shared_ptr<RunLoop> loop = services_.threads->makeRunLoop();
    {
        std::lock_guard lock(tapLock);
        eventTap_ = tap;
        eventTapRunLoop_ = loop;
    }
    eventTapThread_ = services_.threads->makeThread(
        std::string(threadName), [this, loop, tap, settings, location = activeTapLocation()] {
            runEventTapThread(loop, tap, settings, location);
        });
    isRunning_.store(true, std::memory_order_release);
    startEventTapWatchdog();
    return true;
}

void ScrollEngine::runEventTapThread(const std::shared_ptr<RunLoop>& loop,
                                     const std::shared_ptr<EventTap>& tap,
                                     ScrollEngineSettings captured, EventTap::Location location) {
    tap->addToRunLoop(loop);
    tap->setEnabled(true);
    AppDiagnostics::log("scroll_eventtap_started",
                        lifecycleFields(captured, {{"tap", tapLocationName(location)},
                                                   {"thread", std::string(threadName)}}));
    // Returns at once when stop() came first.
    loop->run();
}

void ScrollEngine::stop() {
    const bool wasRunning = isRunning();
    logLifecycle("scroll_stop", {{"wasRunning", truth(wasRunning)}});
    endEventTap();
    if (eventTapWatchdogTimer_) {
        eventTapWatchdogTimer_->cancel();
        eventTapWatchdogTimer_.reset();
    }
    cancelSmoothScroll();
    isRunning_.store(false, std::memory_order_release);
    // No tap thread reads the displays now: only the current snapshot is kept.
    if (screenSnapshots_.size() > 1) {
        screenSnapshots_.erase(screenSnapshots_.begin(), screenSnapshots_.end() - 1);
    }
    logLifecycle("scroll_stopped", {{"wasRunning", truth(wasRunning)}});
}

void ScrollEngine::endEventTap() {
    std::shared_ptr<EventTap> tap;
    std::shared_ptr<RunLoop> loop;
    {
        std::lock_guard lock(tapLock);
        tap = std::move(eventTap_);
        loop = std::move(eventTapRunLoop_);
        eventTap_.reset();
        eventTapRunLoop_.reset();
    }
    // Disables the tap, stops its loop, joins the thread, then invalidates the tap.
    endEventTapThread(tap, loop, eventTapThread_);
}

void ScrollEngine::startEventTapWatchdog() {
    if (eventTapWatchdogTimer_ || !watchdogQueue_) return;
    eventTapWatchdogTimer_ =
        watchdogQueue_->every(watchdogInterval, watchdogInterval, [weak = weak()] {
            if (auto self = weak.lock()) (*self)->watchdogTick();
        });
    logLifecycle("scroll_eventtap_watchdog_started");
}

void ScrollEngine::watchdogTick() {
    if (!settings().needsEventTap() || !isRunning()) return;
    std::shared_ptr<EventTap> tap;
    {
        std::lock_guard lock(tapLock);
        tap = eventTap_;
    }
    if (!tap || tap->isEnabled()) return;
    logLifecycle("scroll_eventtap_watchdog_disabled");
    tap->setEnabled(true);
    logLifecycle("scroll_eventtap_watchdog_reenabled");
}

void ScrollEngine::reenableEventTap(std::string_view reason) {
    std::shared_ptr<EventTap> tap;
    {
        std::lock_guard lock(tapLock);
        tap = eventTap_;
    }
    if (!tap) return;
    logLifecycle("scroll_eventtap_reenable_request", {{"reason", std::string(reason)}});
    tap->setEnabled(true);
    logLifecycle("scroll_eventtap_reenabled", {{"reason", std::string(reason)}});
    sendNotice(recoveredText);
}

void ScrollEngine::sendNotice(std::string_view text) {
    // Only the callback goes along: the notice arrives even when the engine is gone by then.
    if (!onNotice_) return;
    services_.mainQueue->async([notice = onNotice_, text = std::string(text)] { notice(text); });
}

void ScrollEngine::notifyScrollFailure(std::string_view text) {
    const double now =
        std::chrono::duration<double>(services_.clock->now().time_since_epoch()).count();
    double last = lastScrollFailureNoticeAt_.load();
    // One thread wins the slot; a clock set back does not silence the notices until it catches
    // up again.
    do {
        if (!(now - last > 2.0) && !(now < last)) return;
    } while (!lastScrollFailureNoticeAt_.compare_exchange_weak(last, now));
    sendNotice(text);
}

ScrollEngine::Fields ScrollEngine::lifecycleFields(const ScrollEngineSettings& settings,
                                                   const Fields& extra) const {
    Fields fields{{"mouseScroll", truth(settings.enabled)},
                  {"mouseVolume", truth(settings.volumeHotCornerEnabled)},
                  {"needsEventTap", truth(settings.needsEventTap())},
                  {"isRunning", truth(isRunning())},
                  {"tap", tapLocationName(activeTapLocation())}};
    for (auto& [key, value] : extra) fields[key] = value;
    return fields;
}

void ScrollEngine::logLifecycle(std::string_view event, const Fields& extra) const {
    if (!AppDiagnostics::isEnabled()) return;
    AppDiagnostics::log(event, lifecycleFields(settings(), extra));
}

bool ScrollEngine::claimLogSlot(std::atomic<std::int64_t>& last, std::int64_t now) {
    std::int64_t seen = last.load(std::memory_order_relaxed);
    do {
        if (now - seen < 1'000'000'000) return false;
    } while (!last.compare_exchange_weak(seen, now, std::memory_order_relaxed));
    return true;
}

bool ScrollEngine::logDue(std::atomic<std::int64_t>& last) const {
    const std::int64_t now = nowNanos();
    // The cheap test first: the log's own switch is read at most once a second per kind.
    if (now - last.load(std::memory_order_relaxed) < 1'000'000'000) return false;
    if (!AppDiagnostics::isEnabled()) return false;
    return claimLogSlot(last, now);
}

}  // namespace nuvek
