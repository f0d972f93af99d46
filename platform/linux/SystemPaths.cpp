#include "platform/linux/SystemPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace nuvek {

namespace fs = std::filesystem;

namespace {

fs::path userHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir && *result->pw_dir) {
        return result->pw_dir;
    }
    const char* home = std::getenv("HOME");
    return home ? fs::path(home) : fs::path("/");
}

fs::path executableFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : self.parent_path();
}

}  // namespace

Paths systemPaths() {
    const char* tmp = std::getenv("TMPDIR");
    return Paths::underHome(userHome(), tmp && *tmp ? fs::path(tmp) : fs::path("/tmp"),
                            "/Applications", executableFolder());
}

}  // namespace nuvek
