#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nuvek {

// What the recording of a rule's combination and the capture of a combination to send make of a
// pressed key.

// The key code of an event as the key table knows it; a code out of range matches no key.
std::uint32_t recordedKeyCode(std::int64_t eventKeyCode);

inline constexpr std::string_view kUnsupportedKeyText = "这个按键暂不支持，请换一个常规按键。";

// The key would take over ordinary typing without a modifier.
std::string modifierRequiredText(std::string_view key);

}  // namespace nuvek
