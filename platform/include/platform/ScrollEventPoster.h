#pragma once

#include <cstdint>
#include <optional>

#include "platform/EventTap.h"
#include "platform/InputEvent.h"

namespace nuvek {

// Where a synthetic event says it comes from (a Quartz event source), held by value so that
// making one on a tap's path costs no heap.
struct SyntheticEventSource {
    enum class Kind : std::uint8_t { fromEvent, hidSystemState };
    Kind kind = Kind::hidSystemState;
    // The system's handle of the source; only the poster that made it reads it.
    std::uint64_t handle = 0;
    bool operator==(const SyntheticEventSource&) const = default;
};

// Makes and posts synthetic scroll-wheel events (CGEventCreateSourceFromEvent,
// CGEventSourceCreate, CGEventCreateScrollWheelEvent2, CGEventPost). Thread-safe: the scroll
// engine posts from its tap thread and its smoothing queue.
class ScrollEventPoster {
  public:
    virtual ~ScrollEventPoster() = default;

    // The source of an incoming event; nothing when the system cannot tell it.
    [[nodiscard]] virtual std::optional<SyntheticEventSource> sourceFromEvent(
        const InputEvent& event) = 0;
    // A new source with the HID system's state; nothing when the system refuses one.
    [[nodiscard]] virtual std::optional<SyntheticEventSource> hidSystemSource() = 0;
    // A scroll-wheel event in pixel units with two wheels (wheel 1 vertical, wheel 2
    // horizontal); nothing when it cannot be made.
    [[nodiscard]] virtual std::optional<InputEvent> pixelScrollEvent(
        const SyntheticEventSource& source, std::int32_t wheel1, std::int32_t wheel2) = 0;
    // Posts the event at a tap location: the taps from there on see it, then the applications.
    virtual void post(const InputEvent& event, EventTap::Location location) = 0;
};

}  // namespace nuvek
