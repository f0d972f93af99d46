#pragma once

#include <filesystem>

#include "shell/AppUpdateManifest.h"

namespace nuvek {

// A downloaded and verified update, ready for its installer script.
struct StagedAppUpdate {
    AppUpdateManifest manifest;
    std::filesystem::path installerScriptURL;

    bool operator==(const StagedAppUpdate&) const = default;
};

}  // namespace nuvek
