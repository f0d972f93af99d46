/*
 * Wires an application delegate to a model, virtual time and recording fakes, and reads the
 * results back from the events log and the status bar. The constructor configures the shared
 * diagnostics and arranges one 1440 by 900 display. bootstrapped() goes through makeDelegate(),
 * which goes through appModel(), so the model exists before the delegate is built on it.
 */
#include "support/app/ShellFixture.h"

#include <sys/stat.h>

#include <sstream>

#include "platform/sim/InlineSerialQueue.h"
#include "shell/AppDiagnostics.h"

namespace nuvek::test {

namespace {

// Aliases an empty shared_ptr: the result points at the queue but has no owner count and never
// deletes it. The queue must therefore outlive all copies.
std::shared_ptr<MainQueue> unownedQueue(MainQueue& queue) {
    return std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &queue);
}

}  // namespace

ScreenInfo screenOf(double x, double y, double width, double height) {
    // The second rectangle keeps x, y and width, so a 1440 by 900 display leaves 1440 by 875.
    return ScreenInfo{WindowRect{x, y, width, height}, WindowRect{x, y, width, height - 25}};
}

ShellFixture::ShellFixture() {
    AppDiagnosticsConfig config;
    config.defaults = defaults;
    config.clock = time.clock;
    config.paths = paths;
    config.environment = [](const std::string& name) -> std::optional<std::string> {
        if (name == "NUVEK_DIAGNOSTICS") return std::string("1");
        return std::nullopt;
    };
    config.queue = std::make_shared<InlineSerialQueue>();
    AppDiagnostics::configure(std::move(config));
    screens->all = {screenOf(0, 0, 1440, 900)};
}

ShellFixture::~ShellFixture() {
    // Ends the delegate while the fakes and counters that its callbacks reach through `this` still
    // exist.
    delegate_.reset();
}

AppModel& ShellFixture::appModel() {
    if (!modelMade_) makeModel(true);
    modelMade_ = true;
    return model();
}

AppDelegate& ShellFixture::makeDelegate() {
    appModel();
    AppDelegate::Services services;
    services.clock = time.clock;
    services.mainQueue = unownedQueue(time.queue);
    services.notificationCenter = local;
    services.distributedNotificationCenter = distributed;
    services.screens = screens;
    services.statusBar = statusBar;
    services.processActivities = activities;
    // 4242 matches the default own process id of RecordingProcessList; change both together.
    services.helpers = HelperProgram::Services{runner, processes, unownedQueue(time.queue),
                                               paths.executableFolder, 4242};
    services.systemStatistics = statistics;
    // Looks at the fixture's fields on each call, so a test can still change them after the
    // delegate is made.
    services.launchInstallIfNeeded = [this] {
        return launchInstall ? launchInstall() : installStarts;
    };
    services.terminate = [this] { ++terminations; };
    services.beforeFirstShow = [this] {
        if (beforeFirstShow) beforeFirstShow();
    };
    delegate_ = std::make_unique<AppDelegate>(model(), std::move(services));
    return *delegate_;
}

AppDelegate& ShellFixture::bootstrapped() {
    makeDelegate().bootstrapIfNeeded();
    delegate().finishLaunching();
    return delegate();
}

std::filesystem::path ShellFixture::installHelper(const std::string& name) {
    const auto path = paths.executableFolder / name;
    writeTextFile(path, "#!/bin/sh\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

std::vector<std::string> ShellFixture::logLines() const {
    std::vector<std::string> lines;
    std::istringstream log(readTextFile(paths.logs / "nuvek-hotkeys" / "events.log"));
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> ShellFixture::logLinesNamed(const std::string& event) const {
    std::vector<std::string> found;
    for (const std::string& line : logLines()) {
        // Cuts off the time stamp: "12.5 start ok" becomes "start ok". A line without a space is
        // skipped.
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string rest = line.substr(space + 1);
        // The added space keeps "start" from matching "started".
        if (rest == event || rest.starts_with(event + " ")) found.push_back(rest);
    }
    return found;
}

const StatusItem* ShellFixture::item(std::string_view autosaveName) const {
    for (const auto& held : statusBar->items) {
        // The status bar keeps ownership; the pointer must not be used once the item is gone.
        if (held->autosaveName() == autosaveName) return held.get();
    }
    return nullptr;
}

}  // namespace nuvek::test
