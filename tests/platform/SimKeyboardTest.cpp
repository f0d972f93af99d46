#include <gtest/gtest.h>

#include "hotkeys/engine/MainQueueRunLoop.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/SimKeyboard.h"
#include "platform/sim/SimPasteboard.h"

namespace nuvek {
namespace {

// Keys reach the front application only through the session's taps: a swallowed key types
// nothing, posted keys pass the same way, and the application's text follows typing, Delete and
// Command-V.
TEST(SimKeyboard, KeysPassTheTapsBeforeTheyChangeTheFrontApplicationsText) {
    auto workspace = std::make_shared<SimWorkspace>();
    RunningApplication editor;
    editor.isActive = true;
    const std::int32_t pid = workspace->addRunning(editor);
    auto desktop = std::make_shared<SimDesktop>(workspace);
    auto pasteboard = std::make_shared<SimPasteboard>();
    desktop->setPasteboard(pasteboard);
    auto taps = std::make_shared<SimEventTaps>();
    SimKeyboard keyboard(taps, desktop);
    SimKeyEventPoster poster;
    keyboard.listenTo(poster);

    auto tap = taps->createTap(EventTap::Location::session, EventTap::Placement::headInsert,
                               EventTap::Options::defaultTap, eventMaskBit(EventType::keyDown),
                               [](InputEvent& event) {
                                   return event.typedText() == u"x" ? EventTap::Decision::swallow
                                                                    : EventTap::Decision::pass;
                               });
    // The tap answers on this thread, as a tap on the main run loop does.
    ManualClock clock;
    ManualMainQueue queue(clock);
    tap->addToRunLoop(std::make_shared<MainQueueRunLoop>(queue));
    keyboard.type("aXxé");
    keyboard.press(InputEvent::typing(10, u"e\u0301"));
    EXPECT_EQ(desktop->text(pid), "aXée\xCC\x81");
    EXPECT_EQ(taps->swallowed().size(), 1u);

    ASSERT_TRUE(poster.post(InputEvent::keyboard(EventType::keyDown, 51, 0)));
    EXPECT_EQ(desktop->text(pid), "aXé");
    ASSERT_TRUE(pasteboard->setString("贴"));
    ASSERT_TRUE(poster.post(InputEvent::keyboard(EventType::keyDown, 9, 0x100000)));
    EXPECT_EQ(desktop->text(pid), "aXé贴");
    keyboard.type("b", 0x100000);  // a command key types nothing
    EXPECT_EQ(desktop->text(pid), "aXé贴");
}

}  // namespace
}  // namespace nuvek
