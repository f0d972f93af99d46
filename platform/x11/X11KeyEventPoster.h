#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/KeyEventPoster.h"
#include "platform/x11/X11Keymap.h"
#include "platform/x11/XcbConnection.h"

namespace nuvek {

// Synthetic keys through XTest, as if typed: a key-down presses the event's modifiers, the key,
// and releases the modifiers again at once (the key press carries them), so no modifier is ever
// left down, also when a step fails; a key-up releases the key. Keys still down at the end are
// released.
//
// Command is Super, except in the key equivalents the program sends (paste, close), where it is
// Control, the primary modifier on Linux (Qt's too).
class X11KeyEventPoster final : public KeyEventPoster {
  public:
    // Nothing when the server cannot be reached or has no XTest.
    static std::unique_ptr<X11KeyEventPoster> connect(const std::string& displayName);
    X11KeyEventPoster(std::unique_ptr<XcbConnection> connection);
    ~X11KeyEventPoster() override;
    X11KeyEventPoster(const X11KeyEventPoster&) = delete;
    X11KeyEventPoster& operator=(const X11KeyEventPoster&) = delete;

    // Thread-safe.
    [[nodiscard]] bool post(const InputEvent& event) override;
    [[nodiscard]] bool postKeyEquivalent(const InputEvent& event) override;

  private:
    bool post(const InputEvent& event, bool keyEquivalent);
    xcb_keycode_t keycodeOf(std::uint32_t keysym) const;
    void fake(std::uint8_t type, xcb_keycode_t keycode);
    void followKeymapChanges();

    std::mutex lock_;  // guards everything below
    std::unique_ptr<XcbConnection> connection_;
    X11Keymap keymap_;
    std::vector<xcb_keycode_t> down_;  // keys pressed and not yet released
};

}  // namespace nuvek
