#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/HotKeyCenter.h"
#include "platform/MainQueue.h"
#include "platform/x11/X11Keymap.h"
#include "platform/x11/XcbConnection.h"

namespace nuvek {

// Global hot keys on an X server: each registration is a passive grab of its key on the root
// window, once for every lock state (none, Caps Lock, Num Lock, both), so that a lit Caps Lock
// never stops a shortcut. A grab another client holds is refused (eventHotKeyExistsErr), as a
// taken Carbon hot key is, so that the engine serves the rule another way.
//
// Main thread only. The owner watches fileDescriptor() on its event loop and calls
// dispatchEvents() when it is readable; presses and releases reach the handlers from there.
class X11HotKeyCenter final : public HotKeyCenter {
  public:
    // A registration the server holds no key for, or an error other than a taken grab.
    static constexpr Status paramErr = -50;

    // Nothing when the server cannot be reached.
    static std::unique_ptr<X11HotKeyCenter> connect(const std::string& displayName,
                                                    MainQueue& mainQueue);
    X11HotKeyCenter(std::unique_ptr<XcbConnection> connection, MainQueue& mainQueue);
    ~X11HotKeyCenter() override;
    X11HotKeyCenter(const X11HotKeyCenter&) = delete;
    X11HotKeyCenter& operator=(const X11HotKeyCenter&) = delete;

    int fileDescriptor() const { return connection_->fileDescriptor(); }
    // Handles every event the connection holds: presses and releases of grabbed keys, and
    // keymap changes, after which every grab is made again on the new key codes.
    void dispatchEvents();
    // Called on the main thread for each hot key whose grab could not be made again after a
    // keymap change; the registration stays, without a grab, until it is unregistered.
    void setRegrabFailureHandler(std::function<void(HotKeyID)> handler);

    HandlerInstallation installHandler(Handler handler) override;
    [[nodiscard]] Status removeHandler(HandlerRef ref) override;
    Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                HotKeyID id) override;
    [[nodiscard]] Status unregisterHotKey(HotKeyRef ref) override;

  private:
    struct Grab {
        std::uint32_t keysym = 0;
        std::uint16_t modifiers = 0;
        HotKeyID id;
        std::vector<xcb_keycode_t> keycodes;  // empty while the grab is not held
    };

    std::vector<std::uint16_t> lockStates() const;
    Status grab(Grab& grab);
    void ungrab(Grab& grab);
    void regrabAll();
    void deliver(EventKind kind, HotKeyID id);
    // Replies are awaited on this connection: events read meanwhile wait in xcb's queue, where
    // the descriptor no longer shows them, so they are handled on the next turn.
    void dispatchSoon();

    std::unique_ptr<XcbConnection> connection_;
    MainQueue& mainQueue_;
    X11Keymap keymap_;
    std::map<std::uint64_t, Handler> handlers_;
    std::map<std::uint64_t, Grab> grabs_;
    std::map<xcb_keycode_t, std::uint64_t> pressed_;  // key code → the registration it pressed
    std::optional<std::uint8_t> xkbEventBase_;        // keymap changes come as XKB events
    std::uint64_t nextRef_ = 1;
    std::function<void(HotKeyID)> onRegrabFailure_;
    std::shared_ptr<X11HotKeyCenter*> self_ = std::make_shared<X11HotKeyCenter*>(this);
};

}  // namespace nuvek
