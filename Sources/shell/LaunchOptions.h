#pragma once

#include <string>
#include <vector>

namespace nuvek {

// The command line of nuvek-hotkeys. Unknown arguments are ignored.
struct LaunchOptions {
    static constexpr const char* capsEntryKeyImportArgument = "--import-caps-entry-key";
    static constexpr const char* skipSelfInstallArgument = "--skip-self-install";

    bool importCapsEntryKey = false;  // anywhere in the list: the headless import, then exit
    bool skipSelfInstall = false;     // the self-installer does nothing

    // The arguments after the program's own name.
    static LaunchOptions parse(const std::vector<std::string>& arguments);
    bool operator==(const LaunchOptions&) const = default;
};

}  // namespace nuvek
