/*
 * Uses one workspace from several threads at once: one reads, one activates and hides, one
 * delivers a held launch completion, and the test's own thread requests that launch. The final
 * counts are chosen to hold for any interleaving of the threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/sim/SimWorkspace.h"

namespace nuvek {
namespace {

// Engines ask the workspace from their own threads while the main thread acts on it, and launch
// completions arrive from yet another thread.
TEST(SimWorkspaceThreads, QueriesRequestsAndCompletionsFromSeveralThreads) {
    SimWorkspace workspace;
    std::vector<std::int32_t> pids;
    for (int i = 0; i < 4; ++i) {
        RunningApplication app;
        app.bundleIdentifier = "com.example." + std::to_string(i);
        pids.push_back(workspace.addRunning(app));
    }
    workspace.installApplication("/Applications/Late.app", "com.example.late");
    workspace.setOpenCompletionsHeld(true);
    std::atomic<int> activations{0};
    std::atomic<int> completions{0};
    auto token = workspace.observeActivations([&](const RunningApplication&) { ++activations; });

    std::thread reader([&] {
        for (int i = 0; i < 500; ++i) {
            (void)workspace.frontmostApplication();
            (void)workspace.runningApplications();
        }
    });
    std::thread actor([&] {
        for (int i = 0; i < 500; ++i) {
            workspace.activate(pids[static_cast<std::size_t>(i) % pids.size()], {});
            // Hides the application that the next round activates, so activations keep meeting
            // hidden ones.
            workspace.hide(pids[static_cast<std::size_t>(i + 1) % pids.size()]);
        }
    });
    workspace.openApplication("/Applications/Late.app", {},
                              [&](Expected<RunningApplication> result) {
                                  if (result) ++completions;
                              });
    // Started only after openApplication has returned, so its single delivery is sure to find the
    // held completion.
    std::thread deliverer([&] { workspace.deliverOpenCompletions(); });
    reader.join();
    actor.join();
    deliverer.join();
    // Removed only after the joins; until then the other threads may still call the observer.
    token.remove();

    EXPECT_EQ(completions.load(), 1);
    // A lower bound, since the launch or a hide can move the front as well. The recorded requests
    // are exactly 500, because only calls to activate count there.
    EXPECT_GE(activations.load(), 500);
    EXPECT_EQ(workspace.activationRequests().size(), 500u);
}

}  // namespace
}  // namespace nuvek
