#pragma once

#include <sys/types.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/Expected.h"
#include "platform/Paths.h"
#include "platform/ProcessRunner.h"
#include "platform/UuidSource.h"
#include "shell/InstallerScripts.h"
#include "shell/LaunchOptions.h"

namespace nuvek {

// Moves a copy started from anywhere else (a download folder, an unpacked archive) to its one
// place, installedBundlePath(), and restarts from there, without asking: a script started
// as a process of its own waits for us to quit, replaces the installed copy and opens it. The
// caller terminates at once when an installation has started.
class AppSelfInstaller {
  public:
    static constexpr std::string_view workFolderPrefix = "nuvek-self-install-";
    static constexpr std::string_view scriptName = "install-self.sh";
    static constexpr std::string_view shellExecutable = "/bin/zsh";
    // A copy running from a build output folder is a development build: it stays where it is.
    static constexpr std::array<std::string_view, 3> developmentPathFragments = {
        "/outputs/nuvek-hotkeys/build/", "/.build/", "/DerivedData/"};

    struct Services {
        Paths paths;
        std::filesystem::path mainBundlePath;  // the running bundle, as started
        LaunchOptions options;
        pid_t pid = 0;  // ours: the script waits for it to end
        std::shared_ptr<UuidSource> uuids;
        std::shared_ptr<ProcessRunner> runner;
        // Our own executable inside the started copy: the script verifies the installed copy
        // with it, and never moves the started copy.
        std::filesystem::path ownExecutable;
        ScriptProfile profile = ScriptProfile::linuxDesktop;
    };

    explicit AppSelfInstaller(Services services);

    bool shouldInstall() const;
    // The script in a new private work folder; the file system's error otherwise.
    Expected<std::filesystem::path> writeInstallerScript() const;
    // True when the installation has started and the caller must terminate now. A failure to
    // start is logged to the events log and otherwise silent: we start normally where we are.
    bool launchInstallIfNeeded() const;

  private:
    // Writes the script and starts it, outliving us.
    Status startInstallation() const;

    Services services_;
};

}  // namespace nuvek
