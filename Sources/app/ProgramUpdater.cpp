/*
 * Builds the updater for the running program. The paths, the main bundle, the bundle reader and
 * the uuid source come from the environment; the HTTP client, the unpacker and the signature
 * verifier are made here. The process runner is the caller's and is shared.
 */
#include "app/ProgramUpdater.h"

#include <unistd.h>

#include <system_error>

#include "app/BuiltInBundleVerifier.h"
#include "platform/linux/ArchiveZipExtractor.h"
#include "platform/linux/CurlHttpClient.h"
#include "shell/AppUpdater.h"

namespace nuvek {

std::shared_ptr<AppUpdating> makeProgramUpdater(const AppModelEnvironment& environment,
                                                std::shared_ptr<ProcessRunner> processes) {
    AppUpdater::Configuration configuration;
    configuration.paths = environment.paths;
    configuration.mainBundle = environment.mainBundlePath;
    std::error_code error;
    // The kernel's link names the binary really being run, however it was started. The error
    // overload does not throw, so a failed read falls through to the path below.
    configuration.runningExecutable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        configuration.runningExecutable = environment.paths.executableFolder / "nuvek-hotkeys";
    configuration.processIdentifier = ::getpid();

    AppUpdater::Services services;
    services.http = std::make_shared<CurlHttpClient>();
    services.zip = std::make_shared<ArchiveZipExtractor>();
    services.verifier = builtInBundleVerifier();
    services.bundles = environment.bundles;
    services.uuids = environment.uuids;
    services.processes = std::move(processes);
    return std::make_shared<AppUpdater>(std::move(configuration), std::move(services));
}

}  // namespace nuvek
