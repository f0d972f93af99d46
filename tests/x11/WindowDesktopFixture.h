/*
 * Brings up a private X server with a window manager and connects the X11 window parts to it, so
 * that tests can act on real client windows. Starting goes strictly in order: server, optional
 * monitors, window manager, shared connection, then the parts built on that connection. Failure
 * comes back as a reason string, which lets a fixture turn it into a skip. Tests then start
 * clients and poll for the effect they expect, since the window manager answers in its own time.
 * The desktop can be mixed into another fixture, or used through the plain one at the end.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/x11/X11AccessibilityElements.h"
#include "platform/x11/X11ClientWindows.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/X11Workspace.h"
#include "support/RealParts.h"
#include "support/TemporaryFolder.h"
#include "support/x11/OpenboxWindowManager.h"
#include "support/x11/RandrMonitors.h"
#include "support/x11/TestWindowClient.h"
#include "support/x11/XvfbServer.h"

namespace nuvek::test {

// A private Xvfb with openbox managing it, the X11 desktop's facilities connected to it, and
// client windows started on demand.
class WindowDesktop {
  public:
    WindowDesktop() = default;
    WindowDesktop(int width, int height) : server(width, height) {}

    // Empty when it runs; else why not. With `monitors`, the screen is divided into them
    // before the window manager starts.
    std::string start(const std::vector<WindowRect>& monitors = {}) {
        // Each early return leaves the later members null, so nothing below may be used unless the
        // result is empty.
        if (!server.running()) return server.skipReason();
        if (!monitors.empty() && !setMonitors(display(), monitors)) return "RandR monitors refused";
        manager = std::make_unique<OpenboxWindowManager>(display(), desktopFolder.path());
        if (!manager->running()) return manager->skipReason();
        clients = X11ClientWindows::connect(display());
        if (!clients) return "no connection to " + display();
        // The test process itself is described to the workspace as the running application, under
        // its real process id.
        RunningApplication self;
        self.processIdentifier = ::getpid();
        self.bundleIdentifier = "cn.vorn.nuvek.hotkeys";
        self.localizedName = "云杉工坊";
        // The entries are handed over here, so setting them after start() has no effect on this
        // workspace. The elements and the window list share both the workspace and the connection,
        // and so refer to the same clients.
        x11Workspace = std::make_shared<X11Workspace>(clients, display(), self, entries);
        elements = std::make_shared<X11AccessibilityElements>(clients, x11Workspace);
        windowList = std::make_shared<X11WindowList>(clients, x11Workspace);
        screens = std::make_shared<X11Screens>(clients);
        return {};
    }

    const std::string& display() const { return server.displayName(); }

    std::unique_ptr<TestWindowClient> startClient(TestWindowClient::Options options) {
        auto client = std::make_unique<TestWindowClient>(NUVEK_TEST_WINDOW_CLIENT, display(),
                                                         desktopFolder.path(), options);
        // An EXPECT because an ASSERT cannot return from a function with a result. The client is
        // handed back even when it is not ready, with the failure already recorded.
        EXPECT_TRUE(client->ready()) << "the client's windows never appeared";
        return client;
    }
    std::unique_ptr<TestWindowClient> startClient(const std::string& wmClass,
                                                  std::vector<std::string> titles) {
        TestWindowClient::Options options;
        options.wmClass = wmClass;
        options.titles = std::move(titles);
        return startClient(options);
    }

    // The window manager acts in its own time: waits until `done` holds.
    template <typename Done>
    bool settles(Done done) {
        return waitUntil(done, 5);
    }
    bool isActive(xcb_window_t window) const { return clients->activeWindow() == window; }

    // What names the clients' processes (none: their WM_CLASS alone); set before start().
    std::shared_ptr<X11ApplicationEntries> entries;
    // Members are destroyed in reverse order: the X11 parts let go of the connection first, then
    // the window manager goes, then the server, and last the folder they worked in.
    TemporaryFolder desktopFolder;
    XvfbServer server;
    std::unique_ptr<OpenboxWindowManager> manager;
    std::shared_ptr<X11ClientWindows> clients;
    std::shared_ptr<X11Workspace> x11Workspace;
    std::shared_ptr<X11AccessibilityElements> elements;
    std::shared_ptr<X11WindowList> windowList;
    std::shared_ptr<X11Screens> screens;
};

// GoogleTest builds a new fixture object for each test, so no windows or focus carry over from one
// test to the next.
class WindowDesktopFixture : public ::testing::Test, protected WindowDesktop {
  protected:
    void SetUp() override {
        const std::string reason = start();
        // A derived SetUp still continues after this one returns and has to check for the skip
        // itself.
        if (!reason.empty()) NUVEK_SKIP_WITHOUT_REAL_PART(reason);
    }
};

}  // namespace nuvek::test
