/*
 * Prepares application bundles on disk and a changeable list of running applications for launcher
 * tests. services() hands out a reader of that list, and setRunning() replaces its content under
 * the same mutex, so services made earlier see the new list too.
 */
#include "support/launcher/LauncherFixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>

#include "platform/posix/ApplicationBundleFileReader.h"

namespace nuvek::test {

LauncherFixture::LauncherFixture()
    : paths(folder.paths()),
      folders(ApplicationFolders::from(paths, folder.path() / "root")),
      clock(std::make_shared<ManualClock>()) {}

LauncherServices LauncherFixture::services() const {
    LauncherServices services;
    services.folders = folders;
    services.bundles = std::make_shared<ApplicationBundleFileReader>();
    services.usage = usage;
    services.clock = clock;
    // Captures the shared list and the read counter instead of `this`, and returns a copy of the
    // list.
    services.runningApplications = [running = running_, reads = runningReads_] {
        ++*reads;
        std::lock_guard lock(running->mutex);
        return running->applications;
    };
    return services;
}

void LauncherFixture::makeBundle(const std::filesystem::path& url, const BundleSpec& spec) {
    PlistValue::Dictionary info;
    // A name or identifier left unset is omitted from the property list, not written as empty
    // text.
    if (spec.identifier) info["CFBundleIdentifier"] = *spec.identifier;
    if (spec.name) info["CFBundleName"] = *spec.name;
    if (spec.displayName) info["CFBundleDisplayName"] = *spec.displayName;
    auto bytes = encodePropertyList(PlistValue(info), spec.format);
    ASSERT_TRUE(bytes.hasValue());
    writeTextFile(url / "Contents" / "Info.plist", *bytes);
}

void LauncherFixture::setModificationTime(const std::filesystem::path& path, double seconds) {
    // Rounding down keeps the nanoseconds from going negative: 1.25 gives 1 s and 250000000 ns,
    // -0.5 gives -1 s and 500000000 ns.
    const double whole = std::floor(seconds);
    const timespec time{static_cast<time_t>(whole),
                        static_cast<long>(std::lround((seconds - whole) * 1e9))};
    // utimensat takes the access time first and the modification time second; both get the same
    // value.
    const timespec times[2] = {time, time};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void LauncherFixture::setRunning(std::vector<std::optional<std::string>> bundleIdentifiers) {
    std::lock_guard lock(running_->mutex);
    running_->applications.clear();
    for (auto& identifier : bundleIdentifiers) {
        RunningApplication application;
        application.bundleIdentifier = std::move(identifier);
        running_->applications.push_back(std::move(application));
    }
}

}  // namespace nuvek::test
