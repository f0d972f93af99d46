#pragma once

#include <cstdint>
#include <optional>

#include "platform/InputEvent.h"

class QKeyEvent;

namespace nuvek {

// A Qt key press as the model's key-down event: the Mac virtual key code of the key's position
// and the Quartz modifier flags. Ctrl is control, Alt is option, Super is command. A key outside
// the key table gets a code the table does not know, so the model refuses it by its own rule.
InputEvent keyDownEvent(const QKeyEvent& event);

// The virtual key code, when the key is one of the table's.
std::optional<std::uint32_t> virtualKeyCode(const QKeyEvent& event);

// A key that only changes the modifiers (Shift, Ctrl, Alt, Super, Caps Lock, …): no key-down.
bool isModifierOnlyKey(const QKeyEvent& event);

// The code given to keys outside the key table.
inline constexpr std::uint32_t unknownVirtualKeyCode = 0xFFFF;

}  // namespace nuvek
