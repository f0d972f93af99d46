// Global hot keys on a real X server: grabs in every lock state, a grab another client holds,
// a released grab, and grabs made again after the keymap changed.

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <vector>

#include "platform/x11/X11HotKeyCenter.h"
#include "platform/x11/X11KeySymbols.h"
#include "support/VirtualTime.h"
#include "x11/XServerFixture.h"
#include "x11/XTestKeyboard.h"

namespace nuvek::test {
namespace {

constexpr std::uint32_t kKey = 40;  // Carbon "K"
constexpr std::uint32_t kControlOption = carbonmod::control | carbonmod::option;

class X11HotKeyCenterTest : public XServerFixture {
  protected:
    void SetUp() override {
        XServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        center = X11HotKeyCenter::connect(server.displayName(), time.queue);
        ASSERT_NE(center, nullptr);
        keyboard = std::make_unique<XTestKeyboard>(*user);
        const auto installed = center->installHandler([this](const HotKeyCenter::Event& event) {
            events.push_back(event);
            return HotKeyCenter::noErr;
        });
        ASSERT_EQ(installed.status, HotKeyCenter::noErr);
    }

    // Serves the center until `count` events arrived (or a short while, to show none came).
    bool serveUntilEvents(std::size_t count, double seconds = 10) {
        return serveUntil(
            center->fileDescriptor(),
            [this] {
                center->dispatchEvents();
                time.queue.runReady();
            },
            [&] { return events.size() >= count; }, seconds);
    }

