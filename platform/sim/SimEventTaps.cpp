/*
 * Keeps the simulated taps and passes posted events through them one after another. post() takes
 * an ordered snapshot of the taps, then delivers without holding mutex_, each tap receiving the
 * event as earlier active taps left it. The mutex covers the tap list, the counters and the
 * optional history.
 */
#include "platform/sim/SimEventTaps.h"

#include <algorithm>

namespace nuvek {

std::shared_ptr<EventTap> SimEventTaps::createTap(EventTap::Location location,
                                                  EventTap::Placement placement,
                                                  EventTap::Options options, EventMask mask,
                                                  EventTap::Callback callback) {
    std::lock_guard lock(mutex_);
    // Counted before the failure check, so refused creations are included.
    ++creationAttempts_;
    if (creationFails_[location]) return nullptr;
    auto tap =
        std::make_shared<SimEventTap>(location, placement, options, mask, std::move(callback));
    // Without history, invalidated taps are dropped here, at the next successful creation, not
    // when they are invalidated.
    if (!keepHistory_) std::erase_if(taps_, [](const auto& t) { return t->isInvalidated(); });
    taps_.push_back(tap);
    return tap;
}

void SimEventTaps::setCreationFails(EventTap::Location location, bool fails) {
    std::lock_guard lock(mutex_);
    creationFails_[location] = fails;
}

std::vector<std::shared_ptr<SimEventTap>> SimEventTaps::deliveryOrder() const {
    std::vector<std::shared_ptr<SimEventTap>> order;
    {
        std::lock_guard lock(mutex_);
        // Newest head-inserted tap first, then the appended ones in creation order.
        for (auto it = taps_.rbegin(); it != taps_.rend(); ++it) {
            const auto& tap = *it;
            if (!tap->isInvalidated() && tap->placement() == EventTap::Placement::headInsert) {
                order.push_back(tap);
            }
        }
        for (const auto& tap : taps_) {
            if (!tap->isInvalidated() && tap->placement() == EventTap::Placement::tailAppend) {
                order.push_back(tap);
            }
        }
    }
    // Stability keeps the placement order within a location. If session head A, HID tail B, HID
    // head C and session head D are created in turn, the loops give D, C, A, B and the sort C, B,
    // D, A.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a->location() < b->location(); });
    return order;
}

bool SimEventTaps::post(InputEvent event) {
    return post(event, EventTap::Location::hid);
}

bool SimEventTaps::post(InputEvent event, EventTap::Location location) {
    // No lock is held here: deliver() waits for a callback, possibly on another thread, and that
    // callback may use this object.
    for (const auto& tap : deliveryOrder()) {
        if (tap->location() < location) continue;
        // Checked again at each tap's turn, since an earlier callback may have disabled it or
        // changed the event's type.
        if (!tap->isEnabled() || tap->isInvalidated() || !tap->watches(event.type)) continue;
        const bool active = tap->options() == EventTap::Options::defaultTap;
        InputEvent seen = event;
        const auto decision = tap->deliver(seen);
        // A tap that gave no answer, or is not a defaultTap, can neither swallow nor alter the
        // event: its changes stay in the copy.
        if (!decision || !active) continue;
        if (*decision == EventTap::Decision::swallow) {
            std::lock_guard lock(mutex_);
            // Records the event as it reached this tap, without the tap's own changes.
            if (keepHistory_) swallowed_.push_back(event);
            return false;
        }
        event = seen;
    }
    std::lock_guard lock(mutex_);
    if (keepHistory_) delivered_.push_back(event);
    return true;
}

std::vector<std::shared_ptr<SimEventTap>> SimEventTaps::taps() const {
    std::lock_guard lock(mutex_);
    return taps_;
}

std::vector<std::shared_ptr<SimEventTap>> SimEventTaps::liveTaps() const {
    // Filters a copy, so the stored list keeps its disabled and invalidated taps.
    std::vector<std::shared_ptr<SimEventTap>> live = taps();
    std::erase_if(live, [](const auto& t) { return !t->isEnabled() || t->isInvalidated(); });
    return live;
}

std::vector<InputEvent> SimEventTaps::swallowed() const {
    std::lock_guard lock(mutex_);
    return swallowed_;
}

std::vector<InputEvent> SimEventTaps::delivered() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

std::size_t SimEventTaps::creationAttempts() const {
    std::lock_guard lock(mutex_);
    return creationAttempts_;
}

}  // namespace nuvek
