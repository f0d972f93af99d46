#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/EventTapFactory.h"
#include "platform/InputEvent.h"
#include "platform/sim/SimEventTap.h"

namespace nuvek {

// The simulated desktop's input stream and its taps. post() passes an event through every enabled
// tap that watches its type, HID taps before session taps, head-inserted ones first, each on its
// own thread; a swallowed event goes no further and reaches no application.
class SimEventTaps final : public EventTapFactory {
  public:
    // Tests keep every tap and event for inspection; a long-running program keeps only live taps
    // and no event history.
    explicit SimEventTaps(bool keepHistory = true) : keepHistory_(keepHistory) {}

    std::shared_ptr<EventTap> createTap(EventTap::Location location, EventTap::Placement placement,
                                        EventTap::Options options, EventMask mask,
                                        EventTap::Callback callback) override;

    // Makes creation at `location` fail (or succeed again).
    void setCreationFails(EventTap::Location location, bool fails);

    // Delivers the event through the taps and returns whether it reached the applications.
    bool post(InputEvent event);
    // The same for an event posted at `location`: taps before it (HID before session) miss it.
    bool post(InputEvent event, EventTap::Location location);

    // Every tap ever created, in creation order (kept for inspection after their owner let go).
    std::vector<std::shared_ptr<SimEventTap>> taps() const;
    // Taps that are enabled and not invalidated.
    std::vector<std::shared_ptr<SimEventTap>> liveTaps() const;
    // Events a tap swallowed, and events that got through to the applications, in order.
    std::vector<InputEvent> swallowed() const;
    std::vector<InputEvent> delivered() const;
    std::size_t creationAttempts() const;

  private:
    std::vector<std::shared_ptr<SimEventTap>> deliveryOrder() const;

    const bool keepHistory_;
    mutable std::mutex mutex_;  // guards everything below
    std::map<EventTap::Location, bool> creationFails_;
    std::vector<std::shared_ptr<SimEventTap>> taps_;
    std::vector<InputEvent> swallowed_;
    std::vector<InputEvent> delivered_;
    std::size_t creationAttempts_ = 0;
};

}  // namespace nuvek
