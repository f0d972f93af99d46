// Recording a rule's combination through the real listener: the combination pressed on the
// X server's keyboard becomes the rule's combination, and the rule is a global hot key again.

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include "AppModel.h"
#include "platform/x11/X11EventTapFactory.h"
#include "platform/x11/X11HotKeyCenter.h"
#include "support/ModelFixture.h"
#include "support/RealParts.h"
#include "support/x11/XvfbServer.h"
#include "x11/XTestKeyboard.h"

namespace nuvek::test {
namespace {

class RecordingOnX11Test : public ModelFixture {
  protected:
    void SetUp() override {
        if (!server.running()) NUVEK_SKIP_WITHOUT_REAL_PART(server.skipReason());
        user = XcbConnection::open(server.displayName());
        ASSERT_NE(user, nullptr);
    }

    // Turns the main queue until `done` holds; the listener hands its keys to it.
    bool serveUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            time.queue.runReady();
            if (hotKeyCenter) hotKeyCenter->dispatchEvents();
            static_cast<void>(time.queue.waitForReadyWork(std::chrono::milliseconds(20)));
        }
        return true;
    }

    XvfbServer server;
    std::unique_ptr<XcbConnection> user;
    std::shared_ptr<X11HotKeyCenter> hotKeyCenter;
};

TEST_F(RecordingOnX11Test, ACombinationPressedOnTheKeyboardBecomesTheRulesCombination) {
    const ShortcutItem rule =
        makeRule("录制", "K", {"control", "option"}, ShortcutAction::runShell, "true");
    hotKeyCenter = X11HotKeyCenter::connect(server.displayName(), time.queue);
    ASSERT_NE(hotKeyCenter, nullptr);
    AppModelEnvironment env = environment();
    env.hotKeyCenter = hotKeyCenter;
    env.eventTapFactory = std::make_shared<X11EventTapFactory>(server.displayName(), taps);
    AppModel model(std::move(env));
    model.items = std::vector<ShortcutItem>{rule};
    model.createHotkeyManager();
    model.reloadHotkeys();

    model.startRecording(rule.id);
    XTestKeyboard keyboard(*user);
    keyboard.type(XKB_KEY_l, {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L});
    ASSERT_TRUE(serveUntil([&] { return model.items->front().key == "L"; }))
        << *model.statusMessage;
    EXPECT_EQ(model.items->front().modifiers,
              (std::vector<std::string>{"control", "option", "shift"}));
    EXPECT_FALSE(model.isRecording(rule.id));

    // Registered again under the new combination: another client can no longer have it.
    serveUntil([] { return true; });
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        user->get(),
        xcb_grab_key_checked(user->get(), 1, user->root(), 4 | 8 | 1, keyboard.keycode(XKB_KEY_l),
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error_code, XCB_ACCESS);
}

}  // namespace
}  // namespace nuvek::test
