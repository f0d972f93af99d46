#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/SystemThreadFactory.h"
#include "platform/sim/ManualSerialQueue.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimInputMonitoring.h"
#include "platform/sim/SimSecureInput.h"
#include "support/TemporaryFolder.h"
#include "support/platform/DesktopFixture.h"
#include "switcher/ClassicTabSwitcher.h"

namespace nuvek::test {

// The window switcher on the simulated desktop and virtual time: its tap runs on a real thread
// (key events are posted through the simulated input stream, which waits for the tap's answer),
// scans wait in a manual queue until the test drains them, and the events log is on, written
// at once into a temporary home.
class SwitcherFixture : public DesktopFixture {
  protected:
    static constexpr std::uint64_t command = ClassicTabSwitcher::commandFlag;
    static constexpr std::uint64_t option = ClassicTabSwitcher::optionFlag;
    static constexpr std::uint64_t control = ClassicTabSwitcher::controlFlag;
    static constexpr std::uint64_t shift = ClassicTabSwitcher::shiftFlag;

    SwitcherFixture();
    ~SwitcherFixture() override;

    ClassicTabSwitcher& engine() { return *engine_; }
    // A new engine whose scans run on `queue` (the fixture's manual one by default).
    void makeEngine(std::shared_ptr<SerialQueue> queue);
    void dropEngine() { engine_.reset(); }
    // start(), with its first scan committed.
    void startAndScan();

    // ---- input (true: the event reached the applications)
    bool tab(std::uint64_t flags, std::int64_t autorepeat = 0);
    bool escape();
    void modifiers(std::uint64_t flags);
    // A full press: the modifier goes down, `tabs` Tabs, then work on the main queue runs.
    void holdAndTab(std::uint64_t modifier, int tabs);

    // ---- queues
    void runMain() { time.queue.runReady(); }
    // Runs the waiting scans and commits them.
    void finishScans();

    // ---- desktop helpers
    std::int32_t addApp(const std::string& bundleID, const std::string& name, bool active = false) {
        return DesktopFixture::addApp(bundleID, name, active);
    }
    AXElement window(std::int32_t pid, std::string title, bool minimized = false) {
        return addWindow(pid, {0, 0, 800, 600}, std::move(title), minimized);
    }
    std::vector<std::string> candidateTitles() const;

    // ---- events log
    // The lines of this event, in order, each without the time stamp.
    std::vector<std::string> events(std::string_view name) const;
    std::size_t count(std::string_view name) const { return events(name).size(); }
    std::vector<std::string> eventNames() const;

    TemporaryFolder folder;
    std::shared_ptr<SimEventTaps> taps = std::make_shared<SimEventTaps>();
    std::shared_ptr<SimInputMonitoring> inputMonitoring = std::make_shared<SimInputMonitoring>();
    std::shared_ptr<SimSecureInput> secureInput = std::make_shared<SimSecureInput>();
    std::shared_ptr<ManualSerialQueue> scans = std::make_shared<ManualSerialQueue>();
    std::shared_ptr<SystemThreadFactory> threads = std::make_shared<SystemThreadFactory>();
    std::vector<ClassicTabSwitcherHUDState> states;
    std::vector<double> stateTimes;  // when each state was published
    std::vector<std::string> notices;
    std::vector<std::pair<std::int32_t, std::string>> handedBack;
    int selfRevealRequests = 0;

  private:
    std::unique_ptr<ClassicTabSwitcher> engine_;
};

}  // namespace nuvek::test
