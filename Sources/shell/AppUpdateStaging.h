#pragma once

#include <filesystem>
#include <memory>

#include "platform/Expected.h"
#include "shell/AppUpdater.h"
#include "shell/StagedAppUpdate.h"

namespace nuvek {

struct AppUpdater::Stager {
    Configuration configuration;
    Services services;

    // Turns a downloaded package into a staged update: a fresh 0700 work folder, the package
    // copied to update.zip, its SHA-256 compared, unpacked into extract/, the bundle's
    // identifier, build and signature checked, the installer script written.
    Expected<StagedAppUpdate> stage(const std::filesystem::path& download,
                                    const AppUpdateManifest& manifest) const;

  private:
    Status checkUnpackedApp(const std::filesystem::path& app,
                            const AppUpdateManifest& manifest) const;
    Expected<std::filesystem::path> writeInstallerScript(const std::filesystem::path& app,
                                                         const std::filesystem::path& work) const;
};

}  // namespace nuvek
