#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ReleaseNoteEntry.h"

namespace nuvek {

// The release notes built into the application, one per recent build, newest first. Nothing is
// fetched: the texts ship with the program.
struct ReleaseNotes {
    ReleaseNotes() = delete;

    // The change log's page on the maker's host.
    static constexpr std::string_view changelogPath = "/mac/changelog.html";

    // The full address of the change log (built once, on first use).
    static const std::string& fallbackChangelogURL();
    // The table (built once, on first use).
    static const std::vector<ReleaseNoteEntry>& bundled();
    // The first note of the table for `build`; none when the build has no note.
    static std::optional<ReleaseNoteEntry> entry(std::int64_t build);
};

}  // namespace nuvek
