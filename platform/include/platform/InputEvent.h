#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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
    // The text a key-down types (CGEventKeyboardGetUnicodeString), at most typedTextCapacity
    // UTF-16 units. Inline, so that an event costs no heap on a tap's path.
    static constexpr std::size_t typedTextCapacity = 8;
    std::array<char16_t, typedTextCapacity> typedUnits{};
    std::uint8_t typedLength = 0;

    // Scroll-wheel events (axis 1 is vertical, axis 2 horizontal), read and written as the
    // integer and double fields they are.
    struct Scroll {
        std::int64_t deltaAxis1 = 0;       // in lines (field 11)
        std::int64_t deltaAxis2 = 0;       // field 12
        std::int64_t pointDeltaAxis1 = 0;  // in pixels (field 96)
        std::int64_t pointDeltaAxis2 = 0;  // field 97
        double fixedPtDeltaAxis1 = 0;      // field 93
        double fixedPtDeltaAxis2 = 0;      // field 94
        std::int64_t isContinuous = 0;     // non-zero for trackpads and other pixel devices (88)
        std::int64_t scrollPhase = 0;      // field 99
        std::int64_t momentumPhase = 0;    // field 123
        std::int64_t instantMouser = 0;    // field 14
        // Undocumented integer fields the system also scrolls by: 176 and 178 carry vertical
        // amounts, 175 and 177 their horizontal counterparts.
        std::int64_t field175 = 0;
        std::int64_t field176 = 0;
        std::int64_t field177 = 0;
        std::int64_t field178 = 0;
        bool operator==(const Scroll&) const = default;
    } scroll;

    // Where the pointer was (CGEventGetLocation): global display coordinates, origin at the
    // top-left corner of the primary display, y growing downward.
    struct Location {
        double x = 0;
        double y = 0;
        bool operator==(const Location&) const = default;
    } location;

    // Marks events a program posted itself (kCGEventSourceUserData), so its own taps can skip
    // them.
    std::int64_t sourceUserData = 0;

    bool operator==(const InputEvent&) const = default;

    std::u16string_view typedText() const { return {typedUnits.data(), typedLength}; }
    // Keeps the first typedTextCapacity units, as the system hands no more to a tap.
    void setTypedText(std::u16string_view text) {
        typedUnits = {};
        typedLength = static_cast<std::uint8_t>(std::min(text.size(), typedTextCapacity));
        std::copy_n(text.begin(), typedLength, typedUnits.begin());
    }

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
    // A key-down that types `text`.
    static InputEvent typing(std::int64_t keyCode, std::u16string_view text,
                             std::uint64_t flags = 0) {
        InputEvent event = keyboard(EventType::keyDown, keyCode, flags);
        event.setTypedText(text);
        return event;
    }
};

}  // namespace nuvek
