#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ApplicationBundleReader.h"
#include "platform/CodeSignatureVerifier.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/UuidSource.h"
#include "platform/ZipExtractor.h"
#include "shell/AppUpdating.h"
#include "shell/UpdateDomain.h"

namespace nuvek {

// Keeps the installed application current from the maker's host: fetches the manifest,
// validates it, downloads the package over HTTPS, verifies it (digest, bundle identifier,
// build, signature), unpacks it into a private work folder and writes the installer script
// beside it. It keeps no state between calls; each download gets a fresh work folder, left in
// the temporary folder when staging fails.
class AppUpdater final : public AppUpdating {
  public:
    struct Configuration {
        std::string updateDomain = builtInUpdateDomain();
        // Certificate authorities, host addresses and time-outs of every request.
        HttpOptions http;
        Paths paths;
        std::filesystem::path mainBundle;  // its Info.plist may name another manifest address
        // The running executable: the update script checks the new bundle's signature with a
        // copy of it in the work folder, which nothing the script replaces can change.
        std::filesystem::path runningExecutable;
        pid_t processIdentifier = 0;  // the process the script waits for
    };
    struct Services {
        std::shared_ptr<HttpClient> http;
        std::shared_ptr<ZipExtractor> zip;
        std::shared_ptr<CodeSignatureVerifier> verifier;
        std::shared_ptr<ApplicationBundleReader> bundles;
        std::shared_ptr<UuidSource> uuids;
        std::shared_ptr<ProcessRunner> processes;
    };

    // The bundle looked for in a package, and the name of the installed copy.
    static constexpr const char* appName = "云杉工坊.app";

    AppUpdater(Configuration configuration, Services services);

    void checkForUpdate(CheckCompletion completion) override;
    void downloadAndStage(const AppUpdateManifest& manifest, StageCompletion completion) override;
    // Starts "zsh <script>" detached: it outlives us, and waits for us to quit.
    [[nodiscard]] Status launchInstaller(const StagedAppUpdate& update) override;

    // The main bundle's NUVEKUpdateManifestURL when it has one (nothing when it does not read
    // as a URL), else "https://<update domain>/mac/updates/latest.json".
    std::optional<std::string> manifestURL() const;
    // The main bundle's identifier, "cn.vorn.nuvek.hotkeys" when it has none.
    std::string runningBundleIdentifier() const;

    // What staging needs, shared with the download's completion so that a completion running
    // late never reaches a destroyed updater. It never holds the HTTP client: the last owner
    // may let go of it on the client's own thread.
    struct Stager;

  private:
    std::shared_ptr<const Stager> stager_;
    std::shared_ptr<HttpClient> http_;
};

}  // namespace nuvek
