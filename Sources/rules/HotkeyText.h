#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvek {

// The four modifier words in their canonical order.
inline constexpr std::array<std::string_view, 4> modifierOrder = {"control", "option", "shift",
                                                                  "command"};

// Modifier bits of Quartz event flags (AppKit modifier flags use the same bits).
inline constexpr std::uint64_t kQuartzControl = 0x40000;
inline constexpr std::uint64_t kQuartzOption = 0x80000;
inline constexpr std::uint64_t kQuartzShift = 0x20000;
inline constexpr std::uint64_t kQuartzCommand = 0x100000;
inline constexpr std::uint64_t kQuartzModifierMask =
    kQuartzControl | kQuartzOption | kQuartzShift | kQuartzCommand;
// Bits that never take part in a match.
inline constexpr std::uint64_t kQuartzCapsLock = 0x10000;
inline constexpr std::uint64_t kQuartzNumericPad = 0x200000;
inline constexpr std::uint64_t kQuartzFunction = 0x800000;

// Carbon hot-key modifier bits.
inline constexpr std::uint32_t kCarbonControl = 0x1000;
inline constexpr std::uint32_t kCarbonOption = 0x800;
inline constexpr std::uint32_t kCarbonShift = 0x200;
inline constexpr std::uint32_t kCarbonCommand = 0x100;

// The 67 key names and their Carbon virtual key codes (case-sensitive names).
std::optional<std::uint32_t> keyCode(std::string_view name);
std::optional<std::string_view> keyName(std::uint32_t code);
// Every (name, code) pair in table order.
const std::vector<std::pair<std::string_view, std::uint32_t>>& keyTable();

// The words whose Quartz/AppKit bit is set, in canonical order; other bits are ignored.
std::vector<std::string> modifierNames(std::uint64_t flags);
std::uint64_t cgModifiers(const std::vector<std::string>& words);
std::uint32_t carbonModifiers(const std::vector<std::string>& words);

struct ParsedHotkey {
    std::string key;
    std::vector<std::string> modifiers;  // canonical order, no repeats
    bool operator==(const ParsedHotkey&) const = default;
};

// Typed text ("⌃⌥⌘E", "Caps + ⌘ + E", "cmd+shift+K") to a key and words; nothing when the last
// piece is not a key of the table. Every text displayHotkeyText() and hotkeySignature() write
// reads back as the same combination ("Esc" is the key "Escape").
std::optional<ParsedHotkey> parseHotkeyText(std::string_view text);
std::string displayHotkeyText(std::string_view key, const std::vector<std::string>& modifiers);
// Canonical text for finding duplicate combinations.
std::string hotkeySignature(std::string_view key, const std::vector<std::string>& modifiers);
// False only for F1 … F12.
bool requiresModifier(std::string_view key);
bool canUseBareSendShortcut(std::string_view key);
std::uint32_t fourCharCode(std::string_view text);

}  // namespace nuvek
