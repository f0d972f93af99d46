#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "EventTap.h"
#include "RunLoop.h"

namespace nuvek {

// One tap of the simulated desktop. Events reach its callback on the thread of the run loop it was
// added to; whoever delivers waits for the answer, as the system waits for a tap.
class SimEventTap final : public EventTap {
  public:
    SimEventTap(Location location, Placement placement, Options options, EventMask mask,
                Callback callback)
        : location_(location),
          placement_(placement),
          options_(options),
          mask_(mask),
          callback_(std::move(callback)) {}

    void setEnabled(bool enabled) override { enabled_.store(enabled, std::memory_order_release); }
    bool isEnabled() const override { return enabled_.load(std::memory_order_acquire); }
    void addToRunLoop(std::shared_ptr<RunLoop> loop) override;
    void invalidate() override { invalidated_.store(true, std::memory_order_release); }

    Location location() const { return location_; }
    Placement placement() const { return placement_; }
    Options options() const { return options_; }
    EventMask mask() const { return mask_; }
    bool isInvalidated() const { return invalidated_.load(std::memory_order_acquire); }
    bool watches(EventType type) const { return (mask_ & eventMaskBit(type)) != 0; }
    bool hasRunLoop() const;

    // Hands `event` to the callback on the tap's run-loop thread (at once when called on that
    // thread) and waits for the answer; the callback may change `event`. Nothing when the tap is
    // invalidated, has no run loop, or its loop stopped before the event was handled. The enabled
    // state and the mask are the desktop's business (SimEventTaps), not checked here.
    std::optional<Decision> deliver(InputEvent& event);
    // The system gives up on the tap: disables it and tells the callback with `reason`
    // (tapDisabledByTimeout or tapDisabledByUserInput).
    std::optional<Decision> disableBySystem(EventType reason);
    // Calls the callback on the calling thread, for measuring the callback alone.
    Decision callNow(InputEvent& event);

  private:
    const Location location_;
    const Placement placement_;
    const Options options_;
    const EventMask mask_;
    const Callback callback_;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> invalidated_{false};
    mutable std::mutex mutex_;  // guards runLoop_
    std::shared_ptr<RunLoop> runLoop_;
};

}  // namespace nuvek
