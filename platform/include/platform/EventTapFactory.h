#pragma once

#include <memory>

#include "platform/EventTap.h"
#include "platform/EventType.h"

namespace nuvek {

// Creates taps (CGEventTapCreate). Nothing when the system refuses, e.g. without Accessibility
// trust or at a location the process may not use.
class EventTapFactory {
  public:
    virtual ~EventTapFactory() = default;

    virtual std::shared_ptr<EventTap> createTap(EventTap::Location location,
                                                EventTap::Placement placement,
                                                EventTap::Options options, EventMask mask,
                                                EventTap::Callback callback) = 0;
};

}  // namespace nuvek
