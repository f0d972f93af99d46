#pragma once

#include <string>
#include <string_view>

namespace nuvek {

// The shell that runs shell rules, plug-in scripts and optimisation batches.
inline constexpr std::string_view shellExecutablePath = "/bin/zsh";

// What a shell rule's target resolves to: no plug-in target (the target is the command), the
// command that runs an existing plug-in script, or a plug-in target that cannot run.
struct PluginShellCommand {
    enum class Kind {
        notPlugin,
        command,
        missing,    // no such script (the status line says so)
        emptyName,  // "plugin:" without a name (the status line says so)
    };

    Kind kind = Kind::notPlugin;
    std::string command;

    bool operator==(const PluginShellCommand&) const = default;
};

}  // namespace nuvek
