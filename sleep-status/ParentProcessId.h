#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace nuvek {

// The parent's process id as the main program hands it over in NUVEK_PARENT_PID: an optional
// "+" or "-", then one or more ASCII digits and nothing else, within the 32-bit signed range.
// Anything else (absent, empty, a sign alone, a blank anywhere, another character, out of
// range) gives 0. A negative id is kept as read; every use of the id asks for at least 1.
[[nodiscard]] std::int32_t parentProcessId(std::optional<std::string_view> text);

}  // namespace nuvek
