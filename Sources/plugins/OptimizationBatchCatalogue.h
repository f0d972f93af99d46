#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/OptimizationBatchItem.h"
#include "shell/InstallerScripts.h"

namespace nuvek {

// The six optimisation batches, in catalogue order. The macOS profile is the reference text;
// the Linux profile is the same text with the substitutions of
// kOptimizationLinuxSubstitutions applied to the fixed commands. The Caps Lock batch runs
// `executablePath` (none: the installed application's fixed path).
std::vector<OptimizationBatchItem> optimizationBatchCatalogue(
    ScriptProfile profile, const std::optional<std::string>& executablePath);

// The Caps Lock batch's one command: the executable path quoted into NUVEK_APP_CLI, a check
// that it is executable (else 44), then the headless entry-key import.
std::string capsLockEntryKeyDeploymentCommand(const std::optional<std::string>& executablePath);

inline constexpr std::string_view kInstalledExecutablePath =
    "/Applications/云杉工坊.app/Contents/MacOS/nuvek-hotkeys";

// Where a macOS tool is missing here or does something else under the same name: `open` may be
// `openvt` on Debian, and nothing here opens the Mac's system settings, so the fallback fails
// with a line saying so (the batch then ends with an honest failure instead of a false
// success). Applied in order, each occurrence once, to every fixed batch text.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 2>
    kOptimizationLinuxSubstitutions{{
        {"open -b com.apple.systempreferences",
         "{ echo \"这台电脑没有 macOS 系统设置，请手动打开对应的设置页。\"; false; }"},
        {"open \"x-apple.systempreferences:", "xdg-open \"x-apple.systempreferences:"},
    }};

// `text` with every substitution applied (the Linux form of a macOS batch text).
std::string applyOptimizationLinuxSubstitutions(std::string text);

}  // namespace nuvek
