#pragma once

#include <string>

namespace nuvek {

// The release note of one version. Only the version is used so far.
struct ReleaseNoteEntry {
    std::string version;

    bool operator==(const ReleaseNoteEntry&) const = default;
};

}  // namespace nuvek
