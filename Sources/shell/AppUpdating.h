#pragma once

#include <functional>

#include "platform/Expected.h"
#include "shell/AppUpdateManifest.h"
#include "shell/StagedAppUpdate.h"

namespace nuvek {

// What the model's update commands need of the updater. The program hands the model one
// `AppUpdater`; tests hand it a scripted one.
//
// Completions run on a background thread, or on the caller's thread before the call returns for
// failures found before any network access; the caller moves its work to the main queue itself.
class AppUpdating {
  public:
    using CheckCompletion = std::function<void(Expected<AppUpdateManifest>)>;
    using StageCompletion = std::function<void(Expected<StagedAppUpdate>)>;

    virtual ~AppUpdating() = default;

    // Fetches and validates the manifest.
    virtual void checkForUpdate(CheckCompletion completion) = 0;
    // Validates the manifest again, downloads, verifies and stages the package.
    virtual void downloadAndStage(const AppUpdateManifest& manifest,
                                  StageCompletion completion) = 0;
    // Starts the staged installer script, which outlives us; the caller quits afterwards.
    [[nodiscard]] virtual Status launchInstaller(const StagedAppUpdate& update) = 0;
};

}  // namespace nuvek
