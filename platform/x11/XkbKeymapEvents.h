#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace nuvek {

// A connection that uses the XKB extension no longer receives the core MappingNotify: it learns
// of keymap changes from XKB's own events, which it must select.
//
// Turns XKB on for the connection, with held keys repeating as presses only (no release-press
// pairs, as a held Carbon hot key), and selects the keymap-change events. The XKB event base, or
// nothing when the server has no XKB.
std::optional<std::uint8_t> selectXkbKeymapEvents(xcb_connection_t* connection);
// Whether `event` says the keymap changed (a new keyboard, or a changed map).
bool isXkbKeymapChange(const xcb_generic_event_t& event, std::uint8_t xkbEventBase);

}  // namespace nuvek
