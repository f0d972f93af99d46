/*
 * Opens its own connection to an X display, puts up a focused window and turns the key events sent
 * to it into a list that a test can compare. The receive calls give serveUntil the connection's
 * descriptor and the private read step, which drains the queued events into that list. The list is
 * not emptied here, so counts include keys from earlier calls unless the test clears it.
 */
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/x11/X11Keymap.h"
#include "platform/x11/XcbConnection.h"
#include "x11/XTestKeyboard.h"

namespace nuvek::test {

// Another application: a mapped window holding the input focus that records the key events it
// receives, as keysyms with the modifier state of each.
class KeyRecordingClient {
  public:
    struct Key {
        bool press = true;
        std::uint32_t keysym = 0;
        std::uint16_t state = 0;  // without the lock bits
        bool operator==(const Key&) const = default;
    };

    explicit KeyRecordingClient(const std::string& displayName)
        : connection_(XcbConnection::open(displayName)) {
        xcb_connection_t* c = connection_->get();
        window_ = xcb_generate_id(c);
        const std::uint32_t events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_->root(), 0, 0, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        xcb_map_window(c, window_);
        // The server refuses focus for a window that is not viewable, so the mapping has to be
        // processed first.
        connection_->sync();
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        connection_->sync();
        keymap_ = std::make_unique<X11Keymap>(c);
    }

    // Reads what arrived until `count` keys are there or `seconds` pass.
    bool receive(std::size_t count, double seconds = 10) {
        return receiveUntil([&] { return keys.size() >= count; }, seconds);
    }
    bool receiveUntil(const std::function<bool()>& done, double seconds = 10) {
        return serveUntil(
            connection_->fileDescriptor(), [this] { read(); }, done, seconds);
    }

    std::vector<Key> keys;

  private:
    void read() {
        while (xcb_generic_event_t* next = xcb_poll_for_event(connection_->get())) {
            const XcbReply<xcb_generic_event_t> event(next);
            // The top bit marks events another client sent with SendEvent; dropping it lets them
            // count like real ones.
            const std::uint8_t type = event->response_type & 0x7f;
            if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) continue;
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            // 2 is the Lock bit and 16 is Mod2, where Num Lock usually sits. A state of 22 (2 + 4
            // + 16) is recorded as 4, Control alone.
            keys.push_back({type == XCB_KEY_PRESS, keymap_->keysymAt(key->detail),
                            static_cast<std::uint16_t>(key->state & ~(2u | 16u))});
        }
    }

    std::unique_ptr<XcbConnection> connection_;
    std::unique_ptr<X11Keymap> keymap_;
    xcb_window_t window_ = 0;
};

}  // namespace nuvek::test
