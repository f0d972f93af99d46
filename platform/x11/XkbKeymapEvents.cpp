/*
 * Turns the X keyboard extension on for a connection and later recognises the events that report a
 * changed keymap. The event base returned by the setup must be kept and handed to the check, since
 * the server assigns that number at run time. Setup yields nothing if the extension is missing,
 * its version is refused or the event selection fails.
 */
#include "platform/x11/XkbKeymapEvents.h"

// xcb's XKB header names a field "explicit", a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "platform/x11/XcbConnection.h"

namespace nuvek {

std::optional<std::uint8_t> selectXkbKeymapEvents(xcb_connection_t* connection) {
    // xcb caches this reply and keeps ownership of it, so it stays a plain pointer; freeing it as
    // an XcbReply would corrupt the connection.
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (!xkb || !xkb->present) return std::nullopt;
    const XcbReply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        nullptr));
    if (!use || !use->supported) return std::nullopt;
    const XcbReply<xcb_xkb_per_client_flags_reply_t> flags(xcb_xkb_per_client_flags_reply(
        connection,
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT,
                                 XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0),
        nullptr));
    constexpr std::uint16_t events =
        XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr std::uint16_t mapParts =
        XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
        XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
        XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    // Waits for the server's verdict: null means the selection was accepted, otherwise the error
    // is owned and freed here.
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_xkb_select_events_aux_checked(connection, XCB_XKB_ID_USE_CORE_KBD, events,
                                                      0, 0, mapParts, mapParts, &details)));
    if (error) return std::nullopt;
    return xkb->first_event;
}

bool isXkbKeymapChange(const xcb_generic_event_t& event, std::uint8_t xkbEventBase) {
    // The top bit marks an event sent by another client, so it is masked off: with base 85, both
    // 85 and 213 match.
    if ((event.response_type & 0x7f) != xkbEventBase) return false;
    // All XKB events share one response type and carry their own type in the second byte, so this
    // cast can read it for any of them.
    const auto* any = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t*>(&event);
    return any->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || any->xkbType == XCB_XKB_MAP_NOTIFY;
}

}  // namespace nuvek
