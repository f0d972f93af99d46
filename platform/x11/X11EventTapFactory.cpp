/*
 * Chooses an event tap's source by its mask: key-down, key-up or modifier-change bits open a key
 * listener on the display, and a mask without them goes to the fallback factory, or yields null
 * when there is none.
 */
#include "platform/x11/X11EventTapFactory.h"

#include <utility>

#include "platform/x11/X11EventTap.h"

namespace nuvek {

X11EventTapFactory::X11EventTapFactory(std::string displayName,
                                       std::shared_ptr<EventTapFactory> others)
    : displayName_(std::move(displayName)), others_(std::move(others)) {}

std::shared_ptr<EventTap> X11EventTapFactory::createTap(EventTap::Location location,
                                                        EventTap::Placement placement,
                                                        EventTap::Options options, EventMask mask,
                                                        EventTap::Callback callback) {
    constexpr EventMask keys = eventMaskBit(EventType::keyDown) | eventMaskBit(EventType::keyUp) |
                               eventMaskBit(EventType::flagsChanged);
    // One key bit is enough: a mask of keyDown and other events also takes the X11 path.
    if ((mask & keys) == 0) {
        return others_ ? others_->createTap(location, placement, options, mask, std::move(callback))
                       : nullptr;
    }
    return X11EventTap::open(displayName_, mask, std::move(callback));
}

}  // namespace nuvek
