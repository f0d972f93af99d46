#pragma once

#include <filesystem>
#include <string>

namespace nuvek {

// A downloaded update waiting to be installed. Only its version and place are used so far.
struct StagedAppUpdate {
    std::string version;
    std::filesystem::path bundlePath;

    bool operator==(const StagedAppUpdate&) const = default;
};

}  // namespace nuvek
