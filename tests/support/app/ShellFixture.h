#pragma once

#include "AppModel.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "platform/sim/SimSystemStatistics.h"
#include "support/ModelFixture.h"
#include "support/app/ShellFakes.h"

namespace nuvek::test {

// A delegate on virtual time around a model in a temporary home: plain-value status bar,
// recording notification centres, fake helper processes, fixed screens. The events log is on
// and written synchronously.
class ShellFixture : public ModelFixture {
  protected:
    ShellFixture();
    ~ShellFixture() override;

    // The model, made (with its hot-key engine) on first use; arrange its fields before the
    // delegate is made.
    AppModel& appModel();
    AppDelegate& makeDelegate();
    AppDelegate& delegate() { return *delegate_; }
    void dropDelegate() { delegate_.reset(); }
    // makeDelegate() and its bootstrap, finished as the main window's first frame finishes it.
    AppDelegate& bootstrapped();

    // Puts an executable file for the helper into the program's folder.
    std::filesystem::path installHelper(const std::string& name);
    std::vector<std::string> logLines() const;
    std::vector<std::string> logLinesNamed(const std::string& event) const;
    const StatusItem* item(std::string_view autosaveName) const;

    EventTrail trail = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<RecordingNotificationCenter> local =
        std::make_shared<RecordingNotificationCenter>("local", trail);
    std::shared_ptr<RecordingNotificationCenter> distributed =
        std::make_shared<RecordingNotificationCenter>("distributed", trail);
    std::shared_ptr<FixedScreens> screens = std::make_shared<FixedScreens>();
    std::shared_ptr<RecordingStatusBar> statusBar = std::make_shared<RecordingStatusBar>();
    std::shared_ptr<RecordingActivities> activities = std::make_shared<RecordingActivities>(trail);
    std::shared_ptr<FakeProcessRunner> runner = std::make_shared<FakeProcessRunner>(trail);
    std::shared_ptr<RecordingProcessList> processes = std::make_shared<RecordingProcessList>(trail);
    // 10.5 GB of 16.0 GB in use.
    std::shared_ptr<SimSystemStatistics> statistics = [] {
        auto counters = std::make_shared<SimSystemStatistics>();
        counters->setMemory(17179869184ULL, 11274289152ULL);
        return counters;
    }();
    int memorySamples() const { return statistics->memoryReadings; }
    bool installStarts = false;
    std::function<bool()> launchInstall;  // when set, in place of `installStarts`
    std::function<void()> beforeFirstShow;
    int terminations = 0;

  private:
    std::unique_ptr<AppDelegate> delegate_;
    bool modelMade_ = false;
};

// A display of this size with the menu bar's 25 points taken off the top.
ScreenInfo screenOf(double x, double y, double width, double height);

}  // namespace nuvek::test
