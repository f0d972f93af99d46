/*
 * Runs an update in three separate calls: check the manifest, download and stage the package,
 * launch the installer script. The caller carries the manifest and then the staged update from one
 * call to the next. Network results arrive in completions that hold copies or the shared Stager
 * instead of the updater itself. Each path through a call ends in one completion, with either a
 * value or an Error.
 */
#include "shell/AppUpdater.h"

#include "platform/FileIO.h"
#include "rules/UrlReader.h"
#include "shell/AppUpdateManifestJson.h"
#include "shell/AppUpdateStaging.h"
#include "shell/AppUpdateValidation.h"

namespace nuvek {

// http_ takes its share of the client first; the pointer in services is then cleared before
// services moves into the Stager, which download completions keep alive.
AppUpdater::AppUpdater(Configuration configuration, Services services) : http_(services.http) {
    services.http = nullptr;
    stager_ = std::make_shared<const Stager>(Stager{std::move(configuration), std::move(services)});
}

std::optional<std::string> AppUpdater::manifestURL() const {
    const auto& configuration = stager_->configuration;
    if (const auto bundle = stager_->services.bundles->read(configuration.mainBundle)) {
        if (const auto configured = bundle->string("NUVEKUpdateManifestURL")) {
            const auto parts = readUrl(*configured);
            // A configured address that cannot be read does not fall back to the built-in one;
            // checkForUpdate reports it as invalid.
            if (!parts) return std::nullopt;
            return parts->text;
        }
    }
    return "https://" + configuration.updateDomain + "/mac/updates/latest.json";
}

std::string AppUpdater::runningBundleIdentifier() const {
    const auto bundle = stager_->services.bundles->read(stager_->configuration.mainBundle);
    if (bundle) {
        if (auto identifier = bundle->bundleIdentifier()) return *identifier;
    }
    return std::string(kDefaultBundleIdentifier);
}

void AppUpdater::checkForUpdate(CheckCompletion completion) {
    const auto address = manifestURL();
    if (!address)
        return completion(AppUpdaterError::of(AppUpdaterError::Kind::invalidManifestURL).error());
    // The null last member means that this request brings no check of redirect targets, unlike the
    // package request below.
    HttpRequest request{*address, stager_->configuration.http, nullptr};
    http_->fetchData(
        std::move(request),
        [identifier = runningBundleIdentifier(), domain = stager_->configuration.updateDomain,
         completion = std::move(completion)](const Expected<HttpResponse>& response) {
            if (!response) return completion(response.error());
            auto manifest = decodeAppUpdateManifest(response->body);
            if (!manifest) {
                // An error page is no manifest; its status says more than the decoding does.
                const long status = response->status;
                if (status < 200 || status >= 300)
                    return completion(Error{describeHttpStatus(status)});
                return completion(manifest.error());
            }
            // A manifest that decodes is still held back from the caller until its contents have
            // been accepted.
            if (auto invalid = validateManifest(*manifest, identifier, domain))
                return completion(invalid->error());
            completion(std::move(manifest).value());
        });
}

void AppUpdater::downloadAndStage(const AppUpdateManifest& manifest, StageCompletion completion) {
    const auto& configuration = stager_->configuration;
    // Tested ahead of the full validation, so an unreadable address is reported as such even when
    // the schema or bundle identifier is wrong too.
    if (!readUrl(manifest.url))
        return completion(AppUpdaterError::of(AppUpdaterError::Kind::invalidDownloadURL).error());
    // The manifest is the caller's argument and need not come straight from checkForUpdate, so it
    // is validated again before any request.
    if (auto invalid =
            validateManifest(manifest, runningBundleIdentifier(), configuration.updateDomain))
        return completion(invalid->error());
    // The download is written into this folder, so it must exist before the request starts.
    if (Status made = createFolders(configuration.paths.temporary); !made)
        return completion(made.error());

    HttpRequest request{manifest.url, configuration.http,
                        [domain = configuration.updateDomain](const std::string& target) {
                            // Every hop of a package must again be a trusted address.
                            if (auto refused = checkPackageAddress(target, domain))
                                return Status(refused->error());
                            return Status::ok();
                        }};
    http_->download(
        std::move(request), configuration.paths.temporary,
        [stager = stager_, manifest,
         completion = std::move(completion)](const Expected<HttpDownload>& download) {
            if (!download) return completion(download.error());
            if (download->file.empty())
                return completion(
                    AppUpdaterError::commandFailed(std::string(kPackageDownloadFailed)).error());
            // Staging runs inside the download's completion, on whichever thread that is called.
            completion(stager->stage(download->file, manifest));
        });
}

// Success means that the script was started, not that the update is installed: the script first
// waits for this process to quit.
Status AppUpdater::launchInstaller(const StagedAppUpdate& update) {
    ProcessRequest request;
    request.executable = "zsh";
    request.arguments = {update.installerScriptURL.string()};
    auto started = stager_->services.processes->startDetached(request);
    if (!started) return started.error();
    return Status::ok();
}

}  // namespace nuvek
