// The key listener on a real X server: raw key events on the tap's own thread become the
// keyboard events the engines read (Carbon key codes, Quartz flags, typed text), also while
// another client holds the grab; a swallowed typed character is taken back from the window and a
// swallowed combination is grabbed after its first press.

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon-keysyms.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/linux/ThreadRunLoop.h"
#include "platform/x11/X11EventTapFactory.h"
#include "platform/x11/X11KeySymbols.h"
#include "x11/KeyRecordingClient.h"
#include "x11/XServerFixture.h"

namespace nuvek::test {
namespace {

constexpr EventMask allKeys = eventMaskBit(EventType::keyDown) | eventMaskBit(EventType::keyUp) |
                              eventMaskBit(EventType::flagsChanged);

// What a test compares: the fields a tap sets.
struct Seen {
    EventType type;
    std::int64_t keyCode;
    std::uint64_t flags;
    std::u16string text;
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* out) {
    *out << static_cast<int>(seen.type) << "/" << seen.keyCode << "/0x" << std::hex << seen.flags
         << std::dec << "/" << seen.text.size();
}

class X11EventTapThreadsTest : public XServerFixture {
  protected:
    void TearDown() override {
        if (tap) {
            tap->setEnabled(false);
            loop->stop();
            if (thread.joinable()) thread.join();
            tap->invalidate();
        }
    }

    // A tap on a thread of its own whose callback records and decides with `decide`.
    void startTap(EventMask mask,
                  std::function<EventTap::Decision(const InputEvent&)> decide = nullptr) {
        X11EventTapFactory factory(server.displayName(), nullptr);
        tap = factory.createTap(
            EventTap::Location::hid, EventTap::Placement::headInsert, EventTap::Options::defaultTap,
            mask, [this, decide](InputEvent& e) {
                std::lock_guard guard(mutex);
                seen.push_back({e.type, e.keyCode, e.flags, std::u16string(e.typedText())});
                changed.notify_all();
                return decide ? decide(e) : EventTap::Decision::pass;
            });
        ASSERT_NE(tap, nullptr);
        tap->addToRunLoop(loop);
        thread = std::thread([loop = loop] { loop->run(); });
    }
    // Returns once the loop has run everything handed to it so far (the tap's work after its
    // callback included).
    void finishLoopWork() {
        std::unique_lock guard(mutex);
        bool ran = false;
        ASSERT_TRUE(loop->perform([&] {
            std::lock_guard inner(mutex);
            ran = true;
            changed.notify_all();
        }));
        changed.wait(guard, [&] { return ran; });
    }
    bool waitForSeen(std::size_t count) {
        std::unique_lock guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(10),
                                [&] { return seen.size() >= count; });
    }
    std::vector<Seen> seenNow() {
        std::lock_guard guard(mutex);
        return seen;
    }

