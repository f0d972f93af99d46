#pragma once

#include <string>

namespace nuvek {

// What the update server offers. Only the version is used so far.
struct AppUpdateManifest {
    std::string version;

    bool operator==(const AppUpdateManifest&) const = default;
};

}  // namespace nuvek
