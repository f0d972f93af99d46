#pragma once

#include <filesystem>

namespace nuvek {

// Where things live. The program fills it from the real user; tests point every field into a
// temporary folder so that no test touches the real home or an absolute system path.
struct Paths {
    std::filesystem::path home;
    std::filesystem::path applicationSupport;  // ~/Library/Application Support
    std::filesystem::path logs;                // ~/Library/Logs
    std::filesystem::path launchAgents;        // ~/Library/LaunchAgents
    std::filesystem::path preferences;         // ~/Library/Preferences
    std::filesystem::path temporary;
    std::filesystem::path applications;      // /Applications
    std::filesystem::path executableFolder;  // folder of the running program

    // The macOS layout below `home`; the three folders outside the home are given.
    static Paths underHome(const std::filesystem::path& home, std::filesystem::path temporary,
                           std::filesystem::path applications,
                           std::filesystem::path executableFolder) {
        Paths p;
        p.home = home;
        p.applicationSupport = home / "Library" / "Application Support";
        p.logs = home / "Library" / "Logs";
        p.launchAgents = home / "Library" / "LaunchAgents";
        p.preferences = home / "Library" / "Preferences";
        p.temporary = std::move(temporary);
        p.applications = std::move(applications);
        p.executableFolder = std::move(executableFolder);
        return p;
    }

    // Everything inside one folder: root/home, root/tmp, root/Applications, root/bin.
    static Paths sandboxed(const std::filesystem::path& root) {
        return underHome(root / "home", root / "tmp", root / "Applications", root / "bin");
    }

    bool operator==(const Paths&) const = default;
};

}  // namespace nuvek
