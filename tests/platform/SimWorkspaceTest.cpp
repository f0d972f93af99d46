/*
 * Plays through activating, hiding, opening and quitting applications in the simulated workspace.
 * Each test builds its own workspace, lists applications made by app and then compares return
 * values, the running list, the recorded requests and what observers heard. A request and its
 * effect are separate: the return value tells whether the request was accepted, while the effect
 * may wait for deferred activations, held completions or the clock.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/sim/ManualClock.h"
#include "platform/sim/SimWorkspace.h"

namespace nuvek {
namespace {

// Leaves the process identifier unset; the tests use the one that addRunning returns.
RunningApplication app(std::string bundleID, std::string name, bool active = false) {
    RunningApplication a;
    a.bundleIdentifier = std::move(bundleID);
    a.localizedName = std::move(name);
    a.isActive = active;
    return a;
}

TEST(SimWorkspace, ActivationMovesTheFrontAndCanBeRefusedOrDeferred) {
    SimWorkspace workspace;
    const auto finder = workspace.addRunning(app("com.apple.finder", "访达", true));
    const auto notes = workspace.addRunning(app("com.apple.Notes", "备忘录"));
    std::vector<std::int32_t> heard;
    auto token = workspace.observeActivations(
        [&](const RunningApplication& a) { heard.push_back(a.processIdentifier); });

    // Only one application is active at a time, so bringing one to the front clears the flag of
    // the one that was there.
    EXPECT_TRUE(workspace.activate(notes, {.allWindows = true}));
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, notes);
    EXPECT_FALSE(workspace.runningApplication(finder)->isActive);

    workspace.setActivationRefused(finder, true);
    EXPECT_FALSE(workspace.activate(finder, {}));
    workspace.setActivationRefused(finder, false);
    // A deferred activation is accepted at once, but the front stays where it is until
    // applyDeferredActivations runs and returns how many it applied.
    workspace.setActivationsDeferred(true);
    EXPECT_TRUE(workspace.activate(finder, {}));
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, notes);
    EXPECT_EQ(workspace.applyDeferredActivations(), 1u);
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, finder);
    // Observers hear changes of the front, not requests: the refused activation is missing here
    // but counted among the three requests below.
    EXPECT_EQ(heard, (std::vector<std::int32_t>{notes, finder}));
    EXPECT_EQ(workspace.activationRequests().size(), 3u);
}

// Finder is not active at first and becomes the front only because Notes, the one application
// before it, hides. A refused hide returns false.
TEST(SimWorkspace, HidingTheFrontApplicationHandsTheFrontOn) {
    SimWorkspace workspace;
    const auto finder = workspace.addRunning(app("com.apple.finder", "访达"));
    const auto notes = workspace.addRunning(app("com.apple.Notes", "备忘录", true));
    EXPECT_TRUE(workspace.hide(notes));
    EXPECT_TRUE(workspace.runningApplication(notes)->isHidden);
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, finder);
    workspace.setHideRefused(finder, true);
    EXPECT_FALSE(workspace.hide(finder));
}

TEST(SimWorkspace, OpeningLaunchesInstalledBundlesAndHeldCompletionsArriveElsewhere) {
    SimWorkspace workspace;
    workspace.installApplication("/Applications/Notes.app", "com.apple.Notes");
    EXPECT_EQ(workspace.urlForApplication("com.apple.Notes"),
              std::filesystem::path("/Applications/Notes.app"));
    EXPECT_FALSE(workspace.urlForApplication("com.apple.Mail"));

    workspace.setOpenCompletionsHeld(true);
    // Two levels of absence: the outer optional is empty until the completion has run, and the
    // Expected inside tells whether the launch succeeded.
    std::optional<Expected<RunningApplication>> result;
    workspace.openApplication("/Applications/Notes.app", {},
                              [&](Expected<RunningApplication> r) { result = std::move(r); });
    // Opening a path that was not installed still completes, with an error, and that completion is
    // held like the other one.
    workspace.openApplication("/Applications/Gone.app", {},
                              [](Expected<RunningApplication> r) { EXPECT_FALSE(r.hasValue()); });
    EXPECT_FALSE(result);
    // The held completions run inside this call, on the calling thread, and the count of 2
    // includes the failed launch. The join has to come before result is read, since the other
    // thread writes it.
    std::thread other([&] { EXPECT_EQ(workspace.deliverOpenCompletions(), 2u); });
    other.join();
    ASSERT_TRUE(result && result->hasValue());
    EXPECT_EQ((*result)->bundleIdentifier, "com.apple.Notes");
    EXPECT_TRUE(workspace.frontmostApplication()->bundleIdentifier == "com.apple.Notes");
}

TEST(SimWorkspace, TerminationKeepsOrDropsTheEntry) {
    SimWorkspace workspace;
    const auto a = workspace.addRunning(app("a", "A"));
    const auto b = workspace.addRunning(app("b", "B"));
    int ended = 0;
    auto token = workspace.observeTerminations([&](const RunningApplication&) { ++ended; });
    // An entry kept in the list is only marked as terminated, while b leaves the list. Observers
    // are told in both cases.
    workspace.terminate(a, /*keepListed=*/true);
    workspace.terminate(b);
    ASSERT_EQ(workspace.runningApplications().size(), 1u);
    EXPECT_TRUE(workspace.runningApplications()[0].isTerminated);
    // With the observer removed, the third terminate is not counted and ended stays at 2.
    token.remove();
    workspace.terminate(a);
    EXPECT_EQ(ended, 2);
}

