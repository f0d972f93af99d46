#include "platform/linux/SystemPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace nuvek {

namespace fs = std::filesystem;

namespace {

fs::path userHome(const EnvironmentLookup& environment) {
    // An empty or relative $HOME names no folder of its own; the user database decides then.
    if (auto home = environment("HOME"); home && home->starts_with('/')) return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && *result->pw_dir) {
        return result->pw_dir;
    }
    return "/";
}

fs::path executableFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : self.parent_path();
}

}  // namespace

Paths systemPaths(const EnvironmentLookup& environment) {
    const auto tmp = environment("TMPDIR");
    // Where other applications are looked for; a sandboxed run (the end-to-end tests) names
    // its own folder.
    const auto applications = environment("NUVEK_APPLICATIONS_DIR");
    return Paths::underHome(
        userHome(environment), tmp && !tmp->empty() ? fs::path(*tmp) : fs::path("/tmp"),
        applications && applications->starts_with('/') ? fs::path(*applications)
                                                       : fs::path("/Applications"),
        executableFolder());
}

}  // namespace nuvek
