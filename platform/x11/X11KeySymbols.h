#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace nuvek {

// Carbon virtual key codes (the program's key vocabulary) beside the X keysyms of the same keys:
// every key a rule can name, plus Delete and the modifier keys, which listening and posting need.
// A keysym reaches the server's key codes only through the live keymap (X11Keymap).
struct CarbonKeySym {
    std::uint32_t carbonKeyCode = 0;
    std::uint32_t keysym = 0;  // the key's unshifted symbol (level 1 of a US layout)
};

std::span<const CarbonKeySym> carbonKeySyms();
std::optional<std::uint32_t> keysymForCarbonKeyCode(std::uint32_t carbonKeyCode);
std::optional<std::uint32_t> carbonKeyCodeForKeysym(std::uint32_t keysym);

// The four X modifiers the program's combinations use: control, option (Alt), shift, command
// (Super); and the Quartz flag bits the listener reports.
namespace x11mod {
inline constexpr std::uint16_t shift = 1u << 0;  // ShiftMask
inline constexpr std::uint16_t lock = 1u << 1;   // LockMask (Caps Lock)
inline constexpr std::uint16_t control = 1u << 2;
inline constexpr std::uint16_t mod1 = 1u << 3;  // Alt
inline constexpr std::uint16_t mod4 = 1u << 6;  // Super
inline constexpr std::uint16_t combination = shift | control | mod1 | mod4;
}  // namespace x11mod

namespace quartzflag {
inline constexpr std::uint64_t capsLock = 0x10000;
inline constexpr std::uint64_t shift = 0x20000;
inline constexpr std::uint64_t control = 0x40000;
inline constexpr std::uint64_t option = 0x80000;
inline constexpr std::uint64_t command = 0x100000;
}  // namespace quartzflag

namespace carbonmod {
inline constexpr std::uint32_t command = 0x100;
inline constexpr std::uint32_t shift = 0x200;
inline constexpr std::uint32_t option = 0x800;
inline constexpr std::uint32_t control = 0x1000;
}  // namespace carbonmod

// Carbon hot-key modifier bits to X modifier bits: control → Control, option → Mod1 (Alt),
// shift → Shift, command → Mod4 (Super).
std::uint16_t x11ModifiersFromCarbon(std::uint32_t carbonModifiers);
std::uint16_t x11ModifiersFromQuartz(std::uint64_t quartzFlags);

}  // namespace nuvek
