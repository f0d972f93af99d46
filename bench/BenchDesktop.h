#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "AppModel.h"
#include "BenchFolder.h"
#include "platform/linux/LocalNotificationCenter.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualMainQueue.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "platform/sim/SequentialUuidSource.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "platform/sim/SimPasteboard.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimWorkspace.h"

namespace nuvek::bench {

// A model in a temporary home on a simulated desktop and virtual time, for the views'
// benchmarks. It holds no rules until given some (or until `model().load()` brings the defaults).
class BenchDesktop {
  public:
    // `makeDefaults` opens the application's user defaults in the benchmark's home; without it
    // they live in memory.
    explicit BenchDesktop(
        std::function<std::shared_ptr<UserDefaults>(const Paths&)> makeDefaults = {}) {
        const Paths paths = Paths::sandboxed(root_);
        AppModelEnvironment env;
        env.clock = clock_;
        env.mainQueue = std::shared_ptr<MainQueue>(std::shared_ptr<void>(), &queue_);
        env.paths = paths;
        env.systemRoot = root_;
        env.mainBundlePath = paths.applications / "云杉工坊.app";
        env.defaults = makeDefaults ? makeDefaults(paths) : std::make_shared<MemoryUserDefaults>();
        env.uuids = std::make_shared<SequentialUuidSource>();
        env.workspace = std::make_shared<SimWorkspace>();
        env.bundles = std::make_shared<ApplicationBundleFileReader>();
        env.accessibility = std::make_shared<SimAccessibility>(true);
        env.hotKeyCenter = std::make_shared<SimHotKeyCenter>(queue_);
        env.eventTapFactory = std::make_shared<SimEventTaps>();
        env.urlOpener = std::make_shared<SimUrlOpener>();
        env.notificationCenter = std::make_shared<LocalNotificationCenter>();
        env.distributedNotificationCenter = std::make_shared<LocalNotificationCenter>();
        env.pasteboard = std::make_shared<SimPasteboard>();
        model_ = std::make_unique<AppModel>(std::move(env));
    }

    AppModel& model() { return *model_; }

  private:
    BenchFolder folder_;
    const std::filesystem::path& root_ = folder_.path();
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    ManualMainQueue queue_{*clock_};
    std::unique_ptr<AppModel> model_;
};

}  // namespace nuvek::bench
