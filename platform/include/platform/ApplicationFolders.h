#pragma once

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Paths.h"

namespace nuvek {

// The folders in which installed applications are looked up by name, in search order: the
// shared Applications folder, the user's own, then the system's two. `systemRoot` is "/" in the
// program; tests point it into a temporary folder.
struct ApplicationFolders {
    std::filesystem::path applications;        // /Applications
    std::filesystem::path userApplications;    // ~/Applications
    std::filesystem::path systemApplications;  // /System/Applications
    std::filesystem::path systemUtilities;     // /System/Applications/Utilities
    // On a freedesktop.org desktop the installed applications are the desktop entries in these
    // folders, in precedence order (the user's data folder first); empty: bundles in the four
    // folders above.
    std::vector<std::filesystem::path> desktopEntryFolders;

    // The file name extension of a desktop entry.
    static constexpr std::string_view desktopEntryExtension = ".desktop";

    static ApplicationFolders from(const Paths& paths, const std::filesystem::path& systemRoot,
                                   std::vector<std::filesystem::path> desktopEntryFolders = {}) {
        ApplicationFolders folders;
        folders.desktopEntryFolders = std::move(desktopEntryFolders);
        folders.applications = paths.applications;
        folders.userApplications = paths.home / "Applications";
        folders.systemApplications = systemRoot / "System" / "Applications";
        folders.systemUtilities = folders.systemApplications / "Utilities";
        return folders;
    }

    bool usesDesktopEntries() const { return !desktopEntryFolders.empty(); }

    // Where an application is looked up by name: the four bundle folders in search order, or
    // the desktop entry folders.
    std::vector<std::filesystem::path> searchOrder() const {
        if (usesDesktopEntries()) return desktopEntryFolders;
        return {applications, userApplications, systemApplications, systemUtilities};
    }
    // Browsers are not looked for among the utilities.
    std::vector<std::filesystem::path> browserSearchOrder() const {
        if (usesDesktopEntries()) return desktopEntryFolders;
        return {applications, userApplications, systemApplications};
    }

    bool operator==(const ApplicationFolders&) const = default;
};

}  // namespace nuvek
