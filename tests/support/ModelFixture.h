#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppModel.h"
#include "platform/PlistValue.h"
#include "platform/linux/LocalNotificationCenter.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "platform/sim/SequentialUuidSource.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "platform/sim/SimPowerAssertions.h"
#include "platform/sim/SimProcessActivities.h"
#include "platform/sim/SimSystemStatistics.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimWorkspace.h"
#include "support/RecordingPasteboard.h"
#include "support/TemporaryFolder.h"
#include "support/VirtualTime.h"

namespace nuvek::test {

// A model on virtual time in a temporary home, with the simulated desktop around it. Tests
// arrange files, bundles and running applications first, then create the model.
class ModelFixture : public ::testing::Test {
  protected:
    ModelFixture();
    ~ModelFixture() override;

    AppModelEnvironment environment();
    // Creates the model (replacing an earlier one); with `withEngine` also its hot-key engine.
    AppModel& makeModel(bool withEngine = false);
    AppModel& model() { return *model_; }

    // An application bundle "<parent>/<fileName>" with these Info.plist values.
    std::filesystem::path makeBundle(const std::filesystem::path& parent,
                                     const std::string& fileName,
                                     const PlistValue::Dictionary& info);
    // The same, with an identifier and optionally a display name.
    std::filesystem::path makeApp(const std::filesystem::path& parent, const std::string& fileName,
                                  const std::string& bundleID, const std::string& displayName = "");
    // makeApp(), and the system knows the bundle by its identifier.
    std::filesystem::path installApp(const std::filesystem::path& parent,
                                     const std::string& fileName, const std::string& bundleID,
                                     const std::string& displayName = "");
    // The system's folders below the sandbox ("/System/Applications", its "Utilities").
    std::filesystem::path systemApplications() const;
    std::filesystem::path rulesFile() const;
    // Writes "shortcuts.json" with exactly these rules.
    void writeRules(const std::vector<ShortcutItem>& rules);
    // The hot keys registered now, as their references: every registration run gives new ones.
    std::vector<std::uint64_t> registrationStamp() const;

    TemporaryFolder folder;
    Paths paths = folder.paths();
    VirtualTime time;
    std::shared_ptr<MemoryUserDefaults> defaults = std::make_shared<MemoryUserDefaults>();
    std::shared_ptr<SequentialUuidSource> uuids = std::make_shared<SequentialUuidSource>();
    std::shared_ptr<SimWorkspace> workspace = std::make_shared<SimWorkspace>();
    std::shared_ptr<SimAccessibility> accessibility = std::make_shared<SimAccessibility>(true);
    std::shared_ptr<SimHotKeyCenter> hotKeys;
    std::shared_ptr<SimEventTaps> taps = std::make_shared<SimEventTaps>();
    std::shared_ptr<SimUrlOpener> opener = std::make_shared<SimUrlOpener>();
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::filesystem::path bundlePath = folder.path() / "Applications" / "云杉工坊.app";
    // Keep-awake's power management and the status page's counters.
    std::shared_ptr<SimProcessActivities> processActivities =
        std::make_shared<SimProcessActivities>();
    std::shared_ptr<SimPowerAssertions> powerAssertions = std::make_shared<SimPowerAssertions>();
    std::shared_ptr<SimSystemStatistics> systemStatistics = std::make_shared<SimSystemStatistics>();
    // None: the model works with its null updater.
    std::shared_ptr<AppUpdating> updater;

  private:
    std::unique_ptr<AppModel> model_;
};

// An enabled rule.
ShortcutItem makeRule(std::string name, std::string key, std::vector<std::string> modifiers,
                      ShortcutAction action, std::string target = "", std::string note = "");

}  // namespace nuvek::test
