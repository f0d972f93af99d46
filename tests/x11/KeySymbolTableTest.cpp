// The key vocabulary against a real server's default keymap: every key a rule can name, and the
// modifier keys listening and posting need, reaches a key code and reads back as the same key.

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/x11/X11KeySymbols.h"
#include "platform/x11/X11Keymap.h"
#include "rules/HotkeyText.h"
#include "x11/XServerFixture.h"

namespace nuvek::test {
namespace {

class KeySymbolTableTest : public XServerFixture {};

TEST_F(KeySymbolTableTest, EveryKeyRoundTripsThroughKeysymAndKeyCode) {
    const X11Keymap keymap(user->get());
    ASSERT_EQ(keyTable().size(), 67u);
    for (const auto& [name, code] : keyTable()) {
        const auto keysym = keysymForCarbonKeyCode(code);
        ASSERT_TRUE(keysym) << name;
        const auto keycodes = keymap.keycodes(*keysym);
        ASSERT_FALSE(keycodes.empty()) << name;
        EXPECT_EQ(keymap.keysymAt(keycodes.front()), *keysym) << name;
        EXPECT_EQ(carbonKeyCodeForKeysym(keymap.keysymAt(keycodes.front())), code) << name;
    }
    // Delete and the modifier keys: no rule names them, the listener and the poster need them.
    for (const std::uint32_t code : {51u, 55u, 56u, 57u, 58u, 59u}) {
        const auto keysym = keysymForCarbonKeyCode(code);
        ASSERT_TRUE(keysym) << code;
        const auto keycodes = keymap.keycodes(*keysym);
        ASSERT_FALSE(keycodes.empty()) << code;
        EXPECT_EQ(carbonKeyCodeForKeysym(keymap.keysymAt(keycodes.front())), code) << code;
    }
}

TEST_F(KeySymbolTableTest, ModifiersMapToTheServersModifierBits) {
    const X11Keymap keymap(user->get());
    EXPECT_EQ(keymap.modifierMaskOf(XKB_KEY_Control_L), x11mod::control);
    EXPECT_EQ(keymap.modifierMaskOf(XKB_KEY_Alt_L), x11mod::mod1);
    EXPECT_EQ(keymap.modifierMaskOf(XKB_KEY_Shift_L), x11mod::shift);
    EXPECT_EQ(keymap.modifierMaskOf(XKB_KEY_Super_L), x11mod::mod4);
    EXPECT_NE(keymap.numLockMask(), 0);
    EXPECT_EQ(
        x11ModifiersFromCarbon(kCarbonControl | kCarbonOption | kCarbonShift | kCarbonCommand),
        x11mod::combination);
    EXPECT_EQ(x11ModifiersFromQuartz(kQuartzCommand | kQuartzCapsLock), x11mod::mod4);
    // Letters arrive upper-case from some keymaps; Meta stands for Alt.
    EXPECT_EQ(carbonKeyCodeForKeysym(XKB_KEY_K), 40u);
    EXPECT_EQ(carbonKeyCodeForKeysym(XKB_KEY_Meta_L), 58u);
    EXPECT_EQ(carbonKeyCodeForKeysym(XKB_KEY_Num_Lock), std::nullopt);
}

}  // namespace
}  // namespace nuvek::test
