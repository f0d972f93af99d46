/*
 * Turns key grabs on the X root window into hot key events for installed handlers. A registration
 * maps the Carbon key to a keysym, grabs every key code the keymap lists for it, and is kept in
 * grabs_ under a reference number. dispatchEvents() matches a press against grabs_, notes it in
 * pressed_, and pairs the later release through that note. Keymap changes arrive on the same
 * connection and make all grabs anew from the stored keysyms. Waiting for the server may pull
 * events into xcb's queue, so registering and unregistering schedule another dispatch.
 */
#include "platform/x11/X11HotKeyCenter.h"

#include <algorithm>
#include <utility>

#include "platform/x11/X11KeySymbols.h"
#include "platform/x11/XkbKeymapEvents.h"

namespace nuvek {
std::unique_ptr<X11HotKeyCenter> X11HotKeyCenter::connect(const std::string& displayName,
                                                          MainQueue& mainQueue) {
    auto connection = XcbConnection::open(displayName);
    if (!connection) return nullptr;
    return std::make_unique<X11HotKeyCenter>(std::move(connection), mainQueue);
}

X11HotKeyCenter::X11HotKeyCenter(std::unique_ptr<XcbConnection> connection, MainQueue& mainQueue)
    : connection_(std::move(connection)), mainQueue_(mainQueue), keymap_(connection_->get()) {
    xkbEventBase_ = selectXkbKeymapEvents(connection_->get());
}

X11HotKeyCenter::~X11HotKeyCenter() {
    for (auto& [ref, held] : grabs_) ungrab(held);
    // The releases are only queued until this round trip sends them.
    connection_->sync();
}

void X11HotKeyCenter::setRegrabFailureHandler(std::function<void(HotKeyID)> handler) {
    onRegrabFailure_ = std::move(handler);
}

HotKeyCenter::HandlerInstallation X11HotKeyCenter::installHandler(Handler handler) {
    // Handlers and hot keys draw from one counter, so no number is used in both maps.
    const std::uint64_t ref = nextRef_++;
    handlers_.emplace(ref, std::move(handler));
    return {noErr, HandlerRef{ref}};
}

HotKeyCenter::Status X11HotKeyCenter::removeHandler(HandlerRef ref) {
    return handlers_.erase(ref.value) > 0 ? noErr : paramErr;
}

HotKeyCenter::Registration X11HotKeyCenter::registerHotKey(std::uint32_t keyCode,
                                                           std::uint32_t modifiers, HotKeyID id) {
    const auto keysym = keysymForCarbonKeyCode(keyCode);
    if (!keysym) return {paramErr, std::nullopt};
    Grab wanted{*keysym, x11ModifiersFromCarbon(modifiers), id, {}};
    // One client's second grab of a combination would silently replace its first.
    const bool taken = std::any_of(grabs_.begin(), grabs_.end(), [&](const auto& entry) {
        // A registration whose grab was lost still counts as taking its combination.
        return entry.second.keysym == wanted.keysym && entry.second.modifiers == wanted.modifiers;
    });
    if (taken) return {eventHotKeyExistsErr, std::nullopt};
    const Status status = grab(wanted);
    // Before the status test, because a refused grab has waited for replies too.
    dispatchSoon();
    if (status != noErr) return {status, std::nullopt};
    const std::uint64_t ref = nextRef_++;
    grabs_.emplace(ref, std::move(wanted));
    return {noErr, HotKeyRef{ref}};
}

HotKeyCenter::Status X11HotKeyCenter::unregisterHotKey(HotKeyRef ref) {
    const auto found = grabs_.find(ref.value);
    if (found == grabs_.end()) return paramErr;
    ungrab(found->second);
    grabs_.erase(found);
    // A key still down no longer has a registration: its release will find nothing and deliver
    // nothing.
    std::erase_if(pressed_, [&](const auto& entry) { return entry.second == ref.value; });
    connection_->sync();
    // As after a registration: the round trip may have left events in xcb's queue.
    dispatchSoon();
    return noErr;
}

std::vector<std::uint16_t> X11HotKeyCenter::lockStates() const {
    const std::uint16_t numLock = keymap_.numLockMask();
    // Without a Num Lock modifier of its own the four states collapse into two; listing all four
    // would repeat every grab.
    if (numLock == 0 || numLock == x11mod::lock) return {0, x11mod::lock};
    return {0, x11mod::lock, numLock, static_cast<std::uint16_t>(x11mod::lock | numLock)};
}

HotKeyCenter::Status X11HotKeyCenter::grab(Grab& grab) {
    grab.keycodes = keymap_.keycodes(grab.keysym);
    if (grab.keycodes.empty()) return paramErr;
    xcb_connection_t* connection = connection_->get();
    // All requests are issued before the first reply is awaited, so two key codes in four lock
    // states cost eight requests but not eight waits.
    std::vector<xcb_void_cookie_t> cookies;
    for (const xcb_keycode_t keycode : grab.keycodes) {
        for (const std::uint16_t locks : lockStates()) {
            cookies.push_back(
                xcb_grab_key_checked(connection, /*owner_events=*/1, connection_->root(),
                                     static_cast<std::uint16_t>(grab.modifiers | locks), keycode,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    bool refused = false;
    bool failed = false;
    // Every cookie is checked, even after a refusal. An access error means another client holds
    // the combination, and it outranks other errors in the result.
    for (const xcb_void_cookie_t cookie : cookies) {
        if (const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection, cookie));
            error) {
            (error->error_code == XCB_ACCESS ? refused : failed) = true;
        }
    }
    if (!refused && !failed) return noErr;
    // Half a grab would fire in some lock states only: none of it stays, and the server has let
    // go of it when the refusal is returned.
    ungrab(grab);
    connection_->sync();
    return refused ? eventHotKeyExistsErr : paramErr;
}

void X11HotKeyCenter::ungrab(Grab& grab) {
    for (const xcb_keycode_t keycode : grab.keycodes) {
        for (const std::uint16_t locks : lockStates()) {
            xcb_ungrab_key(connection_->get(), keycode, connection_->root(),
                           static_cast<std::uint16_t>(grab.modifiers | locks));
        }
    }
    // Empty marks the grab as not held, which regrabAll() reads and which makes a second release
    // do nothing.
    grab.keycodes.clear();
}

void X11HotKeyCenter::regrabAll() {
    // All released first: two keys may have traded key codes, and releasing one after the
    // other's new grab would release that.
    std::vector<bool> wasHeld;
    for (auto& [ref, held] : grabs_) {
        wasHeld.push_back(!held.keycodes.empty());
        ungrab(held);
    }
    std::vector<HotKeyID> lost;
    // Both loops walk grabs_ in key order with nothing added or removed between them, so index
    // finds the same registration in wasHeld.
    std::size_t index = 0;
    for (auto& [ref, held] : grabs_) {
        // A grab lost earlier is tried again, and reported only when it is lost.
        if (grab(held) != noErr && wasHeld[index]) lost.push_back(held.id);
        ++index;
    }
    // The noted key codes may now stand for other keys, so the release of a key held across the
    // change is not delivered.
    pressed_.clear();
    xcb_flush(connection_->get());
    if (!onRegrabFailure_) return;
    // Runs after the loops over grabs_, as the handler may unregister what it is told of.
    for (const HotKeyID& id : lost) onRegrabFailure_(id);
}

void X11HotKeyCenter::dispatchEvents() {
    while (xcb_generic_event_t* next = xcb_poll_for_event(connection_->get())) {
        const XcbReply<xcb_generic_event_t> event(next);
        // The top bit only tells that another client sent the event.
        switch (event->response_type & 0x7f) {
            case XCB_KEY_PRESS: {
                const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
                const auto modifiers = static_cast<std::uint16_t>(key->state & x11mod::combination);
                for (const auto& [ref, held] : grabs_) {
                    if (held.modifiers != modifiers ||
                        std::find(held.keycodes.begin(), held.keycodes.end(), key->detail) ==
                            held.keycodes.end()) {
                        continue;
                    }
                    pressed_[key->detail] = ref;
                    deliver(EventKind::pressed, held.id);
                    // A handler run by deliver() may have erased this entry, so the loop must not
                    // step on from it.
                    break;
                }
                break;
            }
            case XCB_KEY_RELEASE: {
                // Matched by key alone: the modifiers may have gone up first.
                const auto* key = reinterpret_cast<const xcb_key_release_event_t*>(event.get());
                const auto found = pressed_.find(key->detail);
                if (found == pressed_.end()) break;
                const auto held = grabs_.find(found->second);
                pressed_.erase(found);
                if (held != grabs_.end()) deliver(EventKind::released, held->second.id);
                break;
            }
            case XCB_MAPPING_NOTIFY: {
                auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event.get());
                // Concerns mouse buttons only; key codes stay.
                if (mapping->request == XCB_MAPPING_POINTER) break;
                keymap_.refresh(mapping);
                regrabAll();
                break;
            }
            default:
                if (xkbEventBase_ && isXkbKeymapChange(*event, *xkbEventBase_)) {
                    keymap_.reload();
                    regrabAll();
                }
                break;
        }
    }
}

void X11HotKeyCenter::deliver(EventKind kind, HotKeyID id) {
    const Event event{static_cast<std::uint32_t>(kind), id};
    // A handler may install or remove handlers.
    std::vector<Handler> handlers;
    handlers.reserve(handlers_.size());
    for (const auto& [ref, handler] : handlers_) handlers.push_back(handler);
    // A handler removed by an earlier one during this event is still called, from its copy.
    for (const Handler& handler : handlers) static_cast<void>(handler(event));
}

void X11HotKeyCenter::dispatchSoon() {
    // The task holds only a weak reference to self_, which dies with the center, so a task left in
    // the queue does nothing afterwards.
    mainQueue_.async([weak = std::weak_ptr<X11HotKeyCenter*>(self_)] {
        if (const auto self = weak.lock()) (*self)->dispatchEvents();
    });
}

}  // namespace nuvek
