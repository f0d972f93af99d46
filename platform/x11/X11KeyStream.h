#pragma once

#include <xkbcommon/xkbcommon.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/InputEvent.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/x11/XcbConnection.h"

namespace nuvek {

// The keyboard as raw key events tell it: one connection selecting XInput 2 raw key presses and
// releases on the root window, and the keymap state those keys drive (modifiers, Caps Lock, the
// text a key types). One thread reads it.
class X11KeyStream {
  public:
    // Nothing without a server, XInput 2.2 or the XKB extension.
    static std::unique_ptr<X11KeyStream> open(const std::string& displayName);
    ~X11KeyStream();
    X11KeyStream(const X11KeyStream&) = delete;
    X11KeyStream& operator=(const X11KeyStream&) = delete;

    int fileDescriptor() const { return connection_->fileDescriptor(); }
    // Readable after another thread's round trip (postBackSpace, grabCombination): waiting for
    // its reply, xcb reads the socket and keeps the events that came meanwhile, which leaves the
    // socket quiet with keys queued. The reader polls both; readQueuedWake() clears it, before
    // the reader takes what is queued.
    int queuedEventsDescriptor() const { return queuedWake_.get(); }
    void readQueuedWake();
    bool hasError() const { return connection_->hasError(); }
    // A raw key as the engines read it, with the server's key code it came from.
    struct Key {
        InputEvent event;
        std::uint32_t keycode = 0;
    };
    // The next key xcb holds, converted; nothing when none is queued. A keymap change is taken
    // in here and skipped.
    std::optional<Key> next();
    // Converts one raw key press or release of the server's key code.
    InputEvent convert(std::uint32_t keycode, bool press);
    // Takes back a character the focused window typed: BackSpace, pressed and released. Its
    // own raw events are not handed out again. Thread-safe.
    void postBackSpace();
    // Grabs the key with these modifiers (in every lock state) from now on, so that the focused
    // window no longer gets it; raw events still come. Once per combination; a combination
    // another client holds stays theirs. Thread-safe.
    void grabCombination(std::uint32_t keycode, std::uint16_t modifiers);

    X11KeyStream(std::unique_ptr<XcbConnection> connection, std::uint8_t xinputOpcode,
                 std::uint8_t xkbEventBase, std::int32_t deviceID);

  private:
    bool loadKeymap();
    std::uint64_t flags() const;

    std::unique_ptr<XcbConnection> connection_;
    std::uint8_t xinputOpcode_;
    std::uint8_t xkbEventBase_;  // keymap changes come as XKB events
    std::int32_t deviceID_;
    std::unique_ptr<xkb_context, void (*)(xkb_context*)> context_;
    std::unique_ptr<xkb_keymap, void (*)(xkb_keymap*)> keymap_;
    std::unique_ptr<xkb_state, void (*)(xkb_state*)> state_;
    std::vector<bool> down_;  // by key code: held, so that a second press is a repeat
    xkb_mod_index_t shift_ = 0, lock_ = 0, control_ = 0, alt_ = 0, logo_ = 0;
    std::atomic<std::uint16_t> numLockMask_ = 0;  // the real modifier Num Lock sits on
    std::atomic<xkb_keycode_t> backSpace_ = 0;
    std::atomic<int> ownBackSpaceEvents_ = 0;  // raw events of our BackSpaces still to come
    std::mutex grabbedLock_;                   // guards grabbed_
    std::set<std::uint32_t> grabbed_;          // key code << 16 | modifiers
    FileDescriptor queuedWake_;                // an eventfd, see queuedEventsDescriptor()

    // The round trip of another thread than the reader's, then the reader's wake-up.
    void syncAndWakeReader();
};

}  // namespace nuvek
