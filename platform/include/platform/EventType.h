#pragma once

#include <cstdint>
#include <optional>

namespace nuvek {

// Quartz event types that the taps watch and receive, by their raw numbers.
enum class EventType : std::uint32_t {
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,  // a modifier key went down or up
    scrollWheel = 22,
    // Sent to a tap's callback by the system after it disabled the tap.
    tapDisabledByTimeout = 0xFFFFFFFE,
    tapDisabledByUserInput = 0xFFFFFFFF,
};

inline std::optional<EventType> eventTypeFromRaw(std::uint32_t raw) {
    switch (raw) {
        case 10:
        case 11:
        case 12:
        case 22:
        case 0xFFFFFFFE:
        case 0xFFFFFFFF:
            return static_cast<EventType>(raw);
        default:
            return std::nullopt;
    }
}

// A tap's event mask: one bit per watched type (bit 1 shifted left by the type).
using EventMask = std::uint64_t;

constexpr EventMask eventMaskBit(EventType type) {
    const auto raw = static_cast<std::uint32_t>(type);
    return raw < 64 ? (EventMask{1} << raw) : 0;
}

}  // namespace nuvek
