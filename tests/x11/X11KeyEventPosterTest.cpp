// Synthetic keys reach the focused window of a real X server as the right key events, and no
// key is left down, also when a combination cannot be made.

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

#include "platform/x11/X11KeyEventPoster.h"
#include "platform/x11/X11KeySymbols.h"
#include "x11/KeyRecordingClient.h"
#include "x11/XServerFixture.h"

namespace nuvek::test {
namespace {

class X11KeyEventPosterTest : public XServerFixture {
  protected:
    // The key up is sent even when the key down failed: both results are stored before they are
    // combined, so no short circuit skips the second send. One event object serves for both with
    // just its type changed, which keeps key code and flags equal for press and release.
    bool post(std::int64_t keyCode, std::uint64_t flags, bool keyEquivalent = false) {
        InputEvent event = InputEvent::keyboard(EventType::keyDown, keyCode, flags);
        const auto send = [&] {
            return keyEquivalent ? poster->postKeyEquivalent(event) : poster->post(event);
        };
        const bool down = send();
        event.type = EventType::keyUp;
        const bool up = send();
        return down && up;
    }
    // The server's reply holds one bit per key code, so its bytes are all zero when no key is
    // held. A missing reply gives false, so a failed query cannot pass for an idle keyboard.
    bool noKeyIsDown() {
        const XcbReply<xcb_query_keymap_reply_t> keys(
            xcb_query_keymap_reply(user->get(), xcb_query_keymap(user->get()), nullptr));
        return keys && std::all_of(std::begin(keys->keys), std::end(keys->keys),
                                   [](std::uint8_t bits) { return bits == 0; });
    }

    // Connected inside the tests and not in a SetUp, because one test has to change the keymap
    // before the poster connects.
    std::unique_ptr<X11KeyEventPoster> poster;
};

TEST_F(X11KeyEventPosterTest, CombinationsArriveWithTheirModifiersAndTheKeyEquivalentsUseControl) {
    KeyRecordingClient client(server.displayName());
    poster = X11KeyEventPoster::connect(server.displayName());
    ASSERT_NE(poster, nullptr);
    using Key = KeyRecordingClient::Key;
    // The expected press is compared whole: press flag, keysym and modifier state. Key code 9 with
    // Command shows both routes: Control in the state as a key equivalent, mod4 through a plain
    // post.
    struct Case {
        const char* what;
        std::int64_t keyCode;
        std::uint64_t flags;
        bool keyEquivalent;
        Key press;
    };
    const Case cases[] = {
        {"⌘ W: close", 13, quartzflag::command, true, {true, XKB_KEY_w, x11mod::control}},
        {"⌘ V: paste", 9, quartzflag::command, true, {true, XKB_KEY_v, x11mod::control}},
        {"⌘ V recorded by a person",
         9,
         quartzflag::command,
         false,
         {true, XKB_KEY_v, x11mod::mod4}},
        {"⌘ ⇧ V keeps Super",
         9,
         quartzflag::command | quartzflag::shift,
         false,
         {true, XKB_KEY_v, x11mod::mod4 | x11mod::shift}},
        {"⌃ ⌥ K",
         40,
         quartzflag::control | quartzflag::option,
         false,
         {true, XKB_KEY_k, x11mod::control | x11mod::mod1}},
        {"⌘ Tab", 48, quartzflag::command, false, {true, XKB_KEY_Tab, x11mod::mod4}},
        {"F5, Caps Lock ignored", 96, quartzflag::capsLock, false, {true, XKB_KEY_F5, 0}},
    };
    for (const Case& c : cases) {
        client.keys.clear();
        EXPECT_TRUE(post(c.keyCode, c.flags, c.keyEquivalent)) << c.what;
        // The modifiers go down and up around the key press; the key press carries them.
        ASSERT_TRUE(client.receive(1)) << c.what;
        // Collects what follows the first event, the key's release included. The count is far
        // above what one case sends, so the short time ends the wait and the result is not
        // checked.
        client.receive(1000, 0.05);
        // Searched by keysym, because the presses of the modifiers themselves are recorded ahead
        // of the key.
        const auto press = std::find_if(client.keys.begin(), client.keys.end(), [&](const Key& k) {
            return k.press && k.keysym == c.press.keysym;
        });
        ASSERT_NE(press, client.keys.end()) << c.what;
        EXPECT_EQ(*press, c.press) << c.what;
        EXPECT_TRUE(std::any_of(client.keys.begin(), client.keys.end(), [&](const Key& k) {
            return !k.press && k.keysym == c.press.keysym;
        })) << c.what;
        EXPECT_TRUE(noKeyIsDown()) << c.what;
    }
    // A key outside the table is refused before anything is pressed.
    EXPECT_FALSE(poster->post(InputEvent::keyboard(EventType::keyDown, 10, 0)));
}

TEST_F(X11KeyEventPosterTest, AModifierTheKeymapLacksFailsThePostAndLeavesNothingDown) {
    // No Super on the keyboard any more.
    XTestKeyboard keyboard(*user);
    // X key codes run from 8 to 255, so 248 codes from 8 on cover the whole keyboard.
    const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        user->get(), xcb_get_keyboard_mapping(user->get(), 8, 248), nullptr));
    ASSERT_TRUE(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // The reply is one flat list with perCode keysyms for each key code. It is edited in place, so
    // the reply has to stay alive until the changed list has been sent back.
    for (int i = 0; i < 248 * perCode; ++i) {
        if (syms[i] == XKB_KEY_Super_L || syms[i] == XKB_KEY_Super_R) syms[i] = XKB_KEY_NoSymbol;
    }
    xcb_change_keyboard_mapping(user->get(), 248, 8, static_cast<std::uint8_t>(perCode), syms);
    user->sync();

    KeyRecordingClient client(server.displayName());
    poster = X11KeyEventPoster::connect(server.displayName());
    ASSERT_NE(poster, nullptr);
    // Control went down before Super turned out missing: it is up again, and "k" never came.
    EXPECT_FALSE(post(40, quartzflag::control | quartzflag::command));
    EXPECT_TRUE(noKeyIsDown());
    // Control alone still works on the same poster. The client listened during the failed post
    // too, so the single "k" press counted below also shows that the failed one sent none.
    EXPECT_TRUE(post(40, quartzflag::control));
    ASSERT_TRUE(client.receive(1));
    client.receive(1000, 0.05);
    const auto kPresses = std::count_if(client.keys.begin(), client.keys.end(), [](const auto& k) {
        return k.press && k.keysym == XKB_KEY_k;
    });
    EXPECT_EQ(kPresses, 1);
    EXPECT_TRUE(noKeyIsDown());
}

}  // namespace
}  // namespace nuvek::test
