/*
 * Plays key-downs and key-ups into the X server through XTest. A post takes the lock, catches up
 * with keymap changes, maps the Carbon key to a keysym and then to a key code, and sends the fake
 * keys, ending with a sync. down_ remembers the keys left pressed between a key-down and its
 * key-up, so that the destructor can release them.
 */
#include "platform/x11/X11KeyEventPoster.h"

#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

#include "platform/x11/X11KeySymbols.h"

namespace nuvek {
namespace {

// The modifier keys a key-down holds, in the order they go down.
std::vector<std::uint32_t> modifierKeysyms(const InputEvent& event, bool keyEquivalent) {
    std::uint64_t flags = event.flags & (quartzflag::control | quartzflag::option |
                                         quartzflag::shift | quartzflag::command);
    if (keyEquivalent && (flags & quartzflag::command) != 0) {
        // Command+Shift+V goes out as Control+Shift+V; with Control held too, the two merge into
        // one press.
        flags = (flags & ~quartzflag::command) | quartzflag::control;
    }
    std::vector<std::uint32_t> keysyms;
    if (flags & quartzflag::control) keysyms.push_back(XKB_KEY_Control_L);
    if (flags & quartzflag::option) keysyms.push_back(XKB_KEY_Alt_L);
    if (flags & quartzflag::shift) keysyms.push_back(XKB_KEY_Shift_L);
    if (flags & quartzflag::command) keysyms.push_back(XKB_KEY_Super_L);
    return keysyms;
}

}  // namespace

std::unique_ptr<X11KeyEventPoster> X11KeyEventPoster::connect(const std::string& displayName) {
    auto connection = XcbConnection::open(displayName);
    if (!connection) return nullptr;
    const XcbReply<xcb_test_get_version_reply_t> version(xcb_test_get_version_reply(
        connection->get(), xcb_test_get_version(connection->get(), 2, 2), nullptr));
    // There is no reply when the server lacks XTest.
    if (!version) return nullptr;
    return std::make_unique<X11KeyEventPoster>(std::move(connection));
}

X11KeyEventPoster::X11KeyEventPoster(std::unique_ptr<XcbConnection> connection)
    : connection_(std::move(connection)), keymap_(connection_->get()) {}

X11KeyEventPoster::~X11KeyEventPoster() {
    for (const xcb_keycode_t keycode : down_) fake(XCB_KEY_RELEASE, keycode);
    connection_->sync();
}

bool X11KeyEventPoster::post(const InputEvent& event) {
    return post(event, false);
}

bool X11KeyEventPoster::postKeyEquivalent(const InputEvent& event) {
    return post(event, true);
}

bool X11KeyEventPoster::post(const InputEvent& event, bool keyEquivalent) {
    std::lock_guard guard(lock_);
    if (event.type != EventType::keyDown && event.type != EventType::keyUp) return false;
    // Tested before the cast: -1, which X11KeyStream gives a key outside the table, would become
    // 4294967295.
    if (event.keyCode < 0 || event.keyCode > 0xffff) return false;
    followKeymapChanges();
    const auto keysym = keysymForCarbonKeyCode(static_cast<std::uint32_t>(event.keyCode));
    const xcb_keycode_t key = keysym ? keycodeOf(*keysym) : 0;
    // Zero stands for no key code, as X key codes begin at 8.
    if (key == 0) return false;

    if (event.type == EventType::keyUp) {
        // Released even when its key-down failed: a key the user holds is not ours to keep down.
        std::erase(down_, key);
        fake(XCB_KEY_RELEASE, key);
        connection_->sync();
        return true;
    }
    std::vector<xcb_keycode_t> held;
    bool complete = true;
    for (const std::uint32_t modifier : modifierKeysyms(event, keyEquivalent)) {
        const xcb_keycode_t code = keycodeOf(modifier);
        // The key itself is then not pressed: Control+V without its Control would type a plain v.
        // The modifiers pressed so far still go up below.
        if (code == 0) {
            complete = false;
            break;
        }
        fake(XCB_KEY_PRESS, code);
        held.push_back(code);
    }
    if (complete) {
        fake(XCB_KEY_PRESS, key);
        if (std::find(down_.begin(), down_.end(), key) == down_.end()) down_.push_back(key);
    }
    // Released in reverse, last pressed first, also when the loop above stopped early.
    for (auto code = held.rbegin(); code != held.rend(); ++code) fake(XCB_KEY_RELEASE, *code);
    connection_->sync();
    return complete;
}

xcb_keycode_t X11KeyEventPoster::keycodeOf(std::uint32_t keysym) const {
    const auto codes = keymap_.keycodes(keysym);
    return codes.empty() ? 0 : codes.front();
}

void X11KeyEventPoster::fake(std::uint8_t type, xcb_keycode_t keycode) {
    // Only queued here; the callers' sync() sends it. XCB_CURRENT_TIME asks for no delay, and the
    // root and coordinates count for pointer motion alone.
    xcb_test_fake_input(connection_->get(), type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void X11KeyEventPoster::followKeymapChanges() {
    // The server sends core mapping notices to every client unasked. Events of other kinds are
    // read and freed.
    while (xcb_generic_event_t* next = xcb_poll_for_event(connection_->get())) {
        const XcbReply<xcb_generic_event_t> event(next);
        if ((event->response_type & 0x7f) == XCB_MAPPING_NOTIFY) {
            keymap_.refresh(reinterpret_cast<xcb_mapping_notify_event_t*>(event.get()));
        }
    }
}

}  // namespace nuvek
