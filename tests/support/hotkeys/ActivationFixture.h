#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/DesktopModelFixture.h"

namespace nuvek::test {

// One line of the events log, read back.
struct LoggedEvent {
    double time = 0;  // uptime, seconds
    std::string name;
    std::map<std::string, std::string> fields;
};

// A model on the simulated desktop, with the events log read back so that tests can see what the
// activation engine did and when. Header-only: the threads executable uses it too.
class ActivationFixture : public DesktopModelFixture {
  protected:
    // Activation posts no key events of its own.
    AppModel& makeActivationModel() { return makeDesktopModel(desktopEnvironment(false)); }

    // A running application with a bundle identifier (none when empty), a bundle folder, a name
    // and one window of 800 by 600 (unless `withWindow` is false). An active one is in front.
    RunningApplication addApp(const std::string& bundleID, const std::string& name,
                              bool active = false, bool withWindow = true) {
        RunningApplication app;
        if (!bundleID.empty()) app.bundleIdentifier = bundleID;
        app.bundleURL = paths.applications / (name + ".app");
        app.localizedName = name;
        app.isActive = active;
        app.processIdentifier = workspace->addRunning(app);
        if (withWindow) addWindow(app.processIdentifier);
        return current(app);
    }
    AXElement addWindow(std::int32_t pid, bool minimized = false, std::string title = "窗口") {
        return desktop->addWindow(
            SimDesktop::Window{pid, std::move(title), WindowRect{100, 100, 800, 600}, minimized});
    }
    // The application as the workspace sees it now.
    RunningApplication current(const RunningApplication& app) const {
        return workspace->runningApplication(app.processIdentifier).value_or(app);
    }
    bool isFront(const RunningApplication& app) const {
        const auto front = workspace->frontmostApplication();
        return front && front->processIdentifier == app.processIdentifier;
    }

    std::vector<LoggedEvent> events(const std::string& name = "") const {
        std::vector<LoggedEvent> found;
        std::ifstream in(paths.logs / "nuvek-hotkeys" / "events.log");
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            LoggedEvent event;
            std::string stamp;
            words >> stamp >> event.name;
            event.time = std::strtod(stamp.c_str(), nullptr);
            for (std::string word; words >> word;) {
                const auto equals = word.find('=');
                if (equals != std::string::npos) {
                    event.fields[word.substr(0, equals)] = word.substr(equals + 1);
                }
            }
            if (name.empty() || event.name == name) found.push_back(std::move(event));
        }
        return found;
    }
    std::size_t count(const std::string& name) const { return events(name).size(); }

    // The argument lists of the child processes started for this executable.
    std::vector<std::vector<std::string>> launches(const std::string& executable) const {
        std::vector<std::vector<std::string>> found;
        for (const auto& request : processes->requests()) {
            if (request.executable == executable) found.push_back(request.arguments);
        }
        return found;
    }
};

}  // namespace nuvek::test
