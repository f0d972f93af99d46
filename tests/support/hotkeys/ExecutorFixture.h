#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/PosixProcessRunner.h"
#include "support/DesktopModelFixture.h"

namespace nuvek::test {

// A model on the simulated desktop for the executors: windows, displays, key events, the
// pasteboard, AppleScript, and (when `realProcesses`) real shell commands.
class ExecutorFixture : public DesktopModelFixture {
  protected:
    explicit ExecutorFixture(bool realProcesses = false) {
        if (realProcesses) {
            processes = std::make_shared<SimProcessRunner>(
                desktop, std::make_shared<PosixProcessRunner>(), time.clock);
        }
    }

    AppModel& makeExecutorModel() { return makeDesktopModel(desktopEnvironment(true)); }

    // The front application, with one window of this frame.
    AXElement frontWindow(WindowRect frame, std::string bundleID = "com.example.editor") {
        RunningApplication app;
        if (!bundleID.empty()) app.bundleIdentifier = bundleID;
        app.localizedName = "编辑器";
        app.isActive = true;
        frontPid = workspace->addRunning(app);
        return desktop->addWindow(SimDesktop::Window{frontPid, "文稿", frame});
    }
    WindowRect frameOf(const AXElement& window) const { return desktop->window(window)->frame; }

    // Lines of the events log that record this event.
    std::vector<std::string> logged(const std::string& event) const {
        std::vector<std::string> lines;
        std::ifstream in(paths.logs / "nuvek-hotkeys" / "events.log");
        for (std::string line; std::getline(in, line);) {
            if (line.find(" " + event + " ") != std::string::npos || line.ends_with(" " + event)) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::int32_t frontPid = 0;
};

}  // namespace nuvek::test
