#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace nuvek {

// The two installer scripts, each in two forms: the macOS one kept byte for byte as a
// reference (it never runs here), and the Linux one that runs: the same steps, log lines and
// waits, with tools this system has and the signature checked by our own `--verify-bundle`.
enum class ScriptProfile { macOSReference, linuxDesktop };

// What the Linux scripts need beyond the macOS ones.
struct LinuxScriptTools {
    // The command that checks a bundle's signature: the program's own executable at a place the
    // script never replaces, run with "--verify-bundle <bundle>"; exit 0 means verified.
    std::filesystem::path verifierExecutable;
    // The folder the installed bundle lives in (created when missing).
    std::filesystem::path applicationsFolder;
    // The bundle's executable, relative to the bundle, started detached in place of `open`.
    std::filesystem::path bundleExecutable = "Contents/MacOS/nuvek-hotkeys";
    // The Logs folder of Paths; empty: "$HOME/Library/Logs", as on macOS.
    std::filesystem::path logsFolder;
};

struct SelfInstallScriptValues {
    std::filesystem::path currentApp;    // the running bundle, as started
    std::filesystem::path installedApp;  // the installation target
    std::filesystem::path workFolder;
    pid_t pid = 0;
    LinuxScriptTools linuxTools;  // read by the Linux profile only
};

struct UpdateScriptValues {
    std::filesystem::path installedApp;  // the installation target
    std::filesystem::path newApp;        // the unpacked bundle in the work folder
    std::filesystem::path workFolder;
    pid_t pid = 0;
    LinuxScriptTools linuxTools;  // read by the Linux profile only
};

// A value quoted for the shell: inside single quotes, each single quote written as '\''.
std::string shellQuoted(const std::string& value);

std::string selfInstallScript(ScriptProfile profile, const SelfInstallScriptValues& values);
std::string updateInstallScript(ScriptProfile profile, const UpdateScriptValues& values);

}  // namespace nuvek