    std::shared_ptr<ThreadRunLoop> loop = std::make_shared<ThreadRunLoop>();
    std::thread thread;
    std::shared_ptr<EventTap> tap;
    std::mutex mutex;  // guards seen
    std::condition_variable changed;
    std::vector<Seen> seen;
};

TEST_F(X11EventTapThreadsTest, KeysBecomeKeyboardEventsWithFlagsAndTypedText) {
    startTap(allKeys);
    XTestKeyboard keyboard(*user);
    keyboard.type(XKB_KEY_k, {XKB_KEY_Control_L, XKB_KEY_Alt_L});
    keyboard.type(XKB_KEY_b, {XKB_KEY_Shift_L});
    keyboard.type(XKB_KEY_Caps_Lock);
    keyboard.type(XKB_KEY_c);
    keyboard.type(XKB_KEY_Caps_Lock);
    using enum EventType;
    constexpr std::uint64_t ctrl = quartzflag::control, alt = quartzflag::option;
    constexpr std::uint64_t shift = quartzflag::shift, caps = quartzflag::capsLock;
    const std::vector<Seen> expected = {
        {flagsChanged, 59, ctrl, u""},
        {flagsChanged, 58, ctrl | alt, u""},
        {keyDown, 40, ctrl | alt, u"\v"},
        {keyUp, 40, ctrl | alt, u""},
        {flagsChanged, 59, alt, u""},
        {flagsChanged, 58, 0, u""},
        {flagsChanged, 56, shift, u""},
        {keyDown, 11, shift, u"B"},
        {keyUp, 11, shift, u""},
        {flagsChanged, 56, 0, u""},
        {flagsChanged, 57, caps, u""},
        {flagsChanged, 57, caps, u""},
        {keyDown, 8, caps, u"C"},
        {keyUp, 8, caps, u""},
        // Caps Lock goes out when its key comes up the second time.
        {flagsChanged, 57, caps, u""},
        {flagsChanged, 57, 0, u""},
    };
    ASSERT_TRUE(waitForSeen(expected.size()));
    EXPECT_EQ(seenNow(), expected);
}

TEST_F(X11EventTapThreadsTest, KeysAnotherClientGrabbedStillArriveAndTheMaskHolds) {
    const auto other = XcbConnection::open(server.displayName());
    XTestKeyboard keyboard(*user);
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(
        other->get(), xcb_grab_key_checked(other->get(), 1, other->root(), x11mod::control,
                                           keyboard.keycode(XKB_KEY_k), XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC)));
    ASSERT_FALSE(error);
    startTap(eventMaskBit(EventType::keyDown));
    keyboard.type(XKB_KEY_k, {XKB_KEY_Control_L});
    keyboard.type(XKB_KEY_s);
    ASSERT_TRUE(waitForSeen(2));
    // Key-ups and modifier changes are not asked for: only the two key-downs, in order.
    EXPECT_EQ(seenNow(), (std::vector<Seen>{{EventType::keyDown, 40, quartzflag::control, u"\v"},
                                            {EventType::keyDown, 1, 0, u"s"}}));
}

TEST_F(X11EventTapThreadsTest, ASwallowedCharacterIsTakenBackAndASwallowedCombinationGrabbed) {
    KeyRecordingClient client(server.displayName());
    startTap(eventMaskBit(EventType::keyDown),
             [](const InputEvent&) { return EventTap::Decision::swallow; });
    XTestKeyboard keyboard(*user);
    keyboard.type(XKB_KEY_x);
    ASSERT_TRUE(waitForSeen(1));
    using Key = KeyRecordingClient::Key;
    const auto presses = [&](std::uint32_t keysym) {
        return std::count_if(client.keys.begin(), client.keys.end(),
                             [&](const Key& k) { return k.press && k.keysym == keysym; });
    };
    ASSERT_TRUE(client.receiveUntil([&] { return presses(XKB_KEY_BackSpace) == 1; }));
    EXPECT_EQ(client.keys.front(), (Key{true, XKB_KEY_x, 0}));

    // The first press of a combination has reached the window; then the tap holds it.
    keyboard.type(XKB_KEY_k, {XKB_KEY_Control_L});
    ASSERT_TRUE(waitForSeen(2));
    ASSERT_TRUE(client.receiveUntil([&] { return presses(XKB_KEY_k) == 1; }));
    finishLoopWork();
    keyboard.type(XKB_KEY_k, {XKB_KEY_Control_L});
    ASSERT_TRUE(waitForSeen(3));
    keyboard.type(XKB_KEY_s);
    ASSERT_TRUE(waitForSeen(4));
    ASSERT_TRUE(client.receiveUntil([&] { return presses(XKB_KEY_BackSpace) == 2; }));
    EXPECT_EQ(presses(XKB_KEY_k), 1);
    // The take-back's own BackSpace is not handed to the tap; the plain "s" was taken back too.
    client.receive(1000, 0.1);
    EXPECT_EQ(seenNow().size(), 4u);
    EXPECT_EQ(presses(XKB_KEY_BackSpace), 2);
}

}  // namespace
}  // namespace nuvek::test
