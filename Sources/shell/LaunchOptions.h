#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nuvek {

// The command line of nuvek-hotkeys. Unknown arguments are ignored.
struct LaunchOptions {
    static constexpr const char* capsEntryKeyImportArgument = "--import-caps-entry-key";
    static constexpr const char* skipSelfInstallArgument = "--skip-self-install";
    static constexpr const char* verifyBundleArgument = "--verify-bundle";

    bool importCapsEntryKey = false;  // anywhere in the list: the headless import, then exit
    bool skipSelfInstall = false;     // the self-installer does nothing
    // "--verify-bundle <path>": check that bundle's signature, then exit. The argument after it
    // is the path whatever it looks like; empty when there is none.
    std::optional<std::string> verifyBundle;

    // The arguments after the program's own name.
    static LaunchOptions parse(const std::vector<std::string>& arguments);
    bool operator==(const LaunchOptions&) const = default;
};

}  // namespace nuvek
