#pragma once

#include <memory>
#include <string>

#include "platform/EventTapFactory.h"

namespace nuvek {

// Key listeners on an X server (X11EventTap). A tap watching no key events (the scroll engine's)
// comes from `others`, as on a desktop without X11.
class X11EventTapFactory final : public EventTapFactory {
  public:
    X11EventTapFactory(std::string displayName, std::shared_ptr<EventTapFactory> others);

    std::shared_ptr<EventTap> createTap(EventTap::Location location, EventTap::Placement placement,
                                        EventTap::Options options, EventMask mask,
                                        EventTap::Callback callback) override;

  private:
    std::string displayName_;
    std::shared_ptr<EventTapFactory> others_;
};

}  // namespace nuvek
