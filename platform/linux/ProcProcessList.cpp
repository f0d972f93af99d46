/*
 * Lists processes by walking /proc and pairing each numeric directory with its owner and program
 * path, and asks a process to end by signal.
 */
#include "platform/linux/ProcProcessList.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>

namespace nuvek {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view deletedSuffix = " (deleted)";

// The whole name must be a positive number: "12a" stops at 'a', short of the end, and is refused.
std::optional<pid_t> pidFromName(const std::string& name) {
    pid_t pid = 0;
    const char* end = name.data() + name.size();
    const auto [rest, error] = std::from_chars(name.data(), end, pid);
    if (error != std::errc() || rest != end || pid <= 0) return std::nullopt;
    return pid;
}

// An unreadable link gives an empty path, so the process is still listed.
fs::path programFile(const fs::path& entry) {
    std::error_code error;
    std::string target = fs::read_symlink(entry / "exe", error).string();
    if (error) return {};
    if (target.ends_with(deletedSuffix)) target.resize(target.size() - deletedSuffix.size());
    return target;
}

}  // namespace

std::vector<ProcessEntry> ProcProcessList::processes() const {
    std::vector<ProcessEntry> found;
    std::error_code error;
    // The error-code forms don't throw; a failure midway ends the loop and keeps the entries found
    // so far.
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const auto pid = pidFromName(it->path().filename().string());
        if (!pid) continue;
        struct stat info {};
        // A process that ended between the listing and here simply drops out.
        if (::stat(it->path().c_str(), &info) != 0) continue;
        found.push_back(ProcessEntry{*pid, info.st_uid, programFile(it->path())});
    }
    return found;
}

uid_t ProcProcessList::currentUser() const {
    return ::getuid();
}

pid_t ProcProcessList::currentProcess() const {
    return ::getpid();
}

// kill() treats 0 and negative ids as groups of processes, hence the check. True means the signal
// was sent, not that the process has ended.
bool ProcProcessList::terminate(pid_t pid) {
    return pid > 0 && ::kill(pid, SIGTERM) == 0;
}

}  // namespace nuvek
