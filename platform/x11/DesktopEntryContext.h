#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Environment.h"

namespace nuvek {

// What reading desktop entries depends on besides the files: the folders they live in, the
// user's languages and the desktop this session runs.
struct DesktopEntryContext {
    // The applications folders in precedence order: $XDG_DATA_HOME/applications (else
    // ~/.local/share/applications), then each of $XDG_DATA_DIRS (else /usr/local/share and
    // /usr/share) followed by /applications. Relative folders are ignored, as the XDG base
    // directory rules for those variables ask.
    std::vector<std::filesystem::path> folders;
    // Most preferred first, as preferredLanguages() gives them ("zh_CN", "en").
    std::vector<std::string> languages;
    // $XDG_CURRENT_DESKTOP's names, in order ("ubuntu", "GNOME").
    std::vector<std::string> currentDesktops;

    static DesktopEntryContext fromEnvironment(const EnvironmentLookup& environment,
                                               const std::filesystem::path& home);

    // The desktop-file id of the entry at `path`: its path below the first folder that holds
    // it, with "/" written as "-"; empty when no folder holds it or it is no ".desktop" file.
    std::string desktopFileId(const std::filesystem::path& path) const;
};

}  // namespace nuvek
