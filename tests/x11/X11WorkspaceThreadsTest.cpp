// The X11 workspace's watcher thread (activation and termination notices, the front
// application kept for the key taps) against callers on other threads, on a real X server with
// openbox: run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "x11/WindowDesktopFixture.h"

namespace nuvek::test {
namespace {

using X11WorkspaceThreadsTest = WindowDesktopFixture;

TEST_F(X11WorkspaceThreadsTest, NoticesArriveWhileOtherThreadsAskAndObserversComeAndGo) {
    const auto first = startClient("First", {"First"});
    const auto second = startClient("Second", {"Second"});
    std::atomic<int> activations{0};
    std::atomic<bool> stop{false};
    std::thread asker([&] {
        while (!stop) {
            static_cast<void>(x11Workspace->isFrontmostBundleIdentifier(std::nullopt));
            static_cast<void>(x11Workspace->frontmostApplication());
            x11Workspace->noteChosenWindow(first->pid(), first->windows()[0]);
            const auto token = x11Workspace->observeTerminations([](const RunningApplication&) {});
        }
    });
    {
        std::atomic<std::int32_t> lastActivated{0};
        const auto token = x11Workspace->observeActivations([&](const RunningApplication& app) {
            lastActivated = app.processIdentifier;
            ++activations;
        });
        for (int i = 0; i < 6; ++i) {
            const auto& client = i % 2 == 0 ? first : second;
            ASSERT_TRUE(x11Workspace->activate(client->pid(), ActivationOptions{}));
            ASSERT_TRUE(settles([&] { return isActive(client->windows()[0]); }));
        }
        // A watcher that falls behind reads the front window as it is by then, so changes that
        // came in quick succession may arrive as one; the last notice names the last front.
        EXPECT_TRUE(settles([&] { return activations >= 1 && lastActivated == second->pid(); }));
    }
    auto doomed = startClient("Doomed", {"Doomed"});
    ASSERT_TRUE(x11Workspace->requestTerminate(doomed->pid()));
    EXPECT_TRUE(settles([&] { return doomed->ended(); }));
    stop = true;
    asker.join();
    // Destroyed while the watcher may still be reporting.
    elements.reset();
    windowList.reset();
    x11Workspace.reset();
}

}  // namespace
}  // namespace nuvek::test
