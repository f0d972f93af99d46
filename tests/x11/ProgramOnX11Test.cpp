// The real program on a private X server: its rules are global hot keys (also with Caps Lock
// on), a combination another client holds falls back to listening, and the keys it sends reach
// the focused window as the right key events.

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/x11/X11KeySymbols.h"
#include "x11/KeyRecordingClient.h"
#include "x11/ProgramOnX11.h"
#include "x11/XServerFixture.h"

namespace nuvek::test {
namespace {

class ProgramOnX11Test : public XServerFixture {
  protected:
    void SetUp() override {
        XServerFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!std::filesystem::exists(ProgramOnX11::programPath())) {
            GTEST_SKIP() << "nuvek-hotkeys is not built at " << ProgramOnX11::programPath();
        }
        program = std::make_unique<ProgramOnX11>(folder, server.displayName());
        keyboard = std::make_unique<XTestKeyboard>(*user);
    }

    std::string shellWriting(const std::string& name) const {
        return "echo pressed >> '" + (folder.path() / name).string() + "'";
    }
    std::size_t linesOf(const std::string& name) const {
        const auto path = folder.path() / name;
        if (!std::filesystem::exists(path)) return 0;
        const std::string text = readTextFile(path);
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    TemporaryFolder folder;
    std::unique_ptr<ProgramOnX11> program;
    std::unique_ptr<XTestKeyboard> keyboard;
};

TEST_F(ProgramOnX11Test, ARulesCombinationRunsItsCommandAlsoWithCapsLockOnOrWhenTaken) {
    // Another client holds ⌃⌥⇧J before the program starts: that rule is served by listening.
    const auto other = XcbConnection::open(server.displayName());
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        other->get(), xcb_grab_key_checked(other->get(), 1, other->root(),
                                           x11mod::control | x11mod::mod1 | x11mod::shift,
                                           keyboard->keycode(XKB_KEY_j), XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC)));
    ASSERT_FALSE(error);
    program->writeRules(
        "[" + ruleJson("grabbed", "K", "control option shift", "runShell", shellWriting("k.txt")) +
        ", " + ruleJson("taken", "J", "control option shift", "runShell", shellWriting("j.txt")) +
        "]");
    ASSERT_TRUE(program->start(" hotkey_eventtap_started ")) << program->eventsLog();
    EXPECT_TRUE(program->waitFor([&] {
        return program->eventsLog().find(" keyboard_desktop desktop=x11 ") != std::string::npos;
    })) << program->eventsLog();

    keyboard->type(XKB_KEY_k, {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L});
    ASSERT_TRUE(program->waitFor([&] { return linesOf("k.txt") == 1; })) << program->eventsLog();
    // A second press of a rule within its debounce window (0.12 s) is the same press: this one
    // must come later. Not a measurement, only the real program's real clock moving on.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    keyboard->type(XKB_KEY_Caps_Lock);
    keyboard->type(XKB_KEY_k, {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L});
    ASSERT_TRUE(program->waitFor([&] { return linesOf("k.txt") == 2; })) << program->eventsLog();
    keyboard->type(XKB_KEY_Caps_Lock);

    keyboard->type(XKB_KEY_j, {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L});
    ASSERT_TRUE(program->waitFor([&] { return linesOf("j.txt") == 1; })) << program->eventsLog();
    EXPECT_EQ(linesOf("k.txt"), 2u);
}

