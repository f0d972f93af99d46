#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace nuvek {

// One process of the system as the process table shows it.
struct ProcessEntry {
    pid_t pid = 0;
    uid_t uid = 0;
    // The program file the process runs; empty when it cannot be read (another user's process,
    // a kernel thread). A program file replaced or deleted since the start still names its path.
    std::filesystem::path executable;
    bool operator==(const ProcessEntry&) const = default;
};

// The processes of the system, and ending one of the user's own. Process names are cut to 15
// characters by the kernel, so copies of a program are found by their program file instead.
class ProcessList {
  public:
    virtual ~ProcessList() = default;

    virtual std::vector<ProcessEntry> processes() const = 0;
    virtual uid_t currentUser() const = 0;
    virtual pid_t currentProcess() const = 0;
    // Asks the process to end (SIGTERM); false when it is gone or not ours to end.
    [[nodiscard]] virtual bool terminate(pid_t pid) = 0;

    // The user's own processes, other than this one, that run `executable`.
    std::vector<pid_t> copiesOf(const std::filesystem::path& executable) const {
        std::vector<pid_t> found;
        const uid_t user = currentUser();
        const pid_t self = currentProcess();
        for (const ProcessEntry& entry : processes()) {
            if (entry.uid == user && entry.pid != self && entry.executable == executable) {
                found.push_back(entry.pid);
            }
        }
        return found;
    }
};

}  // namespace nuvek