// Each row of the table gives one way of answering, and the loop checks at every stage whether the
// process is still listed. Each row has its own clock and workspace, so no time or termination
// carries over.
TEST(SimWorkspace, ApplicationsAnswerQuitRequestsAsTheTestSays) {
    using Answer = SimWorkspace::QuitAnswer;
    struct Case {
        Answer answer;
        bool endsOnRequest;   // gone right after requestTerminate
        bool endsAfterDelay;  // gone once 2 s have passed
        bool endsWhenForced;  // gone after requestForceTerminate
    };
    const Case cases[] = {
        {Answer::atOnce, true, true, true},
        {Answer::afterDelay, false, true, true},
        {Answer::onlyWhenForced, false, false, true},
        {Answer::never, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        auto clock = std::make_shared<ManualClock>();
        SimWorkspace workspace;
        workspace.setClock(clock);
        const auto pid = workspace.addRunning(app("com.example.app", "App"));
        // The delay is passed for every answer, but only afterDelay ends because of it.
        workspace.setQuitAnswer(pid, c.answer, 1.5);
        int ended = 0;
        auto token = workspace.observeTerminations([&](const RunningApplication&) { ++ended; });

        // True for never as well: the request was delivered, which is no promise that the process
        // ends.
        EXPECT_TRUE(workspace.requestTerminate(pid));
        EXPECT_EQ(!workspace.runningApplication(pid), c.endsOnRequest);
        // 1.4 s is just short of the 1.5 s delay, so nothing may have changed yet; the next 0.1 s
        // reaches it.
        clock->advance(1.4);
        EXPECT_EQ(!workspace.runningApplication(pid), c.endsOnRequest);
        clock->advance(0.1);
        EXPECT_EQ(!workspace.runningApplication(pid), c.endsAfterDelay);
        // Forcing is tried only on a process that is still listed, as a request to one already
        // gone returns false.
        if (workspace.runningApplication(pid)) {
            EXPECT_TRUE(workspace.requestForceTerminate(pid));
        }
        EXPECT_EQ(workspace.runningApplications().empty(), c.endsWhenForced);
        // However the process ended, by request, delay or force, observers hear of it once.
        EXPECT_EQ(ended, c.endsWhenForced ? 1 : 0);
    }
}

TEST(SimWorkspace, QuitRequestsAreRecordedAndRefusedForUnknownProcesses) {
    SimWorkspace workspace;
    const auto pid = workspace.addRunning(app("a", "A"));
    // The refused requests are recorded too, which is why 4242 leads both lists at the end.
    // Without a set answer, an application quits at once.
    EXPECT_FALSE(workspace.requestTerminate(4242));
    EXPECT_FALSE(workspace.requestForceTerminate(4242));
    EXPECT_TRUE(workspace.requestTerminate(pid));
    EXPECT_FALSE(workspace.requestForceTerminate(pid));  // already gone
    EXPECT_EQ(workspace.terminateRequests(), (std::vector<std::int32_t>{4242, pid}));
    EXPECT_EQ(workspace.forceTerminateRequests(), (std::vector<std::int32_t>{4242, pid}));
}

}  // namespace
}  // namespace nuvek
