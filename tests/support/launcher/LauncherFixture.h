#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "launcher/LauncherServices.h"
#include "platform/ApplicationFolders.h"
#include "platform/PlistCodec.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/SimUsageMetadata.h"
#include "support/TemporaryFolder.h"

namespace nuvek::test {

// How a fixture bundle describes itself; absent keys are left out of its Info.plist.
struct BundleSpec {
    std::optional<std::string> identifier;
    std::optional<std::string> name;         // CFBundleName
    std::optional<std::string> displayName;  // CFBundleDisplayName
    PlistFormat format = PlistFormat::xml;
};

// The launcher's folders inside a temporary folder (the system root beside the home), on
// virtual time, with a usage table and a running list the test sets and whose reads it counts.
class LauncherFixture : public ::testing::Test {
  protected:
    LauncherFixture();

    LauncherServices services() const;

    // Writes <url>/Contents/Info.plist.
    static void makeBundle(const std::filesystem::path& url, const BundleSpec& spec = {});
    // Sets a folder's modification time, in seconds since 1970: tests never wait for the clock.
    static void setModificationTime(const std::filesystem::path& path, double seconds);

    // The running applications, by bundle identifier (none: one without).
    void setRunning(std::vector<std::optional<std::string>> bundleIdentifiers);
    int runningReads() const { return runningReads_->load(); }

    TemporaryFolder folder;
    Paths paths;
    ApplicationFolders folders;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<SimUsageMetadata> usage = std::make_shared<SimUsageMetadata>();

  private:
    struct Running {
        std::mutex mutex;
        std::vector<RunningApplication> applications;  // guarded by mutex
    };
    std::shared_ptr<Running> running_ = std::make_shared<Running>();
    std::shared_ptr<std::atomic<int>> runningReads_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace nuvek::test
