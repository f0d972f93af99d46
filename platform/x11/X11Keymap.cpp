#include "platform/x11/X11Keymap.h"

#include <xcb/xcb_keysyms.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

#include "platform/x11/XcbConnection.h"

namespace nuvek {

X11Keymap::X11Keymap(xcb_connection_t* connection)
    : connection_(connection), symbols_(xcb_key_symbols_alloc(connection), xcb_key_symbols_free) {
    loadModifierRows();
}

X11Keymap::~X11Keymap() = default;

std::vector<xcb_keycode_t> X11Keymap::keycodes(std::uint32_t keysym) const {
    std::vector<xcb_keycode_t> found;
    if (!symbols_) return found;
    const XcbReply<xcb_keycode_t> codes(xcb_key_symbols_get_keycode(symbols_.get(), keysym));
    if (!codes) return found;
    for (const xcb_keycode_t* code = codes.get(); *code != XCB_NO_SYMBOL; ++code) {
        if (std::find(found.begin(), found.end(), *code) == found.end()) found.push_back(*code);
    }
    std::stable_partition(found.begin(), found.end(),
                          [&](xcb_keycode_t code) { return keysymAt(code) == keysym; });
    return found;
}

std::uint32_t X11Keymap::keysymAt(xcb_keycode_t keycode, int column) const {
    return symbols_ ? xcb_key_symbols_get_keysym(symbols_.get(), keycode, column) : 0;
}

std::uint16_t X11Keymap::modifierMaskOf(std::uint32_t keysym) const {
    const std::vector<xcb_keycode_t> codes = keycodes(keysym);
    for (std::size_t row = 0; row < modifierRows_.size(); ++row) {
        for (const xcb_keycode_t code : modifierRows_[row]) {
            if (std::find(codes.begin(), codes.end(), code) != codes.end()) {
                return static_cast<std::uint16_t>(1u << row);
            }
        }
    }
    return 0;
}

void X11Keymap::refresh(xcb_mapping_notify_event_t* event) {
    if (symbols_) xcb_refresh_keyboard_mapping(symbols_.get(), event);
    if (event->request == XCB_MAPPING_MODIFIER || event->request == XCB_MAPPING_KEYBOARD) {
        loadModifierRows();
    }
}

void X11Keymap::reload() {
    symbols_.reset(xcb_key_symbols_alloc(connection_));
    loadModifierRows();
}

void X11Keymap::loadModifierRows() {
    modifierRows_.assign(8, {});
    const XcbReply<xcb_get_modifier_mapping_reply_t> reply(xcb_get_modifier_mapping_reply(
        connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (reply) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
        const int perRow = reply->keycodes_per_modifier;
        for (int row = 0; row < 8; ++row) {
            for (int i = 0; i < perRow; ++i) {
                if (const xcb_keycode_t code = codes[row * perRow + i]; code != 0) {
                    modifierRows_[static_cast<std::size_t>(row)].push_back(code);
                }
            }
        }
    }
    numLockMask_ = modifierMaskOf(XKB_KEY_Num_Lock);
}

}  // namespace nuvek
