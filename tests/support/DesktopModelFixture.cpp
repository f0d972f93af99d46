/*
 * Extends the base fixture's environment with the simulated desktop, processes and sleeper, and
 * passes posted keys on to the desktop.
 */
#include "support/DesktopModelFixture.h"

#include "support/EventsLogLines.h"

#include <optional>
#include <string>

#include "shell/AppDiagnostics.h"

namespace nuvek::test {

DesktopModelFixture::DesktopModelFixture() {
    // The base constructor has configured diagnostics with no variable set; this second
    // configuration answers them all.
    AppDiagnosticsConfig config = inlineEventsLog(time.clock, paths);
    config.defaults = defaults;
    AppDiagnostics::configure(std::move(config));
    desktop->setPasteboard(pasteboard);
    // The listener holds its own share of the desktop and does not refer to the fixture.
    keys->setListener(
        [desktop = desktop](const InputEvent& event) { desktop->handleKeyEvent(event); });
}

DesktopModelFixture::~DesktopModelFixture() {
    // This class's own model, which must go before the base destructor resets the diagnostics.
    model_.reset();
}

AppModelEnvironment DesktopModelFixture::desktopEnvironment(bool withKeyEvents) {
    AppModelEnvironment env = environment();
    env.accessibilityElements = desktop;
    env.windowList = desktop;
    env.screens = desktop;
    if (withKeyEvents) env.keyEventPoster = keys;
    env.processRunner = processes;
    env.sleeper = sleeper;
    return env;
}

AppModel& DesktopModelFixture::makeDesktopModel(AppModelEnvironment env) {
    model_ = std::make_unique<AppModel>(std::move(env));
    return *model_;
}

}  // namespace nuvek::test
