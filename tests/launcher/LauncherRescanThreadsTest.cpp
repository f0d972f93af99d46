#include <memory>
#include <string>
#include <thread>

#include "platform/linux/ThreadSerialQueue.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

// The rescan on a real worker thread: its result crosses to the main queue, and a model
// released while the worker scans is never reached.
class LauncherRescanThreadsTest : public DispatchFixture {
  protected:
    void SetUp() override {
        for (int index = 0; index < 20; ++index) {
            const std::string name = "App" + std::to_string(index);
            installApp(paths.applications, name + ".app", "com.example." + name, name);
        }
    }
    AppModel& launcherModel() {
        AppModelEnvironment env = desktopEnvironment(true);
        env.backgroundQueue = worker;
        dropModel();
        return makeDesktopModel(std::move(env));
    }

    std::shared_ptr<ThreadSerialQueue> worker =
        std::make_shared<ThreadSerialQueue>("cn.vorn.nuvek.test.launcherScan");
};

TEST_F(LauncherRescanThreadsTest, TheResultArrivesOnTheMainQueue) {
    AppModel& m = launcherModel();
    m.ensureLauncherAppsReady();
    while (m.launcherApps->empty()) {
        settle();
        std::this_thread::yield();
    }
    EXPECT_EQ(m.launcherApps->size(), 20U);
    EXPECT_FALSE(*m.isLauncherScanning);
}

TEST_F(LauncherRescanThreadsTest, AModelReleasedWhileTheWorkerScansIsNeverReached) {
    const std::filesystem::path index = launcherModel().launcherIndexURL;
    model().ensureLauncherAppsReady();
    dropModel();
    worker.reset();  // runs what was submitted, then joins
    settle();
    EXPECT_TRUE(std::filesystem::exists(index));
}

}  // namespace
}  // namespace nuvek::test
