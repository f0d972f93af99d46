#pragma once

#include <string>
#include <vector>

namespace nuvek {

// The built-in note of one build, offered once after the build is first run.
struct ReleaseNoteEntry {
    std::string version;
    int build = 0;  // also the note's identity
    std::string dateText;
    std::string title;
    std::string summary;
    std::vector<std::string> highlights;
    std::vector<std::string> previousHighlights;  // may be empty
    std::string changelogURL;

    int id() const { return build; }
    // "v0.6.7 (46)"
    std::string displayVersion() const {
        return "v" + version + " (" + std::to_string(build) + ")";
    }

    bool operator==(const ReleaseNoteEntry&) const = default;
};

}  // namespace nuvek
