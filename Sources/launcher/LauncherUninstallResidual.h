#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace nuvek {

// One leftover of an application found in the user's Library: a file or folder directly in one
// of the searched Library folders.
struct LauncherUninstallResidualCandidate {
    std::filesystem::path url;
    std::string rootName;  // the Library folder it was found in: "Caches", "Preferences", ...

    // Its identity: the standardised path.
    std::string id() const { return url.lexically_normal().string(); }
    bool operator==(const LauncherUninstallResidualCandidate&) const = default;
};

// What the leftover clean-up did: the items moved to the Trash, and those that stayed, as
// "~" paths.
struct LauncherResidualCleanup {
    std::size_t cleaned = 0;
    std::vector<std::string> failedPaths;
};

}  // namespace nuvek
