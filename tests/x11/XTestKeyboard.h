#pragma once

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/x11/X11Keymap.h"
#include "platform/x11/XcbConnection.h"

namespace nuvek::test {

// The user's hands: key presses through XTest on the test's own connection, as the server would
// get them from a keyboard.
class XTestKeyboard {
  public:
    explicit XTestKeyboard(const XcbConnection& connection)
        : connection_(connection), keymap_(connection.get()) {}

    xcb_keycode_t keycode(std::uint32_t keysym) const {
        const auto codes = keymap_.keycodes(keysym);
        return codes.empty() ? 0 : codes.front();
    }
    void press(xcb_keycode_t keycode) { fake(XCB_KEY_PRESS, keycode); }
    void release(xcb_keycode_t keycode) { fake(XCB_KEY_RELEASE, keycode); }
    // The modifiers go down, the key goes down and up, the modifiers go up; the server has
    // handled all of it when this returns.
    void type(std::uint32_t keysym, std::initializer_list<std::uint32_t> modifiers = {}) {
        for (const std::uint32_t modifier : modifiers) press(keycode(modifier));
        press(keycode(keysym));
        release(keycode(keysym));
        for (const std::uint32_t modifier : modifiers) release(keycode(modifier));
        connection_.sync();
    }

  private:
    void fake(std::uint8_t type, xcb_keycode_t keycode) {
        xcb_test_fake_input(connection_.get(), type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    const XcbConnection& connection_;
    X11Keymap keymap_;
};

// Runs `step` and waits on `descriptor` until `done` holds or `seconds` of real time pass: the
// X server answers in its own time, and the wait ends as soon as it has.
inline bool serveUntil(int descriptor, const std::function<void()>& step,
                       const std::function<bool()>& done, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (true) {
        step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        pollfd readable{descriptor, POLLIN, 0};
        ::poll(&readable, 1, 20);
    }
}

}  // namespace nuvek::test
