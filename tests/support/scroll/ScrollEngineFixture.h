#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/LocalNotificationCenter.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/sim/ManualTimerQueue.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimAudioVolume.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimInputMonitoring.h"
#include "platform/sim/SimScrollEventPoster.h"
#include "platform/sim/SimWorkspace.h"
#include "scroll/ScrollEngine.h"
#include "support/EventsLogLines.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualTime.h"

namespace nuvek::test {

// The scroll engine on the simulated desktop and virtual time. Its tap runs on a real thread
// (wheel events go through the simulated input stream, which waits for the tap's answer); the
// watchdog and smoothing queues wait in the main queue, so one advance runs frames, flushes and
// ticks in due order. The engine's posts go back through the taps. The events log is on,
// written at once into a temporary home. One display of 1440 × 900 with a 25-point menu bar.
class ScrollEngineFixture : public ::testing::Test {
  public:
    static constexpr std::uint64_t shift = 1ull << 17;
    static constexpr std::uint64_t option = 1ull << 19;
    static constexpr std::uint64_t command = 1ull << 20;

    // A mouse-wheel event of `lines` up (vertical) and `across` lines (horizontal) at a
    // location in global display coordinates.
    static InputEvent wheel(std::int64_t lines, std::int64_t across = 0, std::uint64_t flags = 0,
                            double x = 700, double y = 450);

  protected:
    ScrollEngineFixture();
    ~ScrollEngineFixture() override;

    ScrollEngine& engine() { return *engine_; }
    // A new engine; with `realQueues` its watchdog and smoothing queues are its own threads.
    void makeEngine(bool realQueues = false);
    void dropEngine() { engine_.reset(); }

    // Settings with scrolling on and smoothing off (step 33.6, speed 2.7, both reversed).
    static ScrollEngineSettings direct();
    // update(), expected to succeed, with the main queue's work run.
    void start(const ScrollEngineSettings& settings);

    // Through the taps; true when it reached the applications.
    bool send(const InputEvent& event) { return taps->post(event); }
    void runMain() { time.queue.runReady(); }

    // The engine's posted wheels, (wheel 1, wheel 2) each, and only those.
    std::vector<std::pair<std::int32_t, std::int32_t>> postedWheels() const;

    // ---- events log: the lines of one event, without their time stamps
    static std::vector<std::string> events(std::string_view name) { return eventsLogLines(name); }
    static std::size_t count(std::string_view name) { return events(name).size(); }

    TemporaryFolder folder;
    VirtualTime time;
    std::shared_ptr<SimWorkspace> workspace = std::make_shared<SimWorkspace>();
    std::shared_ptr<SimAccessibility> trust = std::make_shared<SimAccessibility>(true);
    std::shared_ptr<SimDesktop> desktop =
        std::make_shared<SimDesktop>(workspace, trust, time.clock);
    std::shared_ptr<SimEventTaps> taps = std::make_shared<SimEventTaps>();
    std::shared_ptr<SimScrollEventPoster> poster = std::make_shared<SimScrollEventPoster>(taps);
    std::shared_ptr<SimInputMonitoring> inputMonitoring = std::make_shared<SimInputMonitoring>();
    std::shared_ptr<SystemThreadFactory> threads = std::make_shared<SystemThreadFactory>();
    std::shared_ptr<ManualTimerQueue> watchdog = std::make_shared<ManualTimerQueue>(time.queue);
    std::shared_ptr<ManualTimerQueue> smoothing = std::make_shared<ManualTimerQueue>(time.queue);
    std::shared_ptr<SimAudioVolume> audio = std::make_shared<SimAudioVolume>();
    std::shared_ptr<LocalNotificationCenter> center = std::make_shared<LocalNotificationCenter>();
    std::vector<std::string> notices;

  private:
    std::unique_ptr<ScrollEngine> engine_;
};

}  // namespace nuvek::test
