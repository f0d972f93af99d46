#include "sleep-status/ParentProcessId.h"

namespace nuvek {

// Written by hand: strtol and its relatives skip leading blanks and accept a base prefix or a
// trailing remainder, and the grammar allows none of that.
std::int32_t parentProcessId(std::optional<std::string_view> text) {
    if (!text) return 0;
    std::string_view digits = *text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return 0;
    // Accumulated as a negative number, whose range includes the 32-bit minimum.
    constexpr std::int64_t lowest = INT32_MIN;
    constexpr std::int64_t highest = INT32_MAX;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 - (c - '0');
        if (value < lowest) return 0;
    }
    if (!negative) {
        if (-value > highest) return 0;
        value = -value;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace nuvek
