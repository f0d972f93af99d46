/*
 * Turns a downloaded package into a work folder from which the installer script can run. Each step
 * relies on the one before: the digest is compared before anything is unpacked, the bundle's
 * identifier and build before its signature, and the script is written only when all of these have
 * passed. The first failure ends the staging with its Error. Nothing here removes the work folder,
 * whose contents the script refers to after staging has returned.
 */
#include "shell/AppUpdateStaging.h"

#include <system_error>

#include "platform/FileDigest.h"
#include "platform/FileIO.h"
#include "shell/AppUpdaterError.h"
#include "shell/InstallerScriptFile.h"
#include "shell/InstallerScripts.h"

namespace nuvek {
namespace fs = std::filesystem;

namespace {

// Only A to F are changed, which is enough for hexadecimal digits; other characters stay as they
// are.
std::string lowercased(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

Error copyFailure(const fs::path& to, const std::error_code& error) {
    return {"无法复制到 " + to.string() + "：" + describeSystemError(error.value()), error.value()};
}

}  // namespace

Expected<StagedAppUpdate> AppUpdater::Stager::stage(const fs::path& download,
                                                    const AppUpdateManifest& manifest) const {
    using Kind = AppUpdaterError::Kind;
    // Every path below lies in this folder, including the ones handed on to the script.
    auto work =
        makeInstallerWorkFolder(configuration.paths.temporary, "nuvek-update-", *services.uuids);
    if (!work) return work.error();
    const fs::path extract = *work / "extract";
    if (Status made = createFolders(extract); !made) return made.error();

    const fs::path package = *work / "update.zip";
    std::error_code copyError;
    // The digest is computed from this copy and the same copy is unpacked, so later changes to the
    // download do not matter. Without options copy_file fails when the target already exists.
    fs::copy_file(download, package, copyError);
    if (copyError) return copyFailure(package, copyError);

    auto digest = fileSha256(package);
    if (!digest) return digest.error();
    // The manifest may spell the digest in either case, so it is lowercased for the comparison;
    // the error shows it as the manifest wrote it.
    if (*digest != lowercased(manifest.sha256))
        return AppUpdaterError::mismatch(Kind::checksumMismatch, manifest.sha256, *digest).error();

    if (Status unpacked = services.zip->extract(package, extract); !unpacked)
        return unpacked.error();
    const fs::path app = extract / appName;
    std::error_code statError;
    // symlink_status looks at the entry itself, so a link of that name counts as present even when
    // its target is missing.
    if (!fs::exists(fs::symlink_status(app, statError)))
        return AppUpdaterError::of(Kind::missingAppBundle).error();
    if (Status checked = checkUnpackedApp(app, manifest); !checked) return checked.error();
    if (Status signedBundle = services.verifier->verify(app); !signedBundle)
        return signedBundle.error();

    auto script = writeInstallerScript(app, *work);
    if (!script) return script.error();
    return StagedAppUpdate{manifest, *script};
}

// Ties the unpacked bundle to the manifest, so that a package holding another application or
// another build is refused although its digest matched. An unreadable bundle or an empty Info
// dictionary counts as no bundle at all.
Status AppUpdater::Stager::checkUnpackedApp(const fs::path& app,
                                            const AppUpdateManifest& manifest) const {
    using Kind = AppUpdaterError::Kind;
    const auto bundle = services.bundles->read(app);
    if (!bundle || bundle->info.empty()) return AppUpdaterError::of(Kind::missingAppBundle).error();
    const std::string identifier = bundle->string("CFBundleIdentifier").value_or("");
    if (identifier != manifest.bundleIdentifier)
        return AppUpdaterError::mismatch(Kind::bundleMismatch, manifest.bundleIdentifier,
                                         identifier)
            .error();
    const std::string build = bundle->string("CFBundleVersion").value_or("");
    // Compared as text and not as a number: "057" does not match "57".
    if (build != manifest.build)
        return AppUpdaterError::mismatch(Kind::buildMismatch, manifest.build, build).error();
    return Status::ok();
}

Expected<fs::path> AppUpdater::Stager::writeInstallerScript(const fs::path& app,
                                                            const fs::path& work) const {
    // The script verifies the installed copy with this copy of ourselves: the running file
    // may be the very one the script replaces.
    const fs::path verifier = work / configuration.runningExecutable.filename();
    std::error_code copyError;
    fs::copy_file(configuration.runningExecutable, verifier, copyError);
    if (copyError) return copyFailure(verifier, copyError);

    // The new bundle and the verifier both lie in the work folder, so it has to stay in place
    // until the script is done with them.
    UpdateScriptValues values;
    values.installedApp = configuration.paths.applications / appName;
    values.newApp = app;
    values.workFolder = work;
    values.pid = configuration.processIdentifier;
    values.linuxTools.verifierExecutable = verifier;
    values.linuxTools.applicationsFolder = configuration.paths.applications;
    values.linuxTools.logsFolder = configuration.paths.logs;

    const fs::path script = work / "install-update.sh";
    const Status written =
        writeInstallerScriptFile(script, updateInstallScript(ScriptProfile::linuxDesktop, values));
    if (!written) return written.error();
    return script;
}

}  // namespace nuvek
