// The real program on a private X server with openbox: a window-preset rule's hot key places
// the front client's window, through the program's own X11 windows.

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "WindowDesktopFixture.h"
#include "x11/ProgramOnX11.h"
#include "x11/XTestKeyboard.h"

namespace nuvek::test {
namespace {

using ProgramWindowsOnX11 = WindowDesktopFixture;

TEST_F(ProgramWindowsOnX11, APresetRulesHotKeyPlacesTheFrontClientsWindow) {
    if (!std::filesystem::exists(ProgramOnX11::programPath())) {
        GTEST_SKIP() << "nuvek-hotkeys is not built at " << ProgramOnX11::programPath();
    }
    // The preset goes to whichever window is in front when the hot key arrives, so the client has
    // to be active before any key is typed.
    const auto client = startClient("Target", {"Target"});
    const xcb_window_t window = client->windows()[0];
    ASSERT_TRUE(settles([&] { return isActive(window); }));

    // Declared before the program, so the folder is destroyed after it.
    TemporaryFolder home;
    ProgramOnX11 program(home, display());
    program.writeRules(
        "[" + ruleJson("left", "L", "control option shift", "windowPreset", "leftHalf") + ", " +
        ruleJson("right", "R", "control option shift", "windowPreset", "rightHalf") + "]");
    ASSERT_TRUE(program.start()) << program.eventsLog();
    const auto user = XcbConnection::open(display());
    ASSERT_NE(user, nullptr);
    XTestKeyboard keyboard(*user);

    keyboard.type(XKB_KEY_l, {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L});
    EXPECT_TRUE(program.waitFor([&] {
        // The expected halves belong to a screen 1024 wide and 768 high: 1024 / 2 = 512, so the
        // left half starts at x 0 and the right half at x 512. The comparison is exact, and a
        // frame that cannot be read compares unequal, which only keeps the wait going.
        return clients->frame(window) == WindowRect{0, 0, 512, 768};
    })) << program.eventsLog();
    keyboard.type(XKB_KEY_r, {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L});
    EXPECT_TRUE(program.waitFor([&] {
        return clients->frame(window) == WindowRect{512, 0, 512, 768};
    })) << program.eventsLog();
}

}  // namespace
}  // namespace nuvek::test
