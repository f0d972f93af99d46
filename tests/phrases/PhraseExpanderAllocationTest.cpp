// The expander sees every key-down of the session: a key that expands nothing must not allocate.
#include <gtest/gtest.h>

#include "phrases/PhraseExpander.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimKeyEventPoster.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimWorkspace.h"
#include "support/CountingAllocationFunctions.h"

namespace nuvek::test {
namespace {

TEST(PhraseExpanderAllocations, KeysThatExpandNothingAllocateNothing) {
    ManualClock clock;
    auto queue = std::make_shared<ManualMainQueue>(clock);
    auto taps = std::make_shared<SimEventTaps>();
    auto workspace = std::make_shared<SimWorkspace>();
    RunningApplication editor;
    editor.bundleIdentifier = "com.example.editor";
    editor.isActive = true;
    const std::int32_t editorPid = workspace->addRunning(editor);
    RunningApplication self;
    self.bundleIdentifier = "cn.vorn.nuvek.hotkeys";
    const std::int32_t selfPid = workspace->addRunning(self);
    PhraseExpander expander({taps, queue, std::make_shared<SimAccessibility>(true), workspace,
                             std::make_shared<SimKeyEventPoster>(),
                             std::make_shared<SimPasteboard>(), self.bundleIdentifier},
                            {});
    std::vector<PhraseItem> phrases;
    for (int i = 0; i < 1000; ++i) {
        // A digit inside every trigger: typing letters never completes one.
        phrases.push_back(
            PhraseItem{std::to_string(i), "k" + std::to_string(i) + "q", "输出", true, ""});
    }
    expander.reload(phrases);
    ASSERT_EQ(taps->liveTaps().size(), 1u);
    const auto tap = taps->liveTaps().front();
    InputEvent key = InputEvent::typing(12, u"q");
    InputEvent upper = InputEvent::typing(12, u"Q", 0x20000);
    InputEvent accented = InputEvent::typing(10, u"e\u0301");
    for (int i = 0; i < 60; ++i) tap->callNow(key);  // a full buffer, ending in the last letter

    const std::size_t allocations = allocationsDuring([&] {
        for (int i = 0; i < 100; ++i) {
            EXPECT_EQ(tap->callNow(key), EventTap::Decision::pass);
            EXPECT_EQ(tap->callNow(upper), EventTap::Decision::pass);
            EXPECT_EQ(tap->callNow(accented), EventTap::Decision::pass);
        }
    });
    EXPECT_EQ(allocations, 0u);
    // This program in front: the test of the front application copies nothing either.
    workspace->setFrontmost(selfPid);
    EXPECT_EQ(allocationsDuring([&] { tap->callNow(key); }), 0u);
    workspace->setFrontmost(editorPid);
}

}  // namespace
}  // namespace nuvek::test
