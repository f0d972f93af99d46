#pragma once

#include <string>

namespace nuvek {

// Why an uninstall stopped after it began; block reasons are not errors, they go straight to
// the status line.
struct LauncherUninstallError {
    enum class Kind { terminationFailed };
    Kind kind = Kind::terminationFailed;
    std::string appName;

    std::string description() const {
        switch (kind) {
            case Kind::terminationFailed:
                return appName + " 仍在运行，已中止卸载。";
        }
        return {};
    }
    bool operator==(const LauncherUninstallError&) const = default;
};

}  // namespace nuvek
