/*
 * Runs the model's executors against simulated windows, keys, processes and time, and reads back
 * what they logged. The constructor configures the shared diagnostics and connects key events and
 * the pasteboard to the desktop. makeExecutorModel() then passes the same objects to the model, so
 * what a test arranges on them is what the model sees. It has to be called before model().
 */
#pragma once

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "linux/PosixProcessRunner.h"
#include "shell/AppDiagnostics.h"
#include "sim/InlineSerialQueue.h"
#include "sim/SimDesktop.h"
#include "sim/SimKeyEventPoster.h"
#include "sim/SimProcessRunner.h"
#include "sim/SimSleeper.h"
#include "support/ModelFixture.h"

namespace nuvek::test {

// A model on the simulated desktop for the executors: windows, displays, key events, the
// pasteboard, AppleScript, and (when `realProcesses`) real shell commands. The events log is on
// and written at once.
class ExecutorFixture : public ModelFixture {
  protected:
    explicit ExecutorFixture(bool realProcesses = false) {
        AppDiagnosticsConfig config;
        config.defaults = defaults;
        config.clock = time.clock;
        config.paths = paths;
        // Answers "1" for every variable asked for, whatever the real environment holds.
        config.environment = [](const std::string&) { return std::optional<std::string>("1"); };
        // logged() reads the file without waiting for a queue, so lines must be on disk when the
        // logging call returns.
        config.queue = std::make_shared<InlineSerialQueue>();
        AppDiagnostics::configure(std::move(config));
        if (realProcesses) {
            processes = std::make_shared<SimProcessRunner>(
                desktop, std::make_shared<PosixProcessRunner>(), time.clock);
        }
        desktop->setPasteboard(pasteboard);
        // The listener holds its own shared pointer to the desktop and does not refer to the
        // fixture.
        keys->setListener(
            [desktop = desktop](const InputEvent& event) { desktop->handleKeyEvent(event); });
    }
    // Drops the model while the simulated parts it uses are still whole.
    ~ExecutorFixture() override { model_.reset(); }

    AppModel& makeExecutorModel() {
        AppModelEnvironment env = environment();
        env.accessibilityElements = desktop;
        env.windowList = desktop;
        env.screens = desktop;
        env.keyEventPoster = keys;
        env.processRunner = processes;
        env.sleeper = sleeper;
        // On a second call the new model is built before the old one is destroyed, and references
        // to the old one become invalid.
        model_ = std::make_unique<AppModel>(std::move(env));
        return *model_;
    }
    AppModel& model() { return *model_; }
    void dropModel() { model_.reset(); }

    // The front application, with one window of this frame.
    AXElement frontWindow(WindowRect frame, std::string bundleID = "com.example.editor") {
        // An empty bundleID leaves the identifier unset.
        RunningApplication app;
        if (!bundleID.empty()) app.bundleIdentifier = bundleID;
        app.localizedName = "编辑器";
        app.isActive = true;
        frontPid = workspace->addRunning(app);
        return desktop->addWindow(SimDesktop::Window{frontPid, "文稿", frame});
    }
    // The window must still be on the desktop, as the lookup is dereferenced.
    WindowRect frameOf(const AXElement& window) const { return desktop->window(window)->frame; }

    // Lines of the events log that record this event.
    std::vector<std::string> logged(const std::string& event) const {
        std::vector<std::string> lines;
        std::ifstream in(paths.logs / "nuvek-hotkeys" / "events.log");
        for (std::string line; std::getline(in, line);) {
            // The event must be a whole word, so "app_open" does not match a line with
            // "app_open_end".
            if (line.find(" " + event + " ") != std::string::npos || line.ends_with(" " + event)) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Declared before `processes`, whose initialiser uses it.
    std::shared_ptr<SimDesktop> desktop =
        std::make_shared<SimDesktop>(workspace, accessibility, time.clock);
    std::shared_ptr<SimSleeper> sleeper = std::make_shared<SimSleeper>(time.clock);
    std::shared_ptr<SimKeyEventPoster> keys = std::make_shared<SimKeyEventPoster>();
    std::shared_ptr<SimProcessRunner> processes =
        std::make_shared<SimProcessRunner>(desktop, nullptr, time.clock);
    std::int32_t frontPid = 0;

  private:
    std::unique_ptr<AppModel> model_;
};

}  // namespace nuvek::test
