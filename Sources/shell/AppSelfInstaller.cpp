/*
 * Decides whether the running bundle should be installed elsewhere and, if so, writes a script
 * into a new work folder and starts it detached. launchInstallIfNeeded() drives this:
 * shouldInstall() comes first, then startInstallation(), which calls writeInstallerScript(). An
 * error at either step travels back as a value, is logged, and ends in false, so the caller keeps
 * running.
 */
#include "shell/AppSelfInstaller.h"

#include <string>
#include <utility>

#include "shell/AppBundleLocation.h"
#include "shell/AppDiagnostics.h"
#include "shell/InstallerScriptFile.h"

namespace nuvek {

namespace fs = std::filesystem;

namespace {

// "." and ".." resolved as text; no trailing separator.
fs::path standardised(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    // Normalising keeps a trailing separator: "/A/X.app/" has an empty filename, hence no
    // extension, until parent_path() makes it "/A/X.app". The root is left alone.
    if (!normal.has_filename() && normal.has_parent_path() && normal != normal.root_path()) {
        normal = normal.parent_path();
    }
    return normal;
}

}  // namespace

AppSelfInstaller::AppSelfInstaller(Services services) : services_(std::move(services)) {}

bool AppSelfInstaller::shouldInstall() const {
    if (services_.options.skipSelfInstall) return false;
    const fs::path bundle = standardised(services_.mainBundlePath);
    if (bundle.extension() != ".app") return false;
    const std::string path = bundle.string();
    // This ends the cycle: the copy reopened from the installed place stops here instead of
    // installing itself again.
    if (path == standardised(installedBundlePath(services_.paths)).string()) return false;
    // The fragments include their slashes, so they match whole folder names: "/x/.build/N.app"
    // stays put, "/x/my.build/N.app" does not match.
    for (const std::string_view fragment : developmentPathFragments) {
        if (path.find(fragment) != std::string::npos) return false;
    }
    return true;
}

Expected<fs::path> AppSelfInstaller::writeInstallerScript() const {
    auto workFolder =
        makeInstallerWorkFolder(services_.paths.temporary, workFolderPrefix, *services_.uuids);
    if (!workFolder) return workFolder.error();

    SelfInstallScriptValues values;
    values.currentApp = services_.mainBundlePath;
    values.installedApp = installedBundlePath(services_.paths);
    values.workFolder = *workFolder;
    values.pid = services_.pid;
    values.linuxTools.verifierExecutable = services_.ownExecutable;
    values.linuxTools.applicationsFolder = services_.paths.applications;
    values.linuxTools.logsFolder = services_.paths.logs;

    const fs::path script = *workFolder / scriptName;
    if (Status written =
            writeInstallerScriptFile(script, selfInstallScript(services_.profile, values));
        !written) {
        return written.error();
    }
    return script;
}

Status AppSelfInstaller::startInstallation() const {
    const auto script = writeInstallerScript();
    if (!script) return script.error();
    ProcessRequest request;
    request.executable = std::string(shellExecutable);
    // The shell reads the script as its argument, so the file itself needs no execute permission.
    request.arguments = {script->string()};
    if (const auto started = services_.runner->startDetached(request); !started) {
        return started.error();
    }
    return Status::ok();
}

bool AppSelfInstaller::launchInstallIfNeeded() const {
    if (!shouldInstall()) return false;
    const Status started = startInstallation();
    if (started) return true;
    AppDiagnostics::log("self_install_failed error=" + started.error().description);
    return false;
}

}  // namespace nuvek
