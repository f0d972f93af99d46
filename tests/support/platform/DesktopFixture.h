/*
 * Joins the simulated services into one desktop: a key event given to the poster arrives at the
 * desktop's key handling, and the desktop is handed the same pasteboard the tests hold. The
 * services are shared pointers, so a test and the window helpers act on the same objects. A test
 * usually calls addApp first and passes the returned process id to addWindow or app.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "hotkeys/executors/WindowAccess.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimKeyEventPoster.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimProcessRunner.h"
#include "platform/sim/SimSleeper.h"
#include "platform/sim/SimWorkspace.h"
#include "support/VirtualTime.h"

namespace nuvek::test {

// The simulated desktop on virtual time, with the window helpers looking at it. Child processes
// other than osascript fail to start unless a test gives the runner a real fallback.
class DesktopFixture : public ::testing::Test {
  protected:
    DesktopFixture() {
        desktop->setPasteboard(pasteboard);
        // The lambda holds its own shared pointer to the desktop, so the desktop stays alive as
        // long as the poster keeps this listener.
        keys->setListener(
            [desktop = desktop](const InputEvent& event) { desktop->handleKeyEvent(event); });
    }

    // A running application with a bundle identifier and a name.
    std::int32_t addApp(const std::string& bundleID, const std::string& name, bool active = false) {
        RunningApplication app;
        app.bundleIdentifier = bundleID;
        app.localizedName = name;
        app.isActive = active;
        return workspace->addRunning(app);
    }
    AXElement addWindow(std::int32_t pid, WindowRect frame, std::string title = "窗口",
                        bool minimized = false) {
        return desktop->addWindow(SimDesktop::Window{pid, std::move(title), frame, minimized});
    }
    std::optional<RunningApplication> app(std::int32_t pid) const {
        return workspace->runningApplication(pid);
    }

    // Members are built in declaration order. The clock comes first because the desktop, sleeper,
    // process runner and window access take it while they are constructed.
    VirtualTime time;
    std::shared_ptr<SimWorkspace> workspace = std::make_shared<SimWorkspace>();
    std::shared_ptr<SimAccessibility> trust = std::make_shared<SimAccessibility>(true);
    std::shared_ptr<SimDesktop> desktop =
        std::make_shared<SimDesktop>(workspace, trust, time.clock);
    std::shared_ptr<SimPasteboard> pasteboard = std::make_shared<SimPasteboard>();
    std::shared_ptr<SimKeyEventPoster> keys = std::make_shared<SimKeyEventPoster>();
    std::shared_ptr<SimSleeper> sleeper = std::make_shared<SimSleeper>(time.clock);
    std::shared_ptr<SimProcessRunner> processes =
        std::make_shared<SimProcessRunner>(desktop, nullptr, time.clock);
    // Declared last, since it takes the services above; the desktop fills two of its roles.
    WindowAccess access{
        WindowAccess::Services{workspace, desktop, desktop, processes, sleeper, time.clock}};
};

}  // namespace nuvek::test
