/*
 * Builds a scroll engine from the fixture's simulated services and gives tests short ways to start
 * it, make wheel events and read back what it posted. Diagnostics are configured before the first
 * engine exists and reset after the last one is gone, so an engine's whole life falls within the
 * configured log.
 */
#include "support/scroll/ScrollEngineFixture.h"

#include "shell/AppDiagnostics.h"
#include "support/EventsLogLines.h"

namespace nuvek::test {

ScrollEngineFixture::ScrollEngineFixture() {
    AppDiagnostics::configure(inlineEventsLog(time.clock, folder.paths()));
    desktop->setScreens({ScreenInfo{{0, 0, 1440, 900}, {0, 0, 1440, 875}, 1}});
    makeEngine();
}

ScrollEngineFixture::~ScrollEngineFixture() {
    engine_.reset();
    AppDiagnostics::reset();
}

void ScrollEngineFixture::makeEngine(bool realQueues) {
    // The old engine goes first; assigning a new one directly would have both alive on the same
    // taps for a moment.
    engine_.reset();
    ScrollEngine::Services services;
    services.clock = time.clock;
    // An aliasing pointer with no owner: it points at the fixture's queue but deletes nothing.
    // This holds because the engine is destroyed before the time member.
    services.mainQueue = std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &time.queue);
    services.accessibility = trust;
    services.inputMonitoring = inputMonitoring;
    services.eventTaps = taps;
    services.threads = threads;
    services.poster = poster;
    services.screens = desktop;
    if (!realQueues) {
        services.watchdogQueue = watchdog;
        services.smoothingQueue = smoothing;
    }
    services.audio = audio;
    services.localCenter = center;
    services.workspace = workspace;
    // The callback captures this, so the engine must not outlive the fixture.
    engine_ = std::make_unique<ScrollEngine>(
        std::move(services), [this](const std::string& text) { notices.push_back(text); });
}

ScrollEngineSettings ScrollEngineFixture::direct() {
    ScrollEngineSettings settings = ScrollEngineSettings::mosPreset();
    settings.smooth = false;
    return settings;
}

void ScrollEngineFixture::start(const ScrollEngineSettings& settings) {
    ASSERT_TRUE(engine().update(settings));
    runMain();
}

InputEvent ScrollEngineFixture::wheel(std::int64_t lines, std::int64_t across, std::uint64_t flags,
                                      double x, double y) {
    InputEvent event;
    event.type = EventType::scrollWheel;
    event.flags = flags;
    event.scroll.deltaAxis1 = lines;
    event.scroll.deltaAxis2 = across;
    event.location = {x, y};
    return event;
}

// Reads the point deltas, not the line deltas that wheel() fills in.
std::vector<std::pair<std::int32_t, std::int32_t>> ScrollEngineFixture::postedWheels() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> wheels;
    for (const auto& post : poster->posts()) {
        wheels.emplace_back(static_cast<std::int32_t>(post.event.scroll.pointDeltaAxis1),
                            static_cast<std::int32_t>(post.event.scroll.pointDeltaAxis2));
    }
    return wheels;
}

}  // namespace nuvek::test
