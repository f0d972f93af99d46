#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Clock.h"

namespace nuvek {

// One installed application in the launcher's catalogue. Identified by `id`: the bundle
// identifier when there is one, else the bundle's standardised path.
struct LauncherApp {
    std::string id;
    std::string name;              // display name, trimmed, never empty
    std::string bundleIdentifier;  // empty when the bundle has none
    std::string path;              // standardised absolute path of the bundle
    std::string normalizedName;    // `name` folded for matching
    std::string searchTokens;      // up to five folded forms, joined by single blanks
    std::string initials;          // folded initials of the name's Latin form; may be empty
    std::int64_t useCount = 0;     // 0 when the usage index has no record
    std::optional<Clock::WallTime> lastUsedDate;

    std::filesystem::path url() const { return std::filesystem::path(path); }

    bool operator==(const LauncherApp&) const = default;
};

}  // namespace nuvek