TEST_F(ProgramOnX11Test, SentShortcutsAndTheSmartCloseReachTheFocusedWindow) {
    program->writeRules(
        "[" + ruleJson("send", "M", "control option shift", "sendShortcut", "⌘ ⇧ T") + ", " +
        ruleJson("close", "N", "control option shift", "closeWindowSmart", "") + "]");
    ASSERT_TRUE(program->start()) << program->eventsLog();
    KeyRecordingClient client(server.displayName());
    using Key = KeyRecordingClient::Key;
    const auto pressOf = [&](std::uint32_t keysym) {
        return std::find_if(client.keys.begin(), client.keys.end(),
                            [&](const Key& k) { return k.press && k.keysym == keysym; });
    };

    keyboard->type(XKB_KEY_m, {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L});
    ASSERT_TRUE(client.receiveUntil([&] { return pressOf(XKB_KEY_t) != client.keys.end(); }))
        << program->eventsLog();
    // A recorded combination keeps command as Super.
    EXPECT_EQ(pressOf(XKB_KEY_t)->state, x11mod::mod4 | x11mod::shift);

    keyboard->type(XKB_KEY_n, {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L});
    ASSERT_TRUE(client.receiveUntil([&] { return pressOf(XKB_KEY_w) != client.keys.end(); }))
        << program->eventsLog();
    // Closing is the key equivalent: Control on Linux.
    EXPECT_EQ(pressOf(XKB_KEY_w)->state, x11mod::control);
    // The grabbed combinations themselves went to the program, not to the window.
    EXPECT_EQ(pressOf(XKB_KEY_m), client.keys.end());
    EXPECT_EQ(pressOf(XKB_KEY_n), client.keys.end());
}

#ifdef NUVEK_TEST_LINE_EDIT
TEST_F(ProgramOnX11Test, APhraseTypedIntoARealTextFieldExpandsAndTheClipboardComesBack) {
    program->writePhrases(
        R"([{"enabled": true, "id": "p1", "note": "", "output": "你好，世界", "trigger": "zqx"}])");
    // On the X server itself: the clipboard is the server's selection.
    program->setEnvironment("QT_QPA_PLATFORM", "xcb");
    program->writeRules("[]");
    // Its main window shows at start: the field takes the focus after that.
    ASSERT_TRUE(program->start(" main_window_shown ")) << program->eventsLog();

    const auto field = folder.path() / "field";
    std::filesystem::create_directories(field);
    PosixProcessRunner runner;
    ProcessRequest request;
    request.executable = NUVEK_TEST_LINE_EDIT;
    request.arguments = {field.string(), "剪贴板原有内容"};
    request.extraEnvironment = {{"DISPLAY", server.displayName()}, {"QT_QPA_PLATFORM", "xcb"}};
    request.discardOutput = true;
    std::atomic<bool> editEnded = false;
    const auto edit = runner.start(request, [&](ProcessResult) { editEnded = true; });
    ASSERT_TRUE(edit) << edit.error().description;
    const auto readOr = [](const std::filesystem::path& path) {
        return std::filesystem::exists(path) ? readTextFile(path) : std::string();
    };
    ASSERT_TRUE(program->waitFor([&] { return std::filesystem::exists(field / "ready"); }));

    keyboard->type(XKB_KEY_z);
    keyboard->type(XKB_KEY_q);
    keyboard->type(XKB_KEY_x);
    const bool expanded =
        program->waitFor([&] { return readOr(field / "field.txt") == "你好，世界"; });
    // Put back once the paste is done.
    const bool restored = program->waitFor([&] {
        const std::string history = readOr(field / "clipboard.txt");
        return history.find("你好，世界\n") != std::string::npos && history.size() > 1 &&
               history.rfind("剪贴板原有内容\n") ==
                   history.size() - std::string("剪贴板原有内容\n").size();
    });
    ::kill(*edit, SIGTERM);
    program->waitFor([&] { return editEnded.load(); });
    EXPECT_TRUE(expanded) << readOr(field / "field.txt") << "\n" << program->eventsLog();
    EXPECT_TRUE(restored) << readOr(field / "clipboard.txt");
}
#endif

TEST_F(ProgramOnX11Test, UnforcedWithWindowsNobodySeesTheSimulatedDesktopIsUsed) {
    // Offscreen, as every other test runs it: deterministic whatever $DISPLAY says.
    program->setEnvironment("NUVEK_DESKTOP", "");
    ASSERT_TRUE(program->start(" keyboard_desktop ")) << program->eventsLog();
    EXPECT_NE(program->eventsLog().find(" keyboard_desktop desktop=sim "), std::string::npos)
        << program->eventsLog();
}

}  // namespace
}  // namespace nuvek::test
