#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace nuvek {

// The server's live keyboard mapping on one connection: which key codes carry a keysym, and
// which modifier bit Num Lock sits on. Reloaded when the server says the mapping changed.
class X11Keymap {
  public:
    explicit X11Keymap(xcb_connection_t* connection);
    ~X11Keymap();
    X11Keymap(const X11Keymap&) = delete;
    X11Keymap& operator=(const X11Keymap&) = delete;

    // Key codes that type `keysym`, those with it unshifted first; empty when none does.
    std::vector<xcb_keycode_t> keycodes(std::uint32_t keysym) const;
    std::uint32_t keysymAt(xcb_keycode_t keycode, int column = 0) const;
    // The modifier bit of the first modifier row holding `keysym`, 0 when none does.
    std::uint16_t modifierMaskOf(std::uint32_t keysym) const;
    std::uint16_t numLockMask() const { return numLockMask_; }

    // After a MappingNotify: the symbols (and for a modifier change, the modifier rows) again.
    void refresh(xcb_mapping_notify_event_t* event);
    // After an XKB keymap change: everything again.
    void reload();

  private:
    void loadModifierRows();

    xcb_connection_t* connection_;
    std::unique_ptr<xcb_key_symbols_t, void (*)(xcb_key_symbols_t*)> symbols_;
    std::vector<std::vector<xcb_keycode_t>> modifierRows_;  // eight rows, Shift to Mod5
    std::uint16_t numLockMask_ = 0;
};

}  // namespace nuvek
