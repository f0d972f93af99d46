/*
 * Makes synthetic scroll events and feeds them into the simulated taps. A source comes first, then
 * an event, which the caller posts; each making step consults its own failure switch before doing
 * anything. The switches and counters are atomics, so the mutex covers only the record of posts.
 */
#include "platform/sim/SimScrollEventPoster.h"

#include "platform/sim/SimEventTap.h"

namespace nuvek {

SimScrollEventPoster::SimScrollEventPoster(std::shared_ptr<SimEventTaps> taps, std::size_t kept)
    : taps_(std::move(taps)), keeps_(kept > 0), posts_(kept) {}

std::optional<SyntheticEventSource> SimScrollEventPoster::sourceFromEvent(const InputEvent&) {
    if (sourceFromEventFails_.load()) return std::nullopt;
    return SyntheticEventSource{SyntheticEventSource::Kind::fromEvent, nextHandle_++};
}

std::optional<SyntheticEventSource> SimScrollEventPoster::hidSystemSource() {
    if (hidSourceFails_.load()) return std::nullopt;
    return SyntheticEventSource{SyntheticEventSource::Kind::hidSystemState, nextHandle_++};
}

std::optional<InputEvent> SimScrollEventPoster::pixelScrollEvent(const SyntheticEventSource&,
                                                                 std::int32_t wheel1,
                                                                 std::int32_t wheel2) {
    if (creationFails_.load()) return std::nullopt;
    // A pixel event reports its wheels as point and fixed-point deltas of a continuous device.
    InputEvent event;
    event.type = EventType::scrollWheel;
    event.scroll.pointDeltaAxis1 = wheel1;
    event.scroll.pointDeltaAxis2 = wheel2;
    event.scroll.fixedPtDeltaAxis1 = wheel1;
    event.scroll.fixedPtDeltaAxis2 = wheel2;
    event.scroll.isContinuous = 1;
    return event;
}

void SimScrollEventPoster::post(const InputEvent& event, EventTap::Location location) {
    ++postCount_;
    // Keeping none skips the lock and the ring, while the count above still goes up.
    if (keeps_) {
        std::lock_guard lock(mutex_);
        posts_.push(Post{event, location});
    }
    if (!taps_) return;
    // Owns copies of the event and of the taps pointer, since it may run after this call has
    // returned.
    const auto deliver = [taps = taps_, event, location] {
        static_cast<void>(taps->post(event, location));
    };
    // A false answer means the delivery was not put off, so it happens here, before post()
    // returns.
    if (!SimEventTap::runAfterCallback(deliver)) deliver();
}

std::vector<SimScrollEventPoster::Post> SimScrollEventPoster::posts() const {
    std::lock_guard lock(mutex_);
    return posts_.entries();
}

void SimScrollEventPoster::clear() {
    std::lock_guard lock(mutex_);
    posts_.clear();
    postCount_.store(0);
}

}  // namespace nuvek