    // Another client of the same server.
    std::unique_ptr<XcbConnection> otherClient() {
        return XcbConnection::open(server.displayName());
    }
    static bool grabKey(const XcbConnection& client, xcb_keycode_t keycode, std::uint16_t mods) {
        const XcbReply<xcb_generic_error_t> error(xcb_request_check(
            client.get(), xcb_grab_key_checked(client.get(), 1, client.root(), mods, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        return !error;
    }

    static HotKeyCenter::Event pressed(std::uint32_t id) {
        return {static_cast<std::uint32_t>(HotKeyCenter::EventKind::pressed),
                HotKeyCenter::HotKeyID{0x6e75766b, id}};
    }
    static HotKeyCenter::Event released(std::uint32_t id) {
        return {static_cast<std::uint32_t>(HotKeyCenter::EventKind::released),
                HotKeyCenter::HotKeyID{0x6e75766b, id}};
    }

    VirtualTime time;
    std::unique_ptr<X11HotKeyCenter> center;
    std::unique_ptr<XTestKeyboard> keyboard;
    std::vector<HotKeyCenter::Event> events;
};

TEST_F(X11HotKeyCenterTest, AGrabbedCombinationFiresInEveryLockStateAndOnlyWithItsModifiers) {
    const auto registration = center->registerHotKey(kKey, kControlOption, {0x6e75766b, 7});
    ASSERT_EQ(registration.status, HotKeyCenter::noErr);
    ASSERT_TRUE(registration.ref);

    keyboard->type(XKB_KEY_k, {XKB_KEY_Control_L, XKB_KEY_Alt_L});
    ASSERT_TRUE(serveUntilEvents(2));
    EXPECT_EQ(events, (std::vector{pressed(7), released(7)}));

    // Caps Lock, then Num Lock as well: the shortcut still fires.
    keyboard->type(XKB_KEY_Caps_Lock);
    keyboard->type(XKB_KEY_k, {XKB_KEY_Control_L, XKB_KEY_Alt_L});
    ASSERT_TRUE(serveUntilEvents(4));
    keyboard->type(XKB_KEY_Num_Lock);
    keyboard->type(XKB_KEY_k, {XKB_KEY_Control_L, XKB_KEY_Alt_L});
    ASSERT_TRUE(serveUntilEvents(6));
    keyboard->type(XKB_KEY_Caps_Lock);
    keyboard->type(XKB_KEY_k, {XKB_KEY_Control_L, XKB_KEY_Alt_L});
    ASSERT_TRUE(serveUntilEvents(8));
    keyboard->type(XKB_KEY_Num_Lock);

    // Another modifier more, or one less, is another combination.
    keyboard->type(XKB_KEY_k, {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L});
    keyboard->type(XKB_KEY_k, {XKB_KEY_Control_L});
    keyboard->type(XKB_KEY_j, {XKB_KEY_Control_L, XKB_KEY_Alt_L});
    EXPECT_FALSE(serveUntilEvents(9, 0.3));
    EXPECT_EQ(events.size(), 8u);

    // Unregistered: the key goes to whoever wants it, here another client's grab.
    EXPECT_EQ(center->unregisterHotKey(*registration.ref), HotKeyCenter::noErr);
    const auto other = otherClient();
    EXPECT_TRUE(grabKey(*other, keyboard->keycode(XKB_KEY_k), x11mod::control | x11mod::mod1));
}

TEST_F(X11HotKeyCenterTest, ACombinationAnotherClientHoldsIsRefusedAndLeavesNoHalfGrab) {
    const auto other = otherClient();
    const xcb_keycode_t k = keyboard->keycode(XKB_KEY_k);
    // The other client holds it with Caps Lock only: the lock-free grabs would succeed alone.
    ASSERT_TRUE(grabKey(*other, k, x11mod::control | x11mod::lock));

    const auto refused = center->registerHotKey(kKey, carbonmod::control, {0x6e75766b, 1});
    EXPECT_EQ(refused.status, HotKeyCenter::eventHotKeyExistsErr);
    EXPECT_FALSE(refused.ref);
    const auto third = otherClient();
    EXPECT_TRUE(grabKey(*third, k, x11mod::control)) << "a lock-free grab of ours stayed";

    // Our own second registration of one combination is refused too; a key without a keysym
    // is refused as an error.
    ASSERT_EQ(center->registerHotKey(kKey, carbonmod::shift, {0x6e75766b, 2}).status,
              HotKeyCenter::noErr);
    EXPECT_EQ(center->registerHotKey(kKey, carbonmod::shift, {0x6e75766b, 3}).status,
              HotKeyCenter::eventHotKeyExistsErr);
    EXPECT_EQ(center->registerHotKey(10, carbonmod::shift, {0x6e75766b, 4}).status,
              X11HotKeyCenter::paramErr);
}

TEST_F(X11HotKeyCenterTest, AKeymapChangeMovesTheGrabToTheKeysNewKeyCode) {
    std::vector<HotKeyCenter::HotKeyID> lost;
    center->setRegrabFailureHandler([&](HotKeyCenter::HotKeyID id) { lost.push_back(id); });
    ASSERT_EQ(center->registerHotKey(kKey, carbonmod::control, {0x6e75766b, 5}).status,
              HotKeyCenter::noErr);
    ASSERT_EQ(center->registerHotKey(38, carbonmod::control, {0x6e75766b, 6}).status,
              HotKeyCenter::noErr);  // "J"

    // "k" moves to the key that typed "j"; "j" is gone from the keymap.
    const xcb_keycode_t oldK = keyboard->keycode(XKB_KEY_k);
    const xcb_keycode_t oldJ = keyboard->keycode(XKB_KEY_j);
    const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        user->get(), xcb_get_keyboard_mapping(user->get(), oldJ, 1), nullptr));
    ASSERT_TRUE(mapping);
    const int perCode = mapping->keysyms_per_keycode;
    std::vector<xcb_keysym_t> kSyms(static_cast<std::size_t>(perCode), XKB_KEY_k);
    std::vector<xcb_keysym_t> noSyms(static_cast<std::size_t>(perCode), XKB_KEY_NoSymbol);
    xcb_change_keyboard_mapping(user->get(), 1, oldJ, static_cast<std::uint8_t>(perCode),
                                kSyms.data());
    xcb_change_keyboard_mapping(user->get(), 1, oldK, static_cast<std::uint8_t>(perCode),
                                noSyms.data());
    user->sync();
    ASSERT_TRUE(serveUntil(
        center->fileDescriptor(), [this] { center->dispatchEvents(); },
        [&] { return !lost.empty(); }));
    EXPECT_EQ(lost, (std::vector{HotKeyCenter::HotKeyID{0x6e75766b, 6}}));

    keyboard = std::make_unique<XTestKeyboard>(*user);
    ASSERT_EQ(keyboard->keycode(XKB_KEY_k), oldJ);
    keyboard->type(XKB_KEY_k, {XKB_KEY_Control_L});
    ASSERT_TRUE(serveUntilEvents(2));
    EXPECT_EQ(events, (std::vector{pressed(5), released(5)}));
}

}  // namespace
}  // namespace nuvek::test
