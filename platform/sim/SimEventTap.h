#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/EventTap.h"
#include "platform/RunLoop.h"

namespace nuvek {

// One tap of the simulated desktop. Like a Quartz tap it is enabled when created. Events reach its
// callback on the thread of the run loop it was added to; whoever delivers waits for the answer,
// as the system waits for a tap, and an event that comes before the tap has a run loop waits for
// one (or for the tap to be disabled or invalidated).
class SimEventTap final : public EventTap {
  public:
    SimEventTap(Location location, Placement placement, Options options, EventMask mask,
                Callback callback)
        : location_(location),
          placement_(placement),
          options_(options),
          mask_(mask),
          callback_(std::move(callback)) {}

    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return enabled_.load(std::memory_order_acquire); }
    void addToRunLoop(std::shared_ptr<RunLoop> loop) override;
    void invalidate() override;

    Location location() const { return location_; }
    Placement placement() const { return placement_; }
    Options options() const { return options_; }
    EventMask mask() const { return mask_; }
    bool isInvalidated() const { return invalidated_.load(std::memory_order_acquire); }
    bool watches(EventType type) const { return (mask_ & eventMaskBit(type)) != 0; }
    bool hasRunLoop() const;

    // Hands `event` to the callback on the tap's run-loop thread (at once when called on that
    // thread) and waits for the answer; the callback may change `event`. Nothing when the tap is
    // invalidated, is disabled without a run loop, or its loop stopped before the event was
    // handled. The mask is the desktop's business (SimEventTaps), not checked here.
    std::optional<Decision> deliver(InputEvent& event);
    // The system gives up on the tap: disables it and tells the callback with `reason`
    // (tapDisabledByTimeout or tapDisabledByUserInput).
    std::optional<Decision> disableBySystem(EventType reason);
    // Calls the callback on the calling thread, for measuring the callback alone.
    Decision callNow(InputEvent& event);

    // Work a callback asks for that the system does only once the callback has returned (an
    // event it posts reaches the taps after its answer). False when the calling thread is in no
    // tap's callback: the caller does the work itself.
    [[nodiscard]] static bool runAfterCallback(std::function<void()> work);

  private:
    // The system's own notices wait for a run loop even though they come to a disabled tap.
    std::optional<Decision> deliverWhenReady(InputEvent& event, bool evenWhenDisabled);

    const Location location_;
    const Placement placement_;
    const Options options_;
    const EventMask mask_;
    const Callback callback_;
    // Written under mutex_ so that a waiting deliverer sees every change.
    std::atomic<bool> enabled_{true};
    std::atomic<bool> invalidated_{false};
    mutable std::mutex mutex_;  // guards runLoop_
    std::condition_variable changed_;
    std::shared_ptr<RunLoop> runLoop_;
};

}  // namespace nuvek
