#pragma once

#include <cstdint>

#include "platform/EventType.h"

namespace nuvek {

// One keyboard or scroll event as a tap sees it: the Quartz fields the subsystems read, by value.
// A tap's callback may change the fields of an event it passes on.
struct InputEvent {
    EventType type = EventType::keyDown;
    std::uint64_t flags = 0;  // Quartz event flags (modifier bits, Caps Lock, fn, ...)

    // Keyboard events.
    std::int64_t keyCode = 0;     // kCGKeyboardEventKeycode
    std::int64_t autorepeat = 0;  // kCGKeyboardEventAutorepeat: non-zero for a held key's repeats

    // Scroll-wheel events (axis 1 is vertical, axis 2 horizontal).
    struct Scroll {
        std::int64_t deltaAxis1 = 0;  // in lines
        std::int64_t deltaAxis2 = 0;
        double pointDeltaAxis1 = 0;  // in pixels
        double pointDeltaAxis2 = 0;
        double fixedPtDeltaAxis1 = 0;
        double fixedPtDeltaAxis2 = 0;
        std::int64_t isContinuous = 0;  // non-zero for trackpads and other pixel devices
        std::int64_t scrollPhase = 0;
        std::int64_t momentumPhase = 0;
        std::int64_t instantMouser = 0;
        bool operator==(const Scroll&) const = default;
    } scroll;

    // Marks events a program posted itself (kCGEventSourceUserData), so its own taps can skip
    // them.
    std::int64_t sourceUserData = 0;

    bool operator==(const InputEvent&) const = default;

    // A key-down, key-up or modifier-change event.
    static InputEvent keyboard(EventType type, std::int64_t keyCode, std::uint64_t flags,
                               std::int64_t autorepeat = 0) {
        InputEvent event;
        event.type = type;
        event.keyCode = keyCode;
        event.flags = flags;
        event.autorepeat = autorepeat;
        return event;
    }
};

}  // namespace nuvek
